/*
 * Reads a table block by block and keeps a current row within the loaded block. Opening it skips
 * the header, takes the number of values from the first data row and loads the first block;
 * stepping past the last loaded row fetches the next one. Dates and values lie in two parallel
 * vectors, and the number of dates decides how many rows count.
 */
#include "core/files/time_series_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "core/base/numerics.h"

namespace brumo {
namespace {

/// A shorter remainder of the file is not taken for a row.
constexpr std::uintmax_t kShortestRowBytes = 10;

bool StartsWithDigit(std::string_view line) {
  // The cast is needed because `isdigit` is undefined for negative characters.
  return !line.empty() && std::isdigit(static_cast<unsigned char>(line.front())) != 0;
}

}  // namespace

int cTimeSeriesFile::Open(const std::string& path, std::size_t buffer_bytes) {
  if (state_ != State::kNotOpened) return 0;
  file_ = std::make_unique<LineReader>(path);
  if (!file_->is_open()) {
    state_ = State::kCannotOpen;
    return 0;
  }
  int header_lines = 0;
  while (file_->NextLine() && !StartsWithDigit(file_->scanner().rest())) ++header_lines;
  if (!CountValues()) {
    state_ = State::kUnreadable;
    return header_lines;
  }
  const std::size_t row_bytes = sizeof(Date) + sizeof(double) * value_count_;
  // At least one row, since with 0 the loop in `LoadBlock` would never read. Rows of 40 bytes and
  // a buffer of 1000 give blocks of 25.
  rows_per_block_ = std::max<std::size_t>(buffer_bytes / row_bytes, 1);
  LoadBlock();
  // `LoadBlock` leaves the position before the first row, as `NextRow` needs it.
  row_ = 0;
  return header_lines;
}

bool cTimeSeriesFile::CountValues() {
  // Counting on a copy leaves the first row unread for `LoadBlock`.
  Scanner first_row = file_->scanner();
  if (!first_row.DateColumns()) return false;
  while (first_row.AnyDouble()) ++value_count_;
  return true;
}

void cTimeSeriesFile::LoadBlock() {
  std::vector<Date> dates;
  std::vector<double> values;
  state_ = State::kMoreRows;
  while (state_ == State::kMoreRows && dates.size() < rows_per_block_) {
    if (file_->bytes_left() < kShortestRowBytes || !file_->NextItem()) {
      state_ = State::kLastBlock;
    } else if (!ReadRow(dates, values)) {
      state_ = State::kUnreadable;
      has_broken_row_ = true;
    }
  }
  // With no new row the old block and position stay, so the last row remains current.
  if (dates.empty()) return;
  dates_ = std::move(dates);
  values_ = std::move(values);
  row_ = -1;
}

bool cTimeSeriesFile::ReadRow(std::vector<Date>& dates, std::vector<double>& values) {
  Date date;
  // With two values per row, a third value 7.5 would be taken as the next year: `Int` reads 7 and
  // leaves ".5", which gives the shift away.
  for (int* column : {&date.year, &date.month, &date.day, &date.hour}) {
    file_->NextItem();
    const std::optional<int> number = file_->scanner().Int();
    // A fraction here means that an earlier row had too few or too many values.
    if (!number || file_->scanner().rest().starts_with('.')) return false;
    *column = *number;
  }
  for (int column = 0; column < value_count_; ++column) {
    file_->NextItem();
    const std::optional<double> value = file_->scanner().AnyDouble();
    if (!value) return false;
    values.push_back(std::isfinite(*value) ? *value : kMissingValue);
  }
  // The date is added last, so values of a row that breaks off belong to no counted row.
  dates.push_back(date);
  return true;
}

int cTimeSeriesFile::NextRow() {
  if (row_ + 1 >= rows_loaded() && state_ == State::kMoreRows) LoadBlock();
  if (row_ + 1 < rows_loaded()) return ++row_;
  // This also replaces `kUnreadable`, which is why the broken row has its own flag.
  state_ = State::kPastEnd;
  return row_;
}

void cTimeSeriesFile::SetRow(int index) {
  // Both ends are places without a current row; an index beyond them is ignored.
  if (index >= -1 && index <= rows_loaded()) row_ = index;
}

double cTimeSeriesFile::GetValue(int column) const {
  if (!HasRow() || column < 0 || column >= value_count_) return kMissingValue;
  // With 3 values per row, row 2 and column 1 give index 7.
  return values_[static_cast<std::size_t>(row_) * value_count_ + column];
}

}  // namespace brumo
