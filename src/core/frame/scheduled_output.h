// Accumulating a grid over time and writing it when its write code says so.
#pragma once

#include <optional>
#include <string>

#include "core/cells/grid.h"
#include "core/files/grid_writer.h"
#include "core/frame/write_code.h"

namespace brumo {

/// The grids that tell, per cell, whether one vegetation layer is in its growing season.
struct VegetationPeriod {
  const Grid* start = nullptr;
  const Grid* stop = nullptr;
  const Grid* duration = nullptr;
};

class ScheduledOutput {
 public:
  /// The grid itself is written under `output_name`, all that is derived from it and stacks
  /// under `file_name`.
  ScheduledOutput(const Domain& domain, WriteCode code, std::string file_name,
                  std::string output_name);

  const WriteCode& code() const { return code_; }
  bool accumulates() const { return sum_ || minimum_ || maximum_; }

  /// Takes one step's values and writes whatever is due.
  void OutputGrid(const Grid& grid, const StepTime& time, const GridWriter& writer) {
    Accumulate(grid);
    OutputAccumulated(grid, time, writer);
  }
  /// The same in parts: the sums and extremes of the grid, or of one of the domain's blocks on
  /// any thread, then the rest.
  void Accumulate(const Grid& grid);
  void AccumulateBlock(const Grid& grid, CellRange block);
  void OutputAccumulated(const Grid& grid, const StepTime& time, const GridWriter& writer);
  void OutputStack(const Stack& stack, const StepTime& time, const GridWriter& writer) const;

  /// If true, `SetVegetationPeriod` must come before the next `OutputGrid`.
  bool needs_vegetation_period() const { return vegetation_sum_ && !vegetation_.start; }
  /// The vegetation layer that the output name refers to, as it is spelt there.
  std::string VegetationLayer() const;
  void SetVegetationPeriod(const VegetationPeriod& period) { vegetation_ = period; }

  /// The daily parameter update asks for these; they happen at the next `OutputGrid`.
  void RequestVegetationWrite() { vegetation_write_ = true; }
  void RequestVegetationReset() { vegetation_reset_ = true; }

 private:
  void OutputVegetationPeriod(const Grid& grid, const Date& date, const GridWriter& writer);
  void WriteAggregate(const Date& date, const GridWriter& writer);

  WriteCode code_;
  std::string file_name_;
  std::string output_name_;
  std::optional<Grid> sum_;
  std::optional<Grid> minimum_;
  std::optional<Grid> maximum_;
  std::optional<Grid> vegetation_sum_;
  double steps_ = 0;  // in `sum_`
  VegetationPeriod vegetation_;
  bool vegetation_write_ = false;
  bool vegetation_reset_ = false;
};

}  // namespace brumo
