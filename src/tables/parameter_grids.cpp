/*
 * Sets up the parameter grids of all vegetation layers and keeps them up to date during the run.
 * `generateMultiLayerParameterGrids` creates the layers, and the phenology if a land use is
 * dynamic; the other methods work on these. `UpdateActualParameters` collects temperatures at each
 * step and, when a step ends a day, has the phenology advanced before the layers and root zones
 * follow. `FollowLanduse` starts cells that a layer has newly covered.
 */
#include "tables/parameter_grids.h"

#include <algorithm>
#include <string>

#include "core/cells/cell_loop.h"
#include "tables/grid_links.h"

namespace brumo {
namespace {

constexpr const char* kEvaporationResistanceName = "SurfaceEvaporationResistance";

}  // namespace

// Runs `work` and reports a `FixPointError` with the domain and the Julian day, which the throwing
// code need not know. Other exceptions pass through.
void ParameterGrids::ReportingFixPoints(const CalendarDay& day, const auto& work) const {
  try {
    work();
  } catch (const FixPointError& error) {
    error.Report(module_.diag(), module_.domain(), day.julian);
  }
}

void ParameterGrids::generateMultiLayerParameterGrids(int layer_count) {
  module_.diag().Debug("1");
  const GroundGrids ground = LinkGround();
  if (std::ranges::any_of(table_, &LanduseEntry::IsDynamic)) {
    // Has to exist before the first `AddLayer`, which hands it the layer's land-use grid.
    phenology_.emplace(module_, table_, layer_count);
  }
  for (int layer = 1; layer <= layer_count; ++layer) {
    // Only the lowest layer number gets the ground grids, since albedo and soil resistance exist
    // once and not per layer.
    AddLayer(layer, layer == 1 ? std::optional(ground) : std::nullopt);
    WriteStartGrids(layer);
  }
}

GroundGrids ParameterGrids::LinkGround() {
  Grid* albedo = module_.FindGrid("albedo");
  if (!albedo) {
    module_.diag().Fatal(ErrorCode::kAlbedoGrid,
                         "Albedo Grid not found for use within Landuse-Table.\n This grid must be "
                         "read in as standard or variable grid (there, it can be created "
                         "automatically)");
  }
  module_.RequireFreeGridEntry("no free grid found in memory (at position ", GridTable::kIndexLimit,
                               ")\n");
  return {*albedo, LinkOrCreateMasked(module_, kEvaporationResistanceName).grid};
}

void ParameterGrids::AddLayer(int number, const std::optional<GroundGrids>& ground) {
  VegetationLayer& layer = layers_.emplace_back(module_, table_, number, ground);
  // The phenology is brought to the first day before the layer's cells are started;
  // `FollowLanduse` keeps the same order for a single cell.
  if (phenology_) phenology_->AddLayer(layer.landuse());
  const CalendarDay day(module_.settings().start);
  ReportingFixPoints(
      day, [&] { ForEachCell(module_.domain(), [&](Cell cell) { layer.StartCell(cell, day); }); });
  root_zones_.AddLayer(layer.root_depth());
}

void ParameterGrids::WriteStartGrids(int layer) const {
  const auto write = [&](const std::string& identifier) {
    const GridTableEntry& entry = module_.grids()[module_.GetGridIndex(identifier)];
    module_.grid_writer().WriteGrid(entry.file_name, entry.grid);
  };
  for (const char* name : {"root_depth", "vegetation_coverage_degree", "leaf_area_index",
                           "SurfaceCanopyResistance", "SurfaceIntercepResistance"}) {
    write(Concat(name, layer));
  }
  if (phenology_) phenology_->WriteStartTimes(layer, "_Start", /*at_end_of_run=*/false);
  if (layer == 1) write(kEvaporationResistanceName);
  write(Concat("RoughnessLength", layer));
}

void ParameterGrids::FollowLanduse(const Date& date) {
  const CalendarDay day(date == kNoDate ? module_.settings().start : date);
  for (VegetationLayer& layer : layers_) {
    layer.ForgetStands();
    // A layer that appears in a cell cannot wait for the end of the day: it holds nodata.
    for (const Cell cell : module_.domain().cells()) {
      if (!layer.IsNewlyCovered(cell)) continue;
      if (phenology_) phenology_->AdoptCell(layer.SiteOf(cell), day.julian);
      ReportingFixPoints(day, [&] { layer.StartCell(cell, day); });
    }
  }
}

void ParameterGrids::UpdateActualParameters(const Date& date, double step_minutes,
                                            const SoilWaterGrids& soil) {
  if (phenology_) phenology_->temperatures().AddStep(step_minutes);
  // `EndDay` is called only for a step that ends a day. If it updates the layers, it also counts
  // the step, so the loop below must not count it again.
  const bool counted = module_.EndsDay(date) && EndDay(date, soil);
  if (layers_.empty() || counted) return;
  ForEachBlock(module_.domain(), [&](CellRange block) {
    for (VegetationLayer& layer : layers_) layer.CountVegetationStep(block);
  });
}

bool ParameterGrids::EndDay(const Date& date, const SoilWaterGrids& soil) {
  ReportUpdate(date);
  // The weekly mean has to be renewed before the phenology advances, as that takes the means as
  // they stand.
  if (phenology_) phenology_->temperatures().UpdateWeeklyMean();
  const bool updates = soil.complete() && !layers_.empty();
  if (updates) {
    // Taken before `SetDate` replaces the date: the phenology advances by the day of the previous
    // step, while the layers are updated for the new date.
    const int day_of_previous_step = JulianDay(module_.date());
    module_.SetDate(date);
    if (phenology_) phenology_->DynamicPhenologyDay(day_of_previous_step);
    root_zones_.LinkSoil(module_, soil);
    UpdateLayers(CalendarDay(date));
  }
  // Runs even if the layers were not updated, and only after the phenology has used the day's
  // means.
  if (phenology_) phenology_->temperatures().StartNextDay();
  RequestVegetationBalance();
  return updates;
}

void ParameterGrids::ReportUpdate(const Date& date) const {
  constexpr std::string_view kName = "actual parameters";
  if (module_.GetOutputInterval() == 1) {
    std::string text = ProgressText(kName, date);
    text.pop_back();  // The blank before a remark.
    module_.diag().Info(text);
  } else if (module_.IsProgressDue(module_.date())) {
    module_.diag().Info(ProgressText(kName, module_.date()), "(time of meteo data)");
  }
}

void ParameterGrids::UpdateLayers(const CalendarDay& day) {
  ReportingFixPoints(day, [&] {
    for (VegetationLayer& layer : layers_) layer.PrepareDay(day);
    ForEachBlock(module_.domain(), [&](CellRange block) {
      for (VegetationLayer& layer : layers_) layer.Update(block, day);
      // Follows the update of all layers in the block, because the root zones refer to their root
      // depths.
      root_zones_.Follow(block);
      // The step's count takes the periods of the new day.
      for (VegetationLayer& layer : layers_) layer.CountVegetationStep(block);
    });
  });
}

void ParameterGrids::RequestVegetationBalance() const {
  // Without a positive day in the table, the defaults 1 and 365 apply.
  const BalanceDays days = BalanceDaysOf(table_);
  const int day = JulianDay(module_.date());
  for (GridTableEntry& entry : module_.grids()) {
    if (day == days.reset) entry.output.RequestVegetationReset();
    if (day == days.write) entry.output.RequestVegetationWrite();
  }
}

void ParameterGrids::WriteFinalStartTimes() const {
  // Covers layer 1 only, whereas the start of the run writes the start times of each layer.
  if (phenology_) phenology_->WriteStartTimes(1, "_End", /*at_end_of_run=*/true);
}

}  // namespace brumo
