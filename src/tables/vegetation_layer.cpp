/*
 * Writes the day's vegetation parameters of one layer into its grids. StartCell gives a cell its
 * first values, from the table or from supplied grids. On each day PrepareDay has to run before
 * Update: it lets the stands work out their values and decides whether everything must be stored
 * again. Update then goes through a block of cells, copies the values of a stand where the cell
 * has one, and otherwise computes the cell on its own. CountVegetationStep lengthens the
 * vegetation period of cells that are within it.
 */
#include "tables/vegetation_layer.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include "tables/grid_links.h"

namespace brumo {
namespace {

Grid& LayerGrid(modelobject& module, std::string_view name, int layer) {
  return LinkOrCreateMasked(module, Concat(name, layer)).grid;
}

}  // namespace

/// The cells of the layer's grids, taken once for a loop over many of them.
struct VegetationLayer::Cells {
  /// Root depth, LAI, VCF, Z0 and the ground's albedo.
  void StoreCanopy(Cell cell, const DayValues& values) const;
  /// The canopy's values whose grids another module writes as well, so that they are stored on
  /// every day: the snow model sets the albedo of snow-covered ground, and permafrost thaw limits
  /// the roots of layer 1.
  void StoreShared(Cell cell, const DayValues& values) const;
  /// The canopy's and the ground's resistances.
  void StoreResistances(Cell cell, const DayValues& values) const;
  void StoreNodata(Cell cell, double nodata) const;
  void UpdateVegetationPeriod(Cell cell, const DayValues& values) const;

  std::span<double> root_depth;
  std::span<double> leaf_area;
  std::span<double> coverage;
  std::span<double> canopy_resistance;
  std::span<double> interception_resistance;
  std::span<double> roughness;
  std::span<double> period_start;
  std::span<double> period_stop;
  std::span<double> period_duration;
  bool shares_root_depth = false;
  bool has_ground = false;
  std::span<double> rs_evaporation;  // of the ground, with layer 1 only
  std::span<double> albedo;
};

// The vegetation period is not stored here, because its dates are kept from day to day and need
// the rules of UpdateVegetationPeriod.
inline void VegetationLayer::Cells::StoreCanopy(Cell cell, const DayValues& values) const {
  const std::size_t i = cell.index;
  root_depth[i] = values.root_depth;
  leaf_area[i] = values.LAI;
  coverage[i] = values.VCF;
  roughness[i] = values.Z0;
  if (has_ground) albedo[i] = values.albedo;
}

inline void VegetationLayer::Cells::StoreShared(Cell cell, const DayValues& values) const {
  if (shares_root_depth) root_depth[cell.index] = values.root_depth;
  if (has_ground) albedo[cell.index] = values.albedo;
}

inline void VegetationLayer::Cells::StoreResistances(Cell cell, const DayValues& values) const {
  const std::size_t i = cell.index;
  canopy_resistance[i] = values.rsc;
  interception_resistance[i] = values.rs_interception;
  if (has_ground) rs_evaporation[i] = values.rs_evaporation;
}

/// Layer 1 covers every cell, so the ground never gets here.
void VegetationLayer::Cells::StoreNodata(Cell cell, double nodata) const {
  // Canopy resistance and the period's duration are not in this list; StartCell sets these two to
  // nodata itself.
  for (const std::span<double> grid : {root_depth, leaf_area, coverage, interception_resistance,
                                       roughness, period_start, period_stop}) {
    grid[cell.index] = nodata;
  }
}

inline void VegetationLayer::Cells::UpdateVegetationPeriod(Cell cell,
                                                           const DayValues& values) const {
  const std::size_t i = cell.index;
  // The reset comes first, so that the tests below find both dates undetermined and take the new
  // ones on the same day.
  if (values.resets_vegetation_period) {
    period_start[i] = period_stop[i] = kUndetermined;
    period_duration[i] = 0;
  }
  // A date below 0 is still open and takes the day's value. Once it is 0 or more it stays until
  // the next reset, even if the table gives another date later.
  if (period_start[i] < 0) period_start[i] = values.vegetation_start;
  if (period_stop[i] < 0) period_stop[i] = values.vegetation_stop;
}

VegetationLayer::Cells VegetationLayer::GridCells() {
  Cells cells{.root_depth = root_depth_.cells(),
              .leaf_area = leaf_area_.cells(),
              .coverage = coverage_.cells(),
              .canopy_resistance = canopy_resistance_.cells(),
              .interception_resistance = interception_resistance_.cells(),
              .roughness = roughness_.cells(),
              .period_start = period_start_.cells(),
              .period_stop = period_stop_.cells(),
              .period_duration = period_duration_.cells(),
              .shares_root_depth = layer_ == 1};
  // Without the ground, the spans of rs_evaporation and albedo stay empty, so they may be indexed
  // only where has_ground is set.
  if (ground_) {
    cells.has_ground = true;
    cells.rs_evaporation = ground_->rs_evaporation.cells();
    cells.albedo = ground_->albedo.cells();
  }
  return cells;
}

// One number stands for the state of all grids that this layer writes. PrepareDay only asks
// whether it differs from the last one, which is enough as long as revisions only grow. A grid
// that is added to the layer has to be added here too.
std::size_t VegetationLayer::Revisions() const {
  std::size_t sum = 0;
  for (const Grid* grid :
       {&root_depth_, &leaf_area_, &coverage_, &canopy_resistance_, &interception_resistance_,
        &roughness_, &period_start_, &period_stop_, &period_duration_}) {
    sum += grid->revision();
  }
  if (ground_) sum += ground_->rs_evaporation.revision() + ground_->albedo.revision();
  return sum;
}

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
    GridCells().StoreNodata(cell, nodata_);
    canopy_resistance_[cell] = period_duration_[cell] = nodata_;
    return;
  }
  const LanduseEntry& landuse = table_.OfCell(landuse_[cell]);
  DayValues values = CheckedValues(landuse, SiteOf(cell), day);
  // Supplied values go in before the clamping, so that they are held to the same limits: a
  // supplied coverage of 1.2 is stored as 1.
  KeepSuppliedValues(landuse, cell, values);
  ClampCanopy(values);
  // ClampCanopy does not limit this value, so it gets its lower bound here.
  values.rs_evaporation = std::max(values.rs_evaporation, 0.0);
  const Cells cells = GridCells();
  cells.StoreCanopy(cell, values);
  cells.StoreResistances(cell, values);
  // A positive start that the grid already holds is kept. The stop and the duration begin anew in
  // any case.
  if (period_start_[cell] <= 0) period_start_[cell] = values.vegetation_start;
  period_stop_[cell] = kUndetermined;
  period_duration_[cell] = 0;
}

