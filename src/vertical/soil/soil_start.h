// The set-up of the soil model that depends on its grids: units, lake beds and the first state.
#pragma once

#include <vector>

#include "vertical/lake_section.h"
#include "vertical/soil/soil_grids.h"
#include "vertical/soil/soil_inputs.h"
#include "vertical/soil/subbasin_flows.h"

namespace brumo {

/// Per subbasin, the sums over its cells divided by its area.
inline ZoneValues PerSubbasinArea(const ZoneTable& subbasins, ZoneValues sums) {
  for (int zone = 1; zone <= subbasins.count(); ++zone) sums[zone] /= subbasins[zone].area_weight;
  return sums;
}

/// Per subbasin, the mean of `value(Cell)` over its area.
ZoneValues SubbasinMeans(const ZoneTable& subbasins, const auto& value) {
  return PerSubbasinArea(subbasins, subbasins.AreaWeightedSum(value));
}
/// The same, of values that `sums` has added up area by area.
inline ZoneValues SubbasinMeans(const ZoneSum& sums) {
  return PerSubbasinArea(sums.zones(), sums.Total());
}

/// The storages that the table of parameters asks for.
SoilStart StartFromTable(const ZoneTable& subbasins, const SubbasinParameterTable& parameters,
                         const SoilInputs& inputs);

/// Turns the maximum ponding depth from m into mm, and lowers the lakes by it if that is asked for.
void PrepareLakeBeds(const modelobject& module, const LakeBeds& lakes);

/// Gives the conductivity and the topographic index the units of the equations, for steps of `dt`
/// minutes, and spreads each subbasin's deficit over its cells. Returns the subbasins' states.
std::vector<SubbasinState> StartSubbasins(const ZoneTable& subbasins,
                                          const SubbasinParameterTable& parameters,
                                          SoilInputs& inputs, Grid& SD, bool SD_from_file,
                                          double dt);

/// Marks the subbasins with a cell of "ice_firn", and warns of glaciers in the others.
void MarkIceSubbasins(const modelobject& module, const ZoneTable& subbasins,
                      const MarkedCells& glaciers, std::vector<SubbasinState>& states);

}  // namespace brumo
