// The statistics files of the standard grids.
#pragma once

#include <memory>
#include <vector>

#include "core/frame/step_outputs.h"

namespace brumo {

/// Unlike a sub-model's files, these know nothing of the output list.
class GridStatistics {
 public:
  /// Starts a file for `entry`, which it borrows.
  void Create(const modelobject& module, const GridTableEntry& entry,
              const StatisticsOutput& output);
  /// Makes `outputs` record every file, in the order of their creation.
  void NameRecords(StepOutputs& outputs) const;
  void Flush();

 private:
  struct File {
    const Grid* grid;
    std::unique_ptr<zonalstatistic> statistics;
  };

  std::vector<File> files_;
};

}  // namespace brumo
