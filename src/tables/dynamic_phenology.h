// The phenology of all cells and vegetation layers: its grids, its start and its daily step.
#pragma once

#include <span>
#include <vector>

#include "core/frame/module.h"
#include "tables/landuse_table.h"
#include "tables/phenology_rules.h"
#include "tables/temperature_means.h"

namespace brumo {

class DynamicPhenology {
 public:
  /// Lends its grids to the dynamic entries of `table`, and sets their `DefaultPhenoStart`.
  DynamicPhenology(modelobject& module, LanduseTable& table, int layer_count);

  /// Links or creates the grids of the next layer, and brings them to the first day of the run.
  void AddLayer(const Grid& landuse);
  /// Starts a cell that a changed land use has brought into the layer, unless it has a state.
  void AdoptCell(const Site& site, int day);

  TemperatureMeans& temperatures() { return temperatures_; }
  /// Advances all cells by the day `day`, with the mean temperatures as they stand.
  void DynamicPhenologyDay(int day);

  /// Writes the start times of a layer, if there are any, with `suffix` after their file name.
  /// Those of the end of the run belong to its state.
  void WriteStartTimes(int layer, std::string_view suffix, bool at_end_of_run) const;

 private:
  struct Layer {
    const Grid* landuse = nullptr;
    const GridTableEntry* start_times = nullptr;
  };

  void LinkGrids(int layer);
  void StartCell(const Site& site, int day);
  void StartStartTimes(const LanduseEntry& landuse, const Site& site, int day);
  void SetSums(const Site& site, double value);
  void EndForcingOnlyModes(int day);
  void AdvanceCell(int landuse_index, const PhenologyGrids& grids, Cell cell, int day,
                   std::span<double> start_times);

  modelobject& module_;
  const LanduseTable& table_;
  TemperatureMeans temperatures_;
  Grid& leaf_fall_day_;  // shared by the layers
  std::vector<Layer> layers_;
  std::vector<PhenologyGrids> grids_;  // per layer; never resized, since the entries borrow it
  /// By land-use index: whether it does without chilling, because no chilling sum is known yet.
  std::vector<bool> forcing_only_mode_;
  int start_time_count_ = 0;  // per cell; 0 if no land use needs start times
};

}  // namespace brumo
