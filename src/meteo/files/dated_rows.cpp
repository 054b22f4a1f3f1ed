/*
 * Moves through the dated rows of a text file and remembers where undated text was skipped, so
 * that `NextRow` can refuse it while the search for the start date passes over it.
 */
#include "meteo/files/dated_rows.h"

namespace brumo {

Date WithFullYear(Date date, int last_short_year) {
  // Year 0 is itself below the limit, so without the first test 0 0 0 would get a full year and no
  // longer end the data.
  if (!IsEndMarker(date) && date.year <= last_short_year) date.year = FullYear(date.year);
  return date;
}

std::optional<Date> DatedRows::SkipToRow() {
  first_skipped_.clear();
  while (file_.NextLine()) {
    if (const std::optional<Date> date = line().DateColumns()) {
      return WithFullYear(*date, last_short_year_);
    }
    if (first_skipped_.empty() && !Trim(line().rest()).empty()) first_skipped_ = line().Where();
  }
  return std::nullopt;
}

std::optional<Date> DatedRows::NextRow() {
  const std::optional<Date> date = SkipToRow();
  // Only a real row after the skipped text makes it an error; before an end marker or the end of
  // the file it counts as a trailer.
  if (date && !IsEndMarker(*date) && !first_skipped_.empty()) {
    RefuseAt(first_skipped_, "expected year, month, day and hour");
  }
  return date;
}

void DatedRows::FindStartDate(std::string_view input_name, const Date& start) {
  if (SearchStartDate(diag_, input_name, path(), start, [&] { return SkipToRow(); })) return;
  diag_.Fatal(ErrorCode::kStartDateNotFound, "\nfile ", path(), " dosnt contain date ", start.day,
              ".", start.month, ".", start.year, ", hour ", start.hour, "(feof)!");
}

void DatedRows::SkipItems(int count, std::string_view what) {
  for (int i = 0; i < count; ++i) {
    if (!line().Word()) Refuse("expected ", count, " ", what, ", found ", i);
  }
}

void DatedRows::RefuseAt(std::string_view where, std::string_view reason) const {
  diag_.Fatal(ErrorCode::kMeteoInput, "error reading ", where, ": ", reason);
}

}  // namespace brumo
