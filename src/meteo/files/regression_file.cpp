/*
 * Reads regression parameters from a text or a binary file behind one interface. `RecogniseForm`
 * must run before anything else is read, because an open `binary_` is what marks the binary form.
 * Each step then finds a date and, unless it is an end marker, takes eleven numbers through
 * `ReadValue`.
 */
#include "meteo/files/regression_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace brumo {
namespace {

// Higher than the default of `DatedRows`, so that three-digit years also count from 1900: 101
// becomes 2001.
constexpr int kLastShortYear = 999;

static_assert(std::endian::native == std::endian::little, "binary records are little-endian");

template <typename Value>
std::optional<Value> ReadBinary(std::istream& file) {
  std::array<char, sizeof(Value)> bytes{};
  if (!file.read(bytes.data(), bytes.size())) return std::nullopt;
  return std::bit_cast<Value>(bytes);
}

}  // namespace

RegressionFile::RegressionFile(DiagStream& diag, const std::string& path, ValidRange range,
                               std::string_view input_name, const Date& start)
    : diag_(diag), range_(range), text_(diag, path, kLastShortYear), date_(start) {
  if (!text_.is_open()) diag.Fatal(ErrorCode::kMeteoInput, "\nerror opening file ", path);
  RecogniseForm();
  const auto next_date = [&] { return is_binary() ? NextBinaryDate() : text_.SkipToRow(); };
  if (!SearchStartDate(diag, input_name, path, start, next_date)) {
    diag.Fatal(ErrorCode::kStartDateNotFound, "\nEOF reached: ", path, ", date ", start.day, ".",
               start.month, ".", start.year, ", ", start.hour, ". h not found!");
  }
  ReadParameters();
}

void RegressionFile::RecogniseForm() {
  binary_.open(path(), std::ios::binary);
  using Mark = std::array<char, 5>;
  const Mark mark = ReadBinary<Mark>(binary_).value_or(Mark{});
  // The third byte is compared with itself, so it may have any value. A file of fewer than five
  // bytes leaves the mark zeroed and is taken as binary.
  if (mark == Mark{'j', 'r', mark[2], 'm', 'o'}) {
    binary_.close();
    text_.NextHeaderLine();
  } else {
    binary_.seekg(0);
  }
}

bool RegressionFile::NextRegressionRecord() {
  const std::optional<Date> date = is_binary() ? NextBinaryDate() : text_.NextRow();
  if (!date) return false;
  date_ = *date;
  if (IsEndMarker(date_)) return false;
  ReadParameters();
  return true;
}

std::optional<Date> RegressionFile::NextBinaryDate() {
  const auto columns = ReadBinary<std::array<std::int64_t, 4>>(binary_);
  if (!columns) return std::nullopt;
  ++binary_records_;
  // The values are read even while searching, to keep the stream at a record boundary: 4 * 8 + 11
  // * 8 = 120 bytes. Missing ones become NaN instead of failing here, so an end marker needs no
  // values behind it.
  for (double& value : binary_values_) {
    value = ReadBinary<double>(binary_).value_or(std::numeric_limits<double>::quiet_NaN());
  }
  const auto column = [&](std::size_t i) { return Truncate(static_cast<double>((*columns)[i])); };
  return WithFullYear({column(0), column(1), column(2), column(3)}, kLastShortYear);
}

// `column` selects the value only in the binary form. The text form takes the next number of the
// line, so the calls must run from column 0 upwards.
double RegressionFile::ReadValue(std::size_t column) {
  const auto expected = [&] {
    return Concat("expected a number for value ", column + 1, " of ", kValuesPerRecord);
  };
  if (!is_binary()) {
    if (const std::optional<double> value = text_.line().Double()) return *value;
    text_.Refuse(expected());
  }
  if (std::isfinite(binary_values_[column])) return binary_values_[column];
  diag_.Fatal(ErrorCode::kMeteoInput, "error reading ", path(), ", record ", binary_records_, ": ",
              expected());
}

void RegressionFile::ReadParameters() {
  std::size_t column = 0;
  const auto next = [&] { return ReadValue(column++); };
  // Braces evaluate their items from left to right, which keeps the calls of `next` in file order;
  // arguments in parentheses would not guarantee that.
  parameters_.lower = {next(), next()};
  parameters_.z_low = next();
  parameters_.middle = {next(), next()};
  parameters_.z_up = next();
  parameters_.upper = {next(), next()};
  const TrendPlane plane = {next(), next(), next()};
  parameters_.trend = range_.IsValid(plane.c0) ? std::optional(plane) : std::nullopt;
}

}  // namespace brumo
