/*
 * Turns text into numbers, words and lines by moving one position through it. Number reads share
 * one template, and the stricter reads build on it: finite numbers add a check, and date columns
 * add four integer reads on a copy. Words and lines are views into the text, so they must not
 * outlive it.
 */
#include "core/files/scanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "core/base/text.h"

namespace brumo {
namespace {

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

template <typename Number>
std::optional<Number> Scanner::Parse() {
  SkipWhiteSpace();
  std::string_view item = rest();
  // `from_chars` accepts no plus sign, so "+5" is read as "5". "+-5" keeps its plus and fails,
  // where dropping it would give -5.
  if (item.starts_with('+') && !item.starts_with("+-")) item.remove_prefix(1);

  Number value{};
  const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
  if (error == std::errc::invalid_argument) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    if constexpr (std::is_integral_v<Number>) {
      return std::nullopt;
    } else {
      // `from_chars` leaves `value` unchanged in this case, so the same characters are read again:
      // "1e999" gives infinity and "1e-999" gives 0.
      value = std::strtod(std::string(item.data(), end).c_str(), nullptr);  // 0 or infinity
    }
  }
  position_ = end - text_.data();
  return value;
}

std::optional<int> Scanner::Int() { return Parse<int>(); }

std::optional<double> Scanner::AnyDouble() { return Parse<double>(); }

std::optional<double> Scanner::Double() {
  SkipWhiteSpace();
  const std::size_t start = position_;
  const std::optional<double> value = AnyDouble();
  if (value && std::isfinite(*value)) return value;
  // `AnyDouble` has already moved past a "nan" or "inf", so it is put back as the next item.
  position_ = start;
  return std::nullopt;
}

std::optional<std::string_view> Scanner::Word() {
  SkipWhiteSpace();
  if (AtEnd()) return std::nullopt;
  const std::size_t start = position_;
  while (!AtEnd() && !IsWhiteSpace(text_[position_])) ++position_;
  return text_.substr(start, position_ - start);
}

std::optional<char> Scanner::Char() {
  if (AtEnd()) return std::nullopt;
  return text_[position_++];
}

std::optional<Date> Scanner::DateColumns() {
  // If the fourth column is bad, the three good ones are not consumed either.
  Scanner ahead = *this;
  Date date;
  for (int* column : {&date.year, &date.month, &date.day, &date.hour}) {
    const std::optional<int> value = ahead.Int();
    if (!value) return std::nullopt;
    *column = *value;
  }
  *this = ahead;
  return date;
}

std::string_view Scanner::RestOfLine() {
  std::string_view line = rest().substr(0, rest().find('\n'));
  // The cap matters for a last line without a break. From 0, "ab\r\ncd" moves to 4 and returns
  // "ab"; the '\r' is cut only after its length has counted.
  position_ = std::min(position_ + line.size() + 1, text_.size());
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

std::optional<std::string_view> Scanner::Line() {
  if (AtEnd()) return std::nullopt;
  return RestOfLine();
}

void Scanner::SkipWhiteSpace() {
  while (!AtEnd() && IsWhiteSpace(text_[position_])) ++position_;
}

int Scanner::line() const {
  return first_line_ + static_cast<int>(std::ranges::count(text_.substr(0, position_), '\n'));
}

std::string Scanner::Where() const { return Concat(file_name_, ", line ", line()); }

}  // namespace brumo
