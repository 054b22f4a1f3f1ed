// Reading numbers and words from text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/date.h"

namespace brumo {

/// Steps through borrowed text as scanf would: a read first skips white space, line breaks
/// included, and takes as much as belongs to the item. After a failed read the item is still next.
/// To look ahead, read from a copy.
class Scanner {
 public:
  Scanner() = default;
  /// `file_name` and `first_line` say where the text comes from, for messages.
  explicit Scanner(std::string_view text, std::string_view file_name = {}, int first_line = 1)
      : text_(text), file_name_(file_name), first_line_(first_line) {}

  /// "%d". Fails for a number that does not fit an int.
  std::optional<int> Int();
  /// "%lf", but only finite numbers.
  std::optional<double> Double();
  /// "%lf" with "nan" and "inf".
  std::optional<double> AnyDouble();
  /// "%s".
  std::optional<std::string_view> Word();
  /// "%c": white space is not skipped.
  std::optional<char> Char();
  /// "%d%d%d%d": year, month, day and hour.
  std::optional<Date> DateColumns();

  /// Moves to the start of the next line and returns what it passed, without the line break.
  std::string_view RestOfLine();
  /// As `RestOfLine`, but nothing at the end of the text.
  std::optional<std::string_view> Line();

  void SkipWhiteSpace();
  bool AtEnd() const { return position_ == text_.size(); }
  bool AtLineStart() const { return position_ == 0 || text_[position_ - 1] == '\n'; }
  /// The text that has not been read yet.
  std::string_view rest() const { return text_.substr(position_); }

  /// The number of the current line. It is counted on demand, so it is meant for messages.
  int line() const;
  /// "stations.dat, line 12".
  std::string Where() const;

 private:
  template <typename Number>
  std::optional<Number> Parse();

  std::string_view text_;
  std::string_view file_name_;
  int first_line_ = 1;
  std::size_t position_ = 0;
};

}  // namespace brumo
