#include "tables/vegetation_layer.h"

#include <algorithm>
#include <string_view>

#include "tables/grid_links.h"

namespace brumo {
namespace {

Grid& LayerGrid(modelobject& module, std::string_view name, int layer) {
  return LinkOrCreateMasked(module, Concat(name, layer)).grid;
}

}  // namespace

VegetationLayer::VegetationLayer(modelobject& module, const LanduseTable& table, int layer,
                                 std::optional<GroundGrids> ground)
    : table_(table),
      layer_(layer),
      nodata_(module.nodata()),
      landuse_(module.GetGrid(Concat("landuse", layer))),
      elevation_(module.GetGrid(GridTable::kElevationIndex)),
      ground_(ground),
      root_depth_(LayerGrid(module, "root_depth", layer)),
      coverage_(LayerGrid(module, "vegetation_coverage_degree", layer)),
      leaf_area_(LayerGrid(module, "leaf_area_index", layer)),
      canopy_resistance_(LayerGrid(module, "SurfaceCanopyResistance", layer)),
      interception_resistance_(LayerGrid(module, "SurfaceIntercepResistance", layer)),
      roughness_(LayerGrid(module, "RoughnessLength", layer)),
      period_start_(LayerGrid(module, "VegetationStart", layer)),
      period_stop_(LayerGrid(module, "VegetationStop", layer)),
      period_duration_(LayerGrid(module, "VegetationDuration", layer)) {}

void VegetationLayer::StartCell(Cell cell, const CalendarDay& day) {
  if (!Covers(cell)) {
    StoreNodata(cell);
    canopy_resistance_[cell] = period_duration_[cell] = nodata_;
    return;
  }
  const LanduseEntry& landuse = table_.OfCell(landuse_[cell]);
  DayValues values = CheckedValues(landuse, SiteOf(cell), day);
  KeepSuppliedValues(landuse, cell, values);
  ClampCanopy(values);
  values.rs_evaporation = std::max(values.rs_evaporation, 0.0);
  Store(cell, values);
  if (period_start_[cell] <= 0) period_start_[cell] = values.vegetation_start;
  period_stop_[cell] = kUndetermined;
  period_duration_[cell] = 0;
}

void VegetationLayer::KeepSuppliedValues(const LanduseEntry& landuse, Cell cell,
                                         DayValues& values) const {
  const auto keep = [&](LanduseParameter parameter, const Grid& grid, double& value) {
    if (!landuse.UsesInternal(parameter)) value = grid[cell];
  };
  keep(LanduseParameter::kZ0, roughness_, values.Z0);
  keep(LanduseParameter::kRootDepth, root_depth_, values.root_depth);
  keep(LanduseParameter::kVCF, coverage_, values.VCF);
  keep(LanduseParameter::kLAI, leaf_area_, values.LAI);
  keep(LanduseParameter::kRsInterception, interception_resistance_, values.rs_interception);
  keep(LanduseParameter::kRsc, canopy_resistance_, values.rsc);
  if (!ground_) return;
  keep(LanduseParameter::kRsEvaporation, ground_->rs_evaporation, values.rs_evaporation);
  keep(LanduseParameter::kAlbedo, ground_->albedo, values.albedo);
}

void VegetationLayer::PrepareDay(const CalendarDay& day) {
  if (!stands_) stands_.emplace(table_, landuse_, elevation_, layer_);
  stands_->SetDay(day);
}

void VegetationLayer::Update(CellRange block, const CalendarDay& day) {
  const Stands& stands = stands_.value();
  DayValues own_values;
  for (const Cell cell : block) {
    const DayValues* values = stands.ValuesAt(cell);
    if (!values) {
      if (!Covers(cell)) {
        StoreNodata(cell);
        continue;
      }
      own_values = CheckedValues(table_.OfCell(landuse_[cell]), SiteOf(cell), day);
      ClampCanopy(own_values);
      values = &own_values;
    }
    Store(cell, *values);
    UpdateVegetationPeriod(cell, *values);
  }
}

inline void VegetationLayer::Store(Cell cell, const DayValues& values) {
  root_depth_[cell] = values.root_depth;
  leaf_area_[cell] = values.LAI;
  coverage_[cell] = values.VCF;
  canopy_resistance_[cell] = values.rsc;
  interception_resistance_[cell] = values.rs_interception;
  roughness_[cell] = values.Z0;
  if (!ground_) return;
  ground_->rs_evaporation[cell] = values.rs_evaporation;
  ground_->albedo[cell] = values.albedo;
}

/// Layer 1 covers every cell, so the ground never gets here.
void VegetationLayer::StoreNodata(Cell cell) {
  for (Grid* grid : {&root_depth_, &leaf_area_, &coverage_, &interception_resistance_, &roughness_,
                     &period_start_, &period_stop_}) {
    (*grid)[cell] = nodata_;
  }
}

inline void VegetationLayer::UpdateVegetationPeriod(Cell cell, const DayValues& values) {
  if (values.resets_vegetation_period) {
    period_start_[cell] = period_stop_[cell] = kUndetermined;
    period_duration_[cell] = 0;
  }
  if (period_start_[cell] < 0) period_start_[cell] = values.vegetation_start;
  if (period_stop_[cell] < 0) period_stop_[cell] = values.vegetation_stop;
}

void VegetationLayer::CountVegetationStep(CellRange block) {
  for (const Cell cell : block) {
    const double started = period_start_[cell] >= 0 ? 1 : 0;
    period_duration_[cell] += period_stop_[cell] <= 0 ? started : 0;
  }
}

}  // namespace brumo
