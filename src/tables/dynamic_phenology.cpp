/*
 * Keeps the phenological state of each cell and layer in grids of the module's grid table and
 * advances it once a day. The constructor prepares the land-use entries, and AddLayer then links
 * and starts the grids of one layer after the other. On each day the state of a cell is copied
 * into a PhenologyState, handed to AdvancePhenology and written back. A flag per land use tells
 * whether it is still in forcing-only mode; it is shared by all cells and layers of that land use.
 */
#include "tables/dynamic_phenology.h"

#include <algorithm>
#include <string>

#include "core/cells/cell_loop.h"
#include "tables/grid_links.h"
#include "tables/season.h"

namespace brumo {
namespace {

constexpr int kWriteAtEndOfRun = 3;

/// The fix points of the longest entry, and a position before and after them.
int StartTimeCount(const LanduseTable& table) {
  // This also returns for an empty table, so the maximum below is never taken of nothing.
  if (std::ranges::none_of(table, &LanduseEntry::HasStartTimes)) return 0;
  // If the longest entry has 5 fix points, there are 7 positions: 1 to 5 for the fix points, 0 and
  // 6 around them.
  return std::ranges::max_element(table, {}, &LanduseEntry::FixPointCount)->FixPointCount + 2;
}

/// A run that starts late in the year finds the leaves fully out by `maxStartJDforDP1`.
int DefaultPhenoStartOf(const LanduseEntry& landuse, int first_day) {
  const int latest = landuse.phenology.maxStartJDforDP1;
  if (!landuse.HasSeasonStart() || latest >= first_day) return kUndetermined;
  // Counts back from the latest day, so that the next fix point falls on it. With a latest day of
  // 120, a run starting on day 200 and 30 days to that fix point, the season start is 90.
  return Truncate(static_cast<double>(latest) - landuse.JulDays[landuse.DynamicFixPoint + 1]);
}

// Tests for the very day, so a run that starts after it does not meet it before the next year.
bool StartsDormancy(const LanduseEntry& landuse, int day) {
  const PhenologyParameters& parameters = landuse.phenology;
  return (landuse.method == LanduseMethod::kDynamicPhenology2 && day == parameters.DP2_t0_dorm) ||
         (landuse.method == LanduseMethod::kDynamicPhenology4 && day == parameters.DP4_t0_dorm);
}

// A negative value stands for one that is not set; zero and above are kept, such as a state from
// an earlier run.
void ReplaceNegative(double& value, double replacement) {
  if (value < 0) value = replacement;
}

}  // namespace

DynamicPhenology::DynamicPhenology(modelobject& module, LanduseTable& table, int layer_count)
    : module_(module),
      table_(table),
      temperatures_(module),
      leaf_fall_day_(LinkOrCreate(module, "StartDayOfLeaveFall").grid),
      grids_(layer_count),
      forcing_only_mode_(1),
      start_time_count_(StartTimeCount(table)) {
  temperatures_.LinkWeeklyMean();
  for (LanduseEntry& landuse : table) {
    // Has to come before the `continue`: every entry adds one flag, static or not. With the one
    // element made in the initialiser list, the flag of land use 1 stands at index 1.
    forcing_only_mode_.push_back(landuse.HasSeasonStart());
    if (!landuse.IsDynamic()) continue;
    landuse.DefaultPhenoStart = DefaultPhenoStartOf(landuse, JulianDay(module.settings().start));
    landuse.phenology_grids = grids_;
  }
}

// Layers are numbered from 1 in the order of the calls, and there may be no more of them than the
// `layer_count` of the constructor. Only the address of `landuse` is kept, so the grid must
// outlive this object.
void DynamicPhenology::AddLayer(const Grid& landuse) {
  layers_.push_back({.landuse = &landuse});
  const int layer = static_cast<int>(layers_.size());
  // Needs the new element of `layers_`, in which it stores the entry of the start times.
  LinkGrids(layer);
  const Grid& elevation = module_.GetGrid(GridTable::kElevationIndex);
  const int first_day = JulianDay(module_.settings().start);
  for (const Cell cell : module_.domain().cells()) {
    const Site site{cell, elevation[cell], layer};
    if (landuse[cell] == module_.nodata()) {
      // Marks the cell as one without land use, which is how AdoptCell recognises it later.
      SetSums(site, module_.nodata());
    } else {
      StartCell(site, first_day);
    }
  }
}

void DynamicPhenology::LinkGrids(int layer) {
  const auto link = [&](std::string_view name) {
    return &LinkOrCreateMasked(module_, Concat(name, layer)).grid;
  };
  PhenologyGrids& grids = grids_[layer - 1];
  grids = {.forcing_sum = link("SumOfForcingUnits"),
           .season_start = link("Pheno_start"),
           .chilling_sum = link("SumOfChillingUnits"),
           .forcing_threshold = link("FStar_ForcingThreshold")};
  // Without fix points that need start times, no stack is made, and the code that uses it tests
  // for null or loops zero times.
  if (start_time_count_ == 0) return;

  GridTableEntry& entry =
      LinkOrCreate(module_, Concat("MultipleStartTimes", layer), kWriteAtEndOfRun);
  entry.stack.assign(start_time_count_, Grid(module_.domain(), module_.nodata()));
  // The positions before and after the fix points start at 0, in contrast to the fix points, which
  // have no data until StartStartTimes sets them.
  entry.stack.front() = entry.stack.back() = Grid(module_.domain(), 0, 0);
  grids.start_times = &entry.stack;
  layers_[layer - 1].start_times = &entry;
}

void DynamicPhenology::AdoptCell(const Site& site, int day) {
  // Only a cell that had no land use so far is started. Once its sums are set, a further call
  // returns here and leaves its progress alone.
  if ((*grids_[site.layer - 1].forcing_sum)[site.cell] != module_.nodata()) return;
  SetSums(site, 0);
  StartCell(site, day);
}

void DynamicPhenology::SetSums(const Site& site, double value) {
  const PhenologyGrids& grids = grids_[site.layer - 1];
  for (Grid* grid :
       {grids.forcing_sum, grids.season_start, grids.chilling_sum, grids.forcing_threshold}) {
    (*grid)[site.cell] = value;
  }
}

void DynamicPhenology::StartCell(const Site& site, int day) {
  const PhenologyGrids& grids = grids_[site.layer - 1];
  const Cell cell = site.cell;
  const int index = static_cast<int>((*layers_[site.layer - 1].landuse)[cell]);
  const LanduseEntry& landuse = table_[index];
  // Comes before the return below, since a land use may have start times without a season start.
  if (grids.start_times) StartStartTimes(landuse, site, day);
  if (!landuse.HasSeasonStart()) return;

  // Must stand before the chilling sum is replaced, or the test would hold for every cell. One
  // cell with a known chilling sum ends the mode for the whole land use.
  if ((*grids.chilling_sum)[cell] >= 0) forcing_only_mode_[index] = false;
  ReplaceNegative((*grids.forcing_sum)[cell], 0);
  ReplaceNegative((*grids.season_start)[cell], landuse.DefaultPhenoStart);
  ReplaceNegative((*grids.chilling_sum)[cell], 0);
  ReplaceNegative((*grids.forcing_threshold)[cell], landuse.phenology.FStar);
}

void DynamicPhenology::StartStartTimes(const LanduseEntry& landuse, const Site& site, int day) {
  Stack& times = *grids_[site.layer - 1].start_times;
  const bool has_thresholds = landuse.method == LanduseMethod::kDynamicPhenology3;
  for (int fix_point = 1; fix_point <= landuse.FixPointCount; ++fix_point) {
    const double nominal = landuse.JulDays[fix_point];
    // The -1 makes all other methods take the nominal days at once.
    const double threshold = has_thresholds ? landuse.ForcingThreshold[fix_point] : -1;
    // A fix point with a threshold that still lies ahead is left open until it is reached. The day
    // is compared with the nominal day, without the altitude shift.
    if (threshold >= 0 && day < nominal) {
      times[fix_point][site.cell] = kUndetermined;
      continue;
    }
    times[fix_point][site.cell] =
        nominal + AltitudeShift(site.elevation, landuse.AltDep[fix_point]);
    // Position 0 ends up with the threshold of the last fix point passed. On day 150, with fix
    // points at 100, 140 and 200 and thresholds of 50, 80 and 120, it holds 80 and the third stays
    // undetermined.
    if (threshold > 0) times[0][site.cell] = threshold;
  }
}

void DynamicPhenology::DynamicPhenologyDay(int day) {
  // Runs before the cells, so that all of them see the same mode on the day dormancy starts.
  EndForcingOnlyModes(day);
  const double nodata = module_.nodata();
  ForEachBlock(module_.domain(), [&](CellRange block) {
    // One buffer per block, so blocks do not share it. It can serve cell after cell because
    // AdvanceCell overwrites every position first.
    std::vector<double> start_times(start_time_count_);
    for (std::size_t layer = 0; layer < layers_.size(); ++layer) {
      const Grid& landuse = *layers_[layer].landuse;
      for (const Cell cell : block) {
        // The test for missing data comes first because such a value is no index into the table.
        if (landuse[cell] == nodata || !table_.OfCell(landuse[cell]).IsDynamic()) continue;
        AdvanceCell(static_cast<int>(landuse[cell]), grids_[layer], cell, day, start_times);
      }
    }
  });
}

void DynamicPhenology::EndForcingOnlyModes(int day) {
  for (int index = 1; index <= table_.size(); ++index) {
    // The flag is only cleared, here as in StartCell; neither sets it again.
    if (StartsDormancy(table_[index], day)) forcing_only_mode_[index] = false;
  }
}

void DynamicPhenology::AdvanceCell(int landuse_index, const PhenologyGrids& grids, Cell cell,
                                   int day, std::span<double> start_times) {
  // The stack has one grid per position, so the times of one cell are gathered into a row that
  // AdvancePhenology can take as a span.
  for (int i = 0; i < start_time_count_; ++i) start_times[i] = (*grids.start_times)[i][cell];
  PhenologyState state{.forcing_sum = (*grids.forcing_sum)[cell],
                       .season_start = (*grids.season_start)[cell],
                       .chilling_sum = (*grids.chilling_sum)[cell],
                       .forcing_threshold = (*grids.forcing_threshold)[cell],
                       .leaf_fall_day = leaf_fall_day_[cell],
                       .cold_days = temperatures_.cold_days(cell),
                       .start_times = start_times,
                       .nodata = module_.nodata()};

  const PhenologyWeather weather{day, temperatures_.daily(cell), temperatures_.weekly(cell)};
  AdvancePhenology(table_[landuse_index], forcing_only_mode_[landuse_index], weather, state);

  (*grids.forcing_sum)[cell] = state.forcing_sum;
  (*grids.season_start)[cell] = state.season_start;
  (*grids.chilling_sum)[cell] = state.chilling_sum;
  (*grids.forcing_threshold)[cell] = state.forcing_threshold;
  // This grid and the cold days exist once per cell, not per layer. With several dynamic layers, a
  // later one starts from what the earlier one wrote on the same day.
  leaf_fall_day_[cell] = state.leaf_fall_day;
  temperatures_.cold_days(cell) = state.cold_days;
  for (int i = 0; i < start_time_count_; ++i) (*grids.start_times)[i][cell] = start_times[i];
}

void DynamicPhenology::WriteStartTimes(int layer, std::string_view suffix,
                                       bool at_end_of_run) const {
  // Null for a layer without start times, for which nothing is written.
  if (const GridTableEntry* entry = layers_[layer - 1].start_times) {
    const GridWriter writer = at_end_of_run ? module_.end_of_run_writer() : module_.grid_writer();
    writer.WriteStack(Concat(entry->file_name, suffix), entry->stack);
  }
}

}  // namespace brumo
