// Tables whose rows hold a date and a fixed number of values: gauges, inflows, abstractions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/date.h"
#include "core/files/input_file.h"

namespace brumo {

/// Steps through a table, with one block of its rows in memory. Dates are not interpreted, and
/// problems are reported through `state()`, so that the caller can word them.
class cTimeSeriesFile {
 public:
  enum class State {
    kNotOpened,
    kMoreRows,  // Further blocks follow.
    kLastBlock,
    kCannotOpen,
    kPastEnd,     // `NextRow` found no row; the last one is still current.
    kUnreadable,  // There is no data row, or the row after the loaded ones is broken.
  };

  cTimeSeriesFile() = default;
  cTimeSeriesFile(const std::string& path, std::size_t buffer_bytes) { Open(path, buffer_bytes); }

  /// Makes the first data row current and returns the number of header lines. A second call does
  /// nothing.
  int Open(const std::string& path, std::size_t buffer_bytes);

  /// Returns the index of the new current row within its block.
  int NextRow();
  /// Moves within the block; -1 is the place before its first row.
  void SetRow(int index);
  void MoveRow(int delta) { SetRow(row_ + delta); }

  /// Of the current row; all 0 if there is none.
  Date GetDate() const { return HasRow() ? dates_[row_] : Date{}; }
  /// `column` counts from 0 after the date. Missing (-9999) if there is no such value.
  double GetValue(int column) const;

  State state() const { return state_; }
  int value_count() const { return value_count_; }
  int rows_loaded() const { return static_cast<int>(dates_.size()); }
  /// True from the moment a broken row was met, also after `NextRow` has run into it.
  bool has_broken_row() const { return has_broken_row_; }
  /// The file and the line at which reading has stopped, for messages.
  std::string Where() const { return file_ ? file_->scanner().Where() : ""; }
  int line() const { return file_ ? file_->scanner().line() : 0; }

 private:
  bool HasRow() const { return row_ >= 0 && row_ < rows_loaded(); }
  bool CountValues();
  void LoadBlock();
  bool ReadRow(std::vector<Date>& dates, std::vector<double>& values);

  std::unique_ptr<LineReader> file_;
  State state_ = State::kNotOpened;
  bool has_broken_row_ = false;
  int value_count_ = 0;
  std::size_t rows_per_block_ = 0;
  std::vector<Date> dates_;
  std::vector<double> values_;  // row after row
  int row_ = 0;
};

}  // namespace brumo
