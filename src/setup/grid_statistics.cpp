/*
 * Keeps a statistics file for each grid passed to Create, pairs the two for recording, and flushes
 * the files together.
 */
#include "setup/grid_statistics.h"

#include <utility>

namespace brumo {

void GridStatistics::Create(const modelobject& module, const GridTableEntry& entry,
                            const StatisticsOutput& output) {
  StatisticsSettings settings = module.StatisticsSettingsFor(output);
  settings.output_list.clear();
  auto statistics = std::make_unique<zonalstatistic>(module.diag(), module.zones(), settings);
  statistics->WriteHeader(entry.identifier, "(default)", module.context().statistics);
  // Only the grid's address is kept, so the entry must stay where it is for as long as records are
  // made.
  files_.push_back({&entry.grid, std::move(statistics)});
}

void GridStatistics::NameRecords(StepOutputs& outputs) const {
  for (const File& file : files_) outputs.Record(*file.statistics, *file.grid);
}

void GridStatistics::Flush() {
  for (const File& file : files_) file.statistics->Flush();
}

}  // namespace brumo
