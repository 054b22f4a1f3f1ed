/*
 * Turns numbers into text, and trims, splits and shortens text. The appending functions lay out
 * digits in a fixed local array and add them to the caller's string, so a row can grow in one
 * buffer. `AppendFixed` tries integer arithmetic first and leaves the doubtful cases to
 * `AppendReal`. The two ways of quoting count in bytes but move a cut off the middle of a UTF-8
 * character. No state is kept between calls.
 */
#include "core/base/text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace brumo {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// At most 309 digits, a point, 100 decimals and a sign are written, 411 characters in all, so the
// conversion cannot run out of room and its error code is not looked at.
void AppendReal(std::string& text, double value, std::chars_format format, int precision) {
  constexpr int kMostDigits = 100;
  std::array<char, 512> digits;  // The largest double has 309 digits before the point.
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value, format,
                                    std::clamp(precision, 0, kMostDigits));
  text.append(digits.data(), result.ptr);
}

/// The size of `value` in units of its last decimal. Nothing if it is too large or too near a tie
/// for a plain multiplication to be sure of the rounding.
std::optional<std::uint32_t> InLastDecimals(double value, int decimals) {
  static constexpr std::array kPowersOfTen = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
  // Below 2^32, so that the cast to 32 bits cannot overflow.
  constexpr double kLargest = 4e9;
  constexpr double kSafeDistance = 0.49999;
  if (decimals < 1 || decimals >= std::ssize(kPowersOfTen)) return std::nullopt;
  const double scaled = std::abs(value) * kPowersOfTen[decimals];
  // Written as a negation so that NaN is turned away too.
  if (!(scaled < kLargest)) return std::nullopt;
  const auto units = static_cast<std::uint32_t>(scaled + kSafeDistance);
  // With one decimal, 2.345 scales to 23.45 and gives 23, but 0.25 scales to 2.5, which is 0.5
  // away from 2, and is left to the exact conversion.
  return std::abs(scaled - units) < kSafeDistance ? std::optional(units) : std::nullopt;
}

/// The position after the quote that closes the one at `start`.
std::size_t EndOfQuotedToken(std::string_view text, std::size_t start) {
  for (std::size_t quote = text.find('"', start + 1); quote != kNone;
       quote = text.find('"', quote + 1)) {
    const std::string_view before = text.substr(0, quote);
    // A quote after a single backslash belongs to the token, while one after two backslashes
    // closes it. Without a closing quote the token takes the rest of the text.
    if (!before.ends_with('\\') || before.ends_with("\\\\")) return quote + 1;
  }
  return text.size();
}

// Bytes of the form 10xxxxxx continue a UTF-8 character. The end of the text counts as a boundary.
bool ContinuesCharacter(std::string_view text, std::size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U;
}

/// How many of the first `most` bytes of `text` hold whole UTF-8 characters.
std::size_t WholeCharactersIn(std::string_view text, std::size_t most) {
  std::size_t shown = std::min(most, text.size());
  // A UTF-8 character has at most three bytes after its first.
  for (int back = 0; back < 3 && shown > 0 && ContinuesCharacter(text, shown); ++back) --shown;
  return shown;
}

}  // namespace

void AppendFixed(std::string& text, double value, int decimals) {
  // The other threads wait while rows are written, so the usual values take a short cut.
  const std::optional<std::uint32_t> units = InLastDecimals(value, decimals);
  if (!units) return AppendReal(text, value, std::chars_format::fixed, decimals);

  std::array<char, 16> digits;
  std::size_t first = digits.size();
  std::uint32_t rest = *units;
  // Digits are filled in from the right. The loop goes on to the place before the point even when
  // nothing is left, so 5 units with two decimals become "0.05".
  for (int place = 0; place <= decimals || rest > 0; ++place, rest /= 10) {
    if (place == decimals) digits[--first] = '.';
    digits[--first] = static_cast<char>('0' + rest % 10);
  }
  // Taken from the value and not from the units, so -0.001 with two decimals gives "-0.00", as
  // printf does.
  if (std::signbit(value)) digits[--first] = '-';
  text.append(&digits[first], digits.size() - first);
}

void AppendGeneral(std::string& text, double value, int digits) {
  AppendReal(text, value, std::chars_format::general, digits);
}

void AppendInteger(std::string& text, long long value, int width) {
  std::array<char, 24> digits;
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  const auto length = result.ptr - digits.data();
  // The pad count is unsigned, so it is formed only when positive; a number wider than `width`
  // stays whole.
  if (length < width) text.append(width - length, ' ');
  text.append(digits.data(), result.ptr);
}

