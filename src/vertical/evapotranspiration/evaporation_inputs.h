// The grids that evapotranspiration borrows from other modules.
#pragma once

#include <optional>
#include <vector>

#include "core/frame/module.h"
#include "vertical/evapotranspiration/evapotranspiration_settings.h"
#include "vertical/evapotranspiration/moist_air.h"
#include "vertical/lake_section.h"

namespace brumo {

/// What the method does not need, and an optional input that is absent, is null.
class EvaporationInputs {
 public:
  /// Ends the run if the method lacks an input.
  EvaporationInputs(const modelobject& module, const EvapotranspirationSettings& settings);

  /// Layers count from 1.
  bool HasLanduse(int layer, Cell cell) const { return (*landuse_[layer - 1])[cell] != nodata_; }
  /// In hPa, for air at `T` °C.
  double PressureAt(Cell cell, double T) const {
    return pressure ? (*pressure)[cell] : PressureAtElevation((*elevation)[cell], T);
  }
  /// In hPa, for air that is saturated at `es` hPa.
  double VapourPressureAt(Cell cell, double es) const {
    return vapour_pressure ? (*vapour_pressure)[cell] : es * (*humidity)[cell];
  }
  bool IsOpenWater(Cell cell) const {
    return lakes && (*lakes->water.codes)[cell] > 0 && (*lakes->water.ponding)[cell] > 0;
  }
  double AlbedoAt(Cell cell) const { return IsOpenWater(cell) ? lakes->albedo : (*albedo_)[cell]; }

  /// Must come before `grid` is changed in place. Later modules see the change.
  void WillChange(Grid& grid);
  /// At the end of a step, so that changes do not pile up on a grid that nobody refreshes.
  void UndoChanges();

  Grid* temperature = nullptr;        // °C
  Grid* night_temperature = nullptr;  // °C; in short steps the same grid
  const Grid* elevation = nullptr;    // m
  Grid* radiation = nullptr;          // Wh/m² per step, global or net
  bool radiation_is_net = false;
  const Grid* sunshine = nullptr;         // 0 to 1
  const Grid* vapour_pressure = nullptr;  // hPa
  const Grid* humidity = nullptr;         // 0 to 1
  const Grid* pressure = nullptr;         // hPa
  const Grid* radiation_correction = nullptr;
  std::optional<OpenWater> lakes;

 private:
  struct Original {
    Grid* grid;
    CellArray<double> values;
    bool is_changed = false;
  };

  void FindRadiation(const modelobject& module, EtMethod method);
  void FindHumidity(const modelobject& module, std::string_view suffix);

  double nodata_;
  std::vector<const Grid*> landuse_;
  const Grid* albedo_ = nullptr;
  std::vector<Original> originals_;
};

}  // namespace brumo
