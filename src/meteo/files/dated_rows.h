// What the text files of the meteorological inputs share: rows that start with a date.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/diagnostics.h"
#include "core/files/input_file.h"

namespace brumo {

/// A row with the date 0 0 0 ends the data before the file ends.
constexpr bool IsEndMarker(const Date& date) {
  return date.year == 0 && date.month == 0 && date.day == 0;
}

/// `date` with a year up to `last_short_year` counted from 1900. An end marker stays one.
Date WithFullYear(Date date, int last_short_year);

/// Calls `next_date()` until it gives `start` or nothing, and shows the search on the console.
bool SearchStartDate(DiagStream& diag, std::string_view input_name, std::string_view path,
                     const Date& start, const auto& next_date) {
  diag.BeginDebug(Concat("looking for starting date ", start.day, ".", start.month, ".", start.year,
                         " for ", input_name, " in ", path));
  std::optional<Date> date;
  do {
    date = next_date();
    if (date && date->day == 1 && (date->hour == 0 || date->hour >= kHoursPerDay)) {
      diag.BeginDebug(".");
    }
  } while (date && date != start);
  diag.Debug("");
  return date.has_value();
}

/// Streams such a file. A row is one line; blank lines do not count.
class DatedRows {
 public:
  /// The last year that counts from 1900 in station files and grid lists.
  static constexpr int kLastTwoDigitYear = 99;

  DatedRows(DiagStream& diag, const std::string& path, int last_short_year = kLastTwoDigitYear)
      : diag_(diag), file_(path), last_short_year_(last_short_year) {}

  bool is_open() const { return file_.is_open(); }
  const std::string& path() const { return file_.path(); }
  /// Reads within the current line; after a move to a row it stands behind the date.
  Scanner& line() { return file_.scanner(); }

  /// Moves to the next line of the header, whatever it holds. False at the end of the file.
  bool NextHeaderLine() { return file_.NextLine(); }
  /// Moves to the next line that has a date.
  std::optional<Date> SkipToRow();
  /// As `SkipToRow`, but text without a date may only stand at the end of the file: anywhere else
  /// it could be a damaged row, whose time step would be lost.
  std::optional<Date> NextRow();
  /// Moves to the row of `start` in a station file or a grid list, and fails if there is none.
  void FindStartDate(std::string_view input_name, const Date& start);

  /// Passes `count` items of the line; `what` names them if they are not there.
  void SkipItems(int count, std::string_view what);
  /// Fails because of the current line.
  [[noreturn]] void Refuse(const auto&... pieces) { RefuseAt(line().Where(), Concat(pieces...)); }

 private:
  [[noreturn]] void RefuseAt(std::string_view where, std::string_view reason) const;

  DiagStream& diag_;
  LineReader file_;
  int last_short_year_;
  std::string first_skipped_;  // where the last move met text without a date
};

}  // namespace brumo