std::string Printf(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  // The first pass only measures. It uses up the argument list, which is therefore started again
  // for the second.
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);

  // A negative length reports a format error and gives an empty text.
  std::string text(std::max(length, 0), '\0');
  va_start(arguments, format);
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  return text;
}

std::string RightAligned(std::string_view text, std::size_t width) {
  return std::string(width - std::min(width, text.size()), ' ').append(text);
}

// The result is a view into `text`, which must outlive it.
std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == kNone) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

std::string Quoted(std::string_view text) { return Quoted(text, text.size()); }

std::string Quoted(std::string_view start, std::size_t whole_size, std::size_t most_bytes) {
  if (whole_size <= most_bytes) return std::string(start);
  // Of 5000 ASCII bytes with a bound of 1024, this shows 1024 and counts 3976.
  const std::size_t shown = WholeCharactersIn(start, most_bytes);
  return Concat(start.substr(0, shown), " [", whole_size - shown, " more bytes]");
}

std::string QuotedAround(std::string_view before, std::size_t before_size, std::string_view after,
                         std::size_t after_size, std::size_t most_bytes) {
  // What follows the point gets half of the bound, or more if `before` leaves room. With a bound
  // of 1024, 100 bytes before leave 924 for after, and 2000 bytes before leave 512.
  const std::size_t shown_after = std::min(
      after_size, std::max(most_bytes / 2, most_bytes - std::min(most_bytes, before_size)));
  std::size_t from = before.size() - std::min(before.size(), most_bytes - shown_after);
  // Here the cut moves forward, dropping the rest of a character whose first byte is left out.
  for (int ahead = 0; ahead < 3 && ContinuesCharacter(before, from); ++ahead) ++from;
  const std::size_t left_out = before_size - (before.size() - from);
  return Concat(left_out == 0 ? "" : Concat("[", left_out, " bytes before] "), before.substr(from),
                Quoted(after, after_size, shown_after));
}

bool HasNonFiniteNumber(std::string_view text) {
  const auto is_letter = [&](std::size_t at) {
    return at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])) != 0;
  };
  for (const std::string_view word : {"nan", "inf"}) {
    for (std::size_t at = text.find(word); at != text.npos; at = text.find(word, at + 1)) {
      // Only letters beside the word rule it out: "-nan" and "inf," count, "financial" does not.
      if ((at == 0 || !is_letter(at - 1)) && !is_letter(at + word.size())) return true;
    }
  }
  return false;
}

std::vector<std::string> SplitString(std::string_view text, std::string_view delimiters,
                                     bool keep_empty) {
  // Where the quote is itself a delimiter, it cannot group.
  const bool quotes_group = !Contains(delimiters, "\"");
  std::vector<std::string> tokens;
  std::size_t start = text.find_first_not_of(delimiters);
  if (keep_empty && start == kNone && !text.empty()) tokens.emplace_back();
  while (start != kNone) {
    const std::size_t end = quotes_group && text[start] == '"'
                                ? EndOfQuotedToken(text, start)
                                : std::min(text.find_first_of(delimiters, start), text.size());
    tokens.emplace_back(text.substr(start, end - start));
    // Runs of delimiters, and those at the start, give no token even with `keep_empty`: "a,,b,"
    // yields "a", "b" and one empty token.
    start = text.find_first_not_of(delimiters, end + 1);
  }
  if (keep_empty && (text.empty() || delimiters.find(text.back()) != kNone)) tokens.emplace_back();
  return tokens;
}

int StrPos(std::string_view text, std::string_view pattern) {
  const std::size_t offset = text.find(pattern);
  return offset == kNone ? 0 : static_cast<int>(offset);
}

std::string& SubStrInPlace(std::string& text, int start, int length) {
  if (start < 0 || length < 0) return text;
  text.erase(0, start);
  // The end is included, hence the 1: "abcdef" with 1 and 2 becomes "bcd". Widening before the
  // addition keeps the largest int from overflowing.
  text.resize(std::min(text.size(), static_cast<std::size_t>(length) + 1));
  return text;
}

std::string PrefixPath(std::string_view directory, std::string_view name) {
  if (name.starts_with('/') || name.starts_with('~')) return std::string(name);
  // No separator is put in, so `directory` has to bring its own final slash.
  return Concat(directory, name);
}

}  // namespace brumo
