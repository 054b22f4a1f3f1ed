// What the glacier cells have gained and lost, in mm of water.
#pragma once

#include <optional>

#include "core/frame/step_outputs.h"
#include "vertical/glacier/glacier_cells.h"
#include "vertical/glacier/glacier_settings.h"

namespace brumo {

/// The balance runs on over the years; a second grid keeps its value at the last evaluation.
class MassBalance {
 public:
  /// Registers both grids: from their files if `read`, else with 0. Feeds the statistics of the
  /// subbasins and of their glacier parts.
  MassBalance(modelobject& module, const GlacierCells& cells, const MassBalanceOutputs& files,
              bool read, zonalstatistic& of_subbasins, zonalstatistic& of_glacier_parts);

  void Add(Cell cell, double gain) { current_[cell] += gain; }
  double SinceEvaluation(Cell cell) const { return current_[cell] - last_evaluation_[cell]; }
  /// After an evaluation. Cells without a glacier start again from 0.
  void BeginYear();

  /// The statistics of one block, once its balance is final for the step.
  void Collect(CellRange block);
  /// Once every block has been collected.
  void Record(const Date& date);
  /// Names both grids, the current one first.
  void NameGrids(StepOutputs& written);

 private:
  const GlacierCells& cells_;
  Result current_;
  Result last_evaluation_;
  zonalstatistic& subbasin_statistics_;
  zonalstatistic& glacier_part_statistics_;
  std::optional<ZoneSum> subbasin_sum_;  // none if its file is off
  std::optional<ZoneSum> glacier_part_sum_;
  std::optional<ZoneSum> glacier_part_weights_;
};

}  // namespace brumo
