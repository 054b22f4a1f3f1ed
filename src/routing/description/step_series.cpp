/*
 * Walks an input table row by row, keeping a line number and an end flag in step with the current
 * row.
 */
#include "routing/description/step_series.h"

#include <utility>

#include "core/base/text.h"

namespace brumo {

// `file_` is declared before `line_` and `ended_`, so it exists when `line_` opens it, and
// `ended_` can then look at the loaded rows. Reordering the members would break this.
StepSeries::StepSeries(std::string path, std::size_t buffer_bytes)
    : path_(std::move(path)),
      line_(file_.Open(path_, buffer_bytes) + 1),
      ended_(file_.rows_loaded() == 0) {}

void StepSeries::Advance() {
  if (ended_) return;
  file_.NextRow();
  ended_ = file_.state() == cTimeSeriesFile::State::kPastEnd;
  if (!ended_) ++line_;
}

bool StepSeries::Seek(const Date& date) {
  while (!ended_ && this->date() != date) Advance();
  return !ended_;
}

std::string StepSeries::BrokenRowNote() const {
  return file_.has_broken_row() ? "\nexpected a date and numbers in " + file_.Where() : "";
}

Date StepSeries::date() const {
  Date date = file_.GetDate();
  date.year = FullYear(date.year);
  return date;
}

std::string StartDateText(const Date& date) {
  return Concat(date.day, ".", date.month, ".", date.year, ", ", date.hour, ". h");
}

}  // namespace brumo
