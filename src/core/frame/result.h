// A quantity that a module computes per cell, with its grid files and its statistics file.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "core/frame/module.h"

namespace brumo {

/// A grid file as the control file names it.
struct GridOutput {
  std::string file_name;
  int write_code = 0;
};

struct ResultSettings {
  GridOutput grid;
  StatisticsOutput statistics;

  /// The same outputs for one vegetation layer; layer 0, the whole cell, keeps the names.
  ResultSettings ForLayer(int layer) const;
};

/// "et.grd" becomes "et_Layer_2.grd".
std::string LayerFileName(std::string_view name, int layer);

/// Two lines: the file name and the write code.
GridOutput ReadGridOutput(SectionReader& section, std::string_view name_caption,
                          std::string_view code_caption);
/// One line: the file name and the statistics code.
StatisticsOutput ReadStatisticsOutput(SectionReader& section, std::string_view caption);
/// The three lines together.
ResultSettings ReadResultSettings(SectionReader& section, std::string_view name_caption,
                                  std::string_view code_caption,
                                  std::string_view statistics_caption);

/// A handle: the grid belongs to the grid table and the statistics file to the module.
class Result {
 public:
  /// Registers the grid with 0 in the catchment, or with `start`.
  Result(modelobject& owner, std::string identifier, const ResultSettings& settings);
  Result(modelobject& owner, std::string identifier, const ResultSettings& settings, Grid start);

  /// Registers a storage: with `read` it starts from the result's own grid file, else from 0.
  static Result Storage(modelobject& owner, std::string identifier, const ResultSettings& settings,
                        bool read);

  /// Starts the statistics file, over the zones of the zone grid or over others. Until then the
  /// result has no statistics, and `Record` and `Flush` do nothing.
  void CreateStatistics(std::string_view title) { CreateStatistics(title, owner_->zones()); }
  void CreateStatistics(std::string_view title, const ZoneTable& zones,
                        int decimals = StatisticsSettings().decimals);
  /// Takes a statistics file that the module started before it registered the grid.
  void UseStatistics(zonalstatistic& statistics) { statistics_ = &statistics; }

  double& operator[](Cell cell) { return entry_->grid[cell]; }
  double operator[](Cell cell) const { return entry_->grid[cell]; }
  Grid& grid() { return entry_->grid; }
  const Grid& grid() const { return entry_->grid; }
  GridTableEntry& entry() { return *entry_; }
  zonalstatistic& statistics() { return *statistics_; }
  /// Null until `CreateStatistics`.
  zonalstatistic* statistics_or_null() { return statistics_; }

  /// Enters the step into the statistics: the grid as it is, or `value(Cell)` in its place.
  void Record();
  void Record(const std::invocable<Cell> auto& value) {
    if (statistics_) statistics_->Record(owner_->date(), value);
  }
  /// Hands the step to the scheduled grid output.
  void Write() { owner_->OutputGrid(*entry_); }
  void Flush();

 private:
  modelobject* owner_;
  GridTableEntry* entry_;
  StatisticsOutput statistics_output_;
  zonalstatistic* statistics_ = nullptr;
};

}  // namespace brumo
