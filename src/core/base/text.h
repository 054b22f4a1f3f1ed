// Building and cutting text.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

namespace brumo {

inline constexpr std::string_view kWhiteSpace = " \t\n\r\v\f";

/// Appends `value` as "%.*f" would.
void AppendFixed(std::string& text, double value, int decimals);
/// Appends `value` as "%.*g" would.
void AppendGeneral(std::string& text, double value, int digits = 6);
/// Appends `value` as "%*lld" would.
void AppendInteger(std::string& text, long long value, int width = 0);

inline void AppendPiece(std::string& text, std::string_view piece) { text += piece; }
inline void AppendPiece(std::string& text, char piece) { text += piece; }
inline void AppendPiece(std::string& text, double piece) { AppendGeneral(text, piece); }
void AppendPiece(std::string& text, std::integral auto piece) {
  AppendInteger(text, static_cast<long long>(piece));
}

/// Joins texts and numbers; real numbers get six significant digits.
template <typename... Pieces>
std::string Concat(const Pieces&... pieces) {
  std::string text;
  (AppendPiece(text, pieces), ...);
  return text;
}

/// printf into a string, for file names and formats that are written rarely.
[[gnu::format(printf, 1, 2)]] std::string Printf(const char* format, ...);

std::string RightAligned(std::string_view text, std::size_t width);
std::string_view Trim(std::string_view text);

inline bool Contains(std::string_view text, std::string_view pattern) {
  return text.find(pattern) != std::string_view::npos;
}

/// How much of a text from outside a message shows: a whole line of any real file, and no more,
/// so that a damaged input cannot fill the disk with messages.
inline constexpr std::size_t kMostQuotedBytes = 1024;

/// `text` as a message shows it: whole if it has at most `kMostQuotedBytes` bytes, else cut there,
/// before a UTF-8 character that would not fit, and followed by how many bytes are left out.
std::string Quoted(std::string_view text);
/// As `Quoted` for a text of `whole_size` bytes of which only the start is at hand, and at most
/// `most_bytes` of them shown. The start must hold `most_bytes + 1` bytes, or the whole text.
std::string Quoted(std::string_view start, std::size_t whole_size,
                   std::size_t most_bytes = kMostQuotedBytes);
/// As `Quoted` for a text whose point of interest may lie beyond the cut, such as a word at the
/// end of a long line: `before` is the end of what precedes the point (`before_size` bytes in
/// all) and `after` the start of what follows (`after_size`). Each must hold `most_bytes` bytes,
/// or all of its part. A longer text is cut at both ends, so that the point shows with at least
/// half of what is shown after it, and a cut at the front is counted as "[N bytes before] ".
std::string QuotedAround(std::string_view before, std::size_t before_size, std::string_view after,
                         std::size_t after_size, std::size_t most_bytes = kMostQuotedBytes);

/// Whether "nan" or "inf" stands in `text` as a word of its own.
bool HasNonFiniteNumber(std::string_view text);

/// Cuts `text` at every run of `delimiters`. A token that starts with a double quote runs to the
/// closing quote and keeps both. `keep_empty` adds an empty token after a final delimiter.
std::vector<std::string> SplitString(std::string_view text, std::string_view delimiters,
                                     bool keep_empty = false);

/// The offset of `pattern` in `text`: 0 both for a match at the start and for none.
int StrPos(std::string_view text, std::string_view pattern);

/// Keeps the characters `start` to `start + length`, both included, as far as the text has them.
/// A negative `start` or `length` leaves the text as it is.
std::string& SubStrInPlace(std::string& text, int start, int length);

/// Puts `directory` directly before `name`, unless the name starts with '/' or '~'.
std::string PrefixPath(std::string_view directory, std::string_view name);

}  // namespace brumo
