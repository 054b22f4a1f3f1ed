// Time series of means per zone; docs/statistics-files.md describes the codes and the files.
#pragma once

#include <concepts>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/date.h"
#include "core/cells/zone_table.h"
#include "core/files/output_file.h"

namespace brumo {

/// A statistics code, decoded: its thousands say what a row holds, the rest how many steps.
struct StatisticsCode {
  enum class Columns { kNoZones, kAllZones, kListedZones };

  explicit StatisticsCode(int code);

  bool on = false;
  Columns columns = Columns::kNoZones;
  bool sums_steps = false;  // else their mean
  int steps_per_row = 0;
};

struct StatisticsTableEntry {
  std::string label;
};

/// Lists the statistics files of a run.
class StatisticsTable {
 public:
  static constexpr std::size_t kCapacity = 200;

  void Enter(std::string label) {
    if (entries_.size() < kCapacity) entries_.push_back({std::move(label)});
  }
  std::span<const StatisticsTableEntry> entries() const { return entries_; }

 private:
  std::vector<StatisticsTableEntry> entries_;
};

struct StatisticsSettings {
  std::string path;
  int code = 0;
  int decimals = 5;              // 99 or more: six significant digits
  std::vector<int> output_list;  // zone codes, ascending
};

/// Writes one statistics file. With a code that switches it off, every operation returns at once.
///
/// A step is one call of a `Record` operation, or `ResetStep`, any `Add` operations and `EndStep`.
class zonalstatistic {
 public:
  /// Borrows `zones`.
  zonalstatistic(DiagStream& diag, const ZoneTable& zones, const StatisticsSettings& settings);
  virtual ~zonalstatistic() = default;

  bool IsOn() const { return code_.on; }
  const ZoneTable& zones() const { return zones_; }

  /// Creates the file.
  void WriteHeader(std::string_view title, std::string_view module_text, StatisticsTable& table);

  /// A step in which every cell counts with `value(Cell)`.
  void Record(const Date& date, const std::invocable<Cell> auto& value) {
    if (IsOn()) RecordSums(date, zones_.AreaWeightedSum(value), zone_areas_);
  }
  void Record(const Date& date, const Grid& grid) {
    Record(date, [&](Cell cell) { return grid[cell]; });
  }
  /// A step in which every cell counts with `value(Cell)` at `weight(Cell)`; 0 leaves it out.
  void RecordWeighted(const Date& date, const auto& value, const auto& weight) {
    if (!IsOn()) return;
    const auto weighted = [&](Cell cell) { return value(cell) * weight(cell); };
    RecordSums(date, zones_.AreaWeightedSum(weighted), zones_.AreaWeightedSum(weight));
  }
  /// A step with one value per zone. The zones then count alike in the total.
  void RecordZones(const Date& date, const ZoneValues& values);
  /// A step in which every cell counts with its value; `sums` are the zones' area-weighted sums.
  void RecordAreaWeightedSums(const Date& date, const ZoneValues& sums) {
    RecordSums(date, sums, zone_areas_);
  }
  /// A step whose weighted values and weights have been summed per zone already.
  void RecordSums(const Date& date, const ZoneValues& weighted_values, const ZoneValues& weights);

  void ResetStep();
  /// Adds one cell, weighted also by its area. Not for parallel loops.
  void AddValue(Cell cell, double value, double weight);
  void EndStep(const Date& date);

  /// Appends the buffered rows to the file.
  void Flush();
  /// At the end of a run: nothing stays buffered.
  void FreeBuffers() { Flush(); }

 protected:
  /// Whether the last column holds the total of all zones.
  virtual bool has_total_column() const { return true; }
  /// What the third header line says of a zone.
  virtual double HeaderValue(int zone) const { return zones_[zone].share; }

  const std::vector<int>& column_zones() const { return column_zones_; }
  int decimals() const { return decimals_; }
  RowWriter& rows() { return rows_; }

 private:
  struct Sums {
    double weighted_value = 0;
    double weight = 0;

    double Mean() const { return weight > 0 ? weighted_value / weight : 0; }
  };

  void ChooseColumns(std::span<const int> output_list);
  void AppendValue(double value);
  void WriteRow(const Date& date);

  DiagStream& diag_;
  const ZoneTable& zones_;
  StatisticsCode code_;
  int decimals_;
  RowWriter rows_;
  std::vector<int> column_zones_;
  std::size_t rows_per_buffer_ = 0;
  ZoneValues zone_areas_;
  std::vector<Sums> sums_;  // per zone, over the steps of the current row
  int steps_in_row_ = 0;
};

}  // namespace brumo
