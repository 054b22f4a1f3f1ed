// An input table that holds one row for each step of the run.
#pragma once

#include <string>

#include "core/files/time_series_file.h"

namespace brumo {

class StepSeries {
 public:
  /// Stands on the first row.
  StepSeries(std::string path, std::size_t buffer_bytes);

  bool is_open() const { return file_.state() != cTimeSeriesFile::State::kCannotOpen; }
  /// Whether there is no row at all, or a broken one as far as the file has been loaded.
  bool is_malformed() const { return file_.rows_loaded() == 0 || file_.has_broken_row(); }
  /// True once `Advance` has found no row. The last row stays current.
  bool ended() const { return ended_; }

  void Advance();
  /// Advances to the first row of that date, which may be the current one. False at the end.
  bool Seek(const Date& date);
  /// To end a message with: empty, unless a broken row has been met.
  std::string BrokenRowNote() const;

  Date date() const;
  /// `column` counts from 0 after the date. Missing if there is no such column.
  double value(int column) const { return file_.GetValue(column); }
  int value_count() const { return file_.value_count(); }
  /// The current row's place in the file, from 1 and with the header lines.
  int line() const { return line_; }
  const std::string& path() const { return path_; }
  /// The line up to which the file has been loaded.
  int lines_loaded() const { return file_.line(); }

 private:
  std::string path_;
  cTimeSeriesFile file_;
  int line_;
  bool ended_;
};

/// "5.3.2013, 24. h", as the messages about a start date that was not found give it.
std::string StartDateText(const Date& date);

}  // namespace brumo