void VegetationLayer::KeepSuppliedValues(const LanduseEntry& landuse, Cell cell,
                                         DayValues& values) const {
  // Where the land use does not take a parameter from the table, the value in the grid replaces
  // the table's. The caller then writes it back, so the grid ends up with the clamped value.
  const auto keep = [&](LanduseParameter parameter, const Grid& grid, double& value) {
    if (!landuse.UsesInternal(parameter)) value = grid[cell];
  };
  keep(LanduseParameter::kZ0, roughness_, values.Z0);
  keep(LanduseParameter::kRootDepth, root_depth_, values.root_depth);
  keep(LanduseParameter::kVCF, coverage_, values.VCF);
  keep(LanduseParameter::kLAI, leaf_area_, values.LAI);
  keep(LanduseParameter::kRsInterception, interception_resistance_, values.rs_interception);
  keep(LanduseParameter::kRsc, canopy_resistance_, values.rsc);
  // The remaining two grids exist only for a layer that has the ground.
  if (!ground_) return;
  keep(LanduseParameter::kRsEvaporation, ground_->rs_evaporation, values.rs_evaporation);
  keep(LanduseParameter::kAlbedo, ground_->albedo, values.albedo);
}

void VegetationLayer::PrepareDay(const CalendarDay& day) {
  // Built on the first day from the land use and elevation of that time, and reused on later days.
  if (!stands_) stands_.emplace(table_, landuse_, elevation_, layer_);
  stands_->SetDay(day);
  const std::size_t revisions = Revisions();
  // Evaluated in a statement of its own: behind the || below it could be skipped, revisions_ would
  // keep its old value, and the next day would store everything once more.
  const bool is_read_again = std::exchange(revisions_, revisions) != revisions;
  // The request for a full store holds for one day, since the exchange clears it.
  stores_all_today_ = std::exchange(stores_all_next_, false) || is_read_again;
}

void VegetationLayer::Update(CellRange block, const CalendarDay& day) {
  // Throws if PrepareDay has not run yet.
  const Stands& stands = stands_.value();
  const Cells cells = GridCells();
  for (const Cell cell : block) {
    if (const DayValues* values = stands.ValuesAt(cell)) {
      StoreStand(cells, cell, *values, stands.ChangesAt(cell));
    } else if (Covers(cell)) {
      // A cell with dynamic phenology has dates of its own, so nothing is known about what
      // changed, and all its values are stored on each day.
      DayValues own = CheckedValues(table_.OfCell(landuse_[cell]), SiteOf(cell), day);
      ClampCanopy(own);
      cells.StoreCanopy(cell, own);
      cells.StoreResistances(cell, own);
      cells.UpdateVegetationPeriod(cell, own);
    } else if (stores_all_today_) {
      cells.StoreNodata(cell, nodata_);
    }
  }
}

/// Leaves alone what the stand's cells still hold from the day before.
inline void VegetationLayer::StoreStand(const Cells& cells, Cell cell, const DayValues& values,
                                        DayChanges changes) const {
  // The period needs no update in the other branch, because a reset or a new date counts as a
  // change of the canopy. If only rsc changes, the shared values and the resistances are written
  // and the rest stays.
  if (stores_all_today_ || changes.canopy) {
    cells.StoreCanopy(cell, values);
    cells.UpdateVegetationPeriod(cell, values);
  } else {
    cells.StoreShared(cell, values);
  }
  if (stores_all_today_ || changes.resistances) cells.StoreResistances(cell, values);
}

void VegetationLayer::CountVegetationStep(CellRange block) {
  for (const Cell cell : block) {
    // The step counts if the start is known and the stop is not: a start of 110 with an
    // undetermined stop adds 1, and with a stop of 280 adds 0.
    const double started = period_start_[cell] >= 0 ? 1 : 0;
    period_duration_[cell] += period_stop_[cell] <= 0 ? started : 0;
  }
}

}  // namespace brumo
