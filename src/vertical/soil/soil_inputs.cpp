/*
 * Gathers the grids that the soil model takes from other modules, adds the soil type table and
 * checks the values cell by cell. The constructor keeps references, so the model sees later
 * changes to the grids.
 */
#include "vertical/soil/soil_inputs.h"

#include "vertical/soil/cell_checks.h"

namespace brumo {

SoilInputs::SoilInputs(const modelobject& module, const ParameterTables& tables)
    : conductivity(module.GetGrid("hydraulic_conductivity")),
      topographic_index(module.GetGrid("topographic_faktor")),
      soil_storage(module.GetGrid("soil_storage")),
      water(module.GetGrid(
          module.GetGridIndexOf3("throughfall0", "snowcover_outflow", "precipitation"))),
      snow(module.FindGrid("snowstorage_solid")),
      glaciers(module.FindGrid("ice_firn")),
      available_soil_moisture_(module.GetGrid("available_soil_moisture")),
      soil_types_(module.GetGrid("soil_types")) {
  for (int layer = 1; layer <= tables.layer_count(); ++layer) {
    root_depths_.push_back(&module.GetGrid(Concat("root_depth", layer)));
  }
  // The entries keep the order of the table because the code in `soil_types` serves as the index:
  // with 12 soils, 12 is the last valid code and 13 counts as no soil.
  for (const SoilTypeEntry& soil : tables.soils) {
    soils_.Add({soil.PoreFractionAboveFCap, soil.suction});
  }
}

void SoilInputs::CheckCells(const modelobject& module) const {
  const double nodata = module.nodata();
  // This check and the next one include lakes and glaciers: a covered cell still needs its
  // topographic index to hand back its share of the deficit.
  RequireInEveryCell(module, "topographic_faktor", ErrorCode::kCellValue, "a topographic index",
                     [&](Cell cell) { return topographic_index[cell] > nodata; });
  RequireInEveryCell(module, "hydraulic_conductivity", ErrorCode::kCellValue,
                     "a conductivity of 0 or more",
                     [&](Cell cell) { return conductivity[cell] >= 0; });
  RequireInEveryCell(module, "soil_types", ErrorCode::kCellValue, "a soil type",
                     [&](Cell cell) { return IsCovered(cell) || HasSoilType(cell); });
  RequireInEveryCell(module, "soil_storage", ErrorCode::kCellValue, "a relative soil moisture",
                     [&](Cell cell) { return IsCovered(cell) || soil_storage[cell] > nodata; });
}

}  // namespace brumo
