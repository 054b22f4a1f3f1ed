/*
 * Finds the grids that the chosen method needs and ends the run early, with a message, when a
 * required one is absent. The constructor fills the public pointers, and the inline getters of the
 * class then choose between a measured grid and a derived value. Grids that are changed in place
 * go through a pair of calls: WillChange saves a copy before the change, and UndoChanges writes it
 * back at the end of the step.
 */
#include "vertical/evapotranspiration/evaporation_inputs.h"

#include <utility>

#include "core/cells/cell_loop.h"

namespace brumo {
namespace {

[[noreturn]] void RefuseMissingInput(DiagStream& diag, std::string_view rule,
                                     std::string_view entities) {
  diag.Fatal(ErrorCode::kEvaporationInput, rule,
             "Evapotranspiration requires at least one of the following entities\n", entities,
             "-------------------------------------------------------------------\n");
}

/// Penman-Monteith links them later. A missing one ends the run here, before any grid is
/// registered.
void RequireVegetation(const modelobject& module, int layer_count) {
  // The returned index is dropped here; the call serves as a check that the grid exists.
  module.GetGridIndex("wind_speed");
  for (int layer = 1; layer <= layer_count; ++layer) {
    for (const std::string_view name :
         {"leaf_area_index", "vegetation_coverage_degree", "SurfaceCanopyResistance",
          "SurfaceIntercepResistance", "RoughnessLength"}) {
      module.GetGridIndex(Concat(name, layer));
    }
  }
  module.GetGridIndex("SurfaceEvaporationResistance");
}

}  // namespace

EvaporationInputs::EvaporationInputs(const modelobject& module,
                                     const EvapotranspirationSettings& settings)
    : nodata_(module.nodata()) {
  const EtMethod method = settings.method;
  if (settings.needs_radiation()) FindRadiation(module, method);
  if (method == EtMethod::kPenmanMonteith) {
    FindHumidity(module, "");
    pressure = module.FindGrid("air_pressure");
  }
  if (method == EtMethod::kHaude) {
    FindHumidity(module, "_14");
    temperature = &module.GetGrid("temperature_14");
  } else {
    temperature = module.FindGrid("corr_temperature");
    if (!temperature) temperature = &module.GetGrid("temperature");
  }
  elevation = &module.GetGrid("[elevation_model]");
  const bool is_penman_monteith = method == EtMethod::kPenmanMonteith;
  if (is_penman_monteith && settings.layer_count > 1) module.GetGridIndex("landuse");
  for (int layer = 1; layer <= settings.layer_count; ++layer) {
    // Layer 1 lands at index 0, which is why HasLanduse subtracts 1.
    landuse_.push_back(&module.GetGrid(Concat("landuse", layer)));
  }
  if (is_penman_monteith) RequireVegetation(module, settings.layer_count);
  if (settings.needs_radiation()) albedo_ = &module.GetGrid("albedo");
  // Without a split both pointers name the same grid, so a change through one shows through the
  // other.
  night_temperature =
      settings.splits_temperature() ? &module.GetGrid("temperature_night") : temperature;
}

void EvaporationInputs::FindRadiation(const modelobject& module, EtMethod method) {
  // An unknown method finds no input that it could use.
  if (method == EtMethod::kPenmanMonteith || method == EtMethod::kWendling) {
    radiation = module.FindFirstGrid({"net_radiation", "global_radiation"});
    // The net radiation stands first in the list above, so this flag tells which of the two kinds
    // was taken.
    radiation_is_net = module.FindGrid("net_radiation") != nullptr;
    sunshine = module.FindGrid("sunshine_duration");
  }
  // One of the two is enough, because Daylight derives the other through the clear sky.
  if (radiation || sunshine) return;
  RefuseMissingInput(
      module.diag(), "--------------------------- ERROR ----------------------------------------\n",
      "erlative sunshine duration (SSD, in 1/1)  or global radiation  (RG, in Wh/m^2).\n"
      "or net radiation (RN, in Wh/m^2) (either RG or RN!)\n");
}

// The suffix picks the time of day: "_14" looks for "vapor_pressure_14" and "air_humidity_14", an
// empty one for the plain names. At least one must exist, because VapourPressureAt falls back on
// the humidity without a test for null.
void EvaporationInputs::FindHumidity(const modelobject& module, std::string_view suffix) {
  vapour_pressure = module.FindGrid(Concat("vapor_pressure", suffix));
  humidity = module.FindGrid(Concat("air_humidity", suffix));
  if (vapour_pressure || humidity) return;
  RefuseMissingInput(module.diag(),
                     "---------------------------- ERROR ---------------------------------------\n",
                     "vapor pressure (e, in mbar) or relative air humidity (RLF, in 1/1).\n");
}

// The first call for a grid allocates its copy, and later steps reuse it. The values are copied
// anew at each call, so a second call after the change would save the changed values.
void EvaporationInputs::WillChange(Grid& grid) {
  const auto known = std::ranges::find(originals_, &grid, &Original::grid);
  Original& original =
      known != originals_.end()
          ? *known
          : originals_.emplace_back(Original{&grid, CellArray(grid.domain(), 0.0)});
  ForEachCell(grid.domain(), [&](Cell cell) { original.values[cell] = grid[cell]; });
  original.is_changed = true;
}

void EvaporationInputs::UndoChanges() {
  for (Original& original : originals_) {
    // Clearing the flag limits the write-back to steps that announced a change. Otherwise a night
    // step, in which Daylight leaves the radiation alone, would get the values of an earlier step.
    if (!std::exchange(original.is_changed, false)) continue;
    Grid& grid = *original.grid;
    ForEachCell(grid.domain(), [&](Cell cell) { grid[cell] = original.values[cell]; });
  }
}

}  // namespace brumo
