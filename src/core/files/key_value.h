// The "key = value;" statements of the control file's blocks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/scanner.h"

namespace brumo {

enum class Occurrence { kFirst, kLast };

/// The ways in which the blocks of different sections differ.
struct KeyValueDialect {
  /// Whether ";" ends a value. Without it a value runs to the end of the text.
  bool semicolon_ends_value = true;
};

/// Looks keys up in borrowed text. A key is found as plain text, also inside a longer word, and
/// its value starts after the next "=".
class KeyValueReader {
 public:
  explicit KeyValueReader(std::string_view text, KeyValueDialect dialect = {})
      : text_(text), dialect_(dialect) {}

  std::string_view text() const { return text_; }
  bool Has(std::string_view key) const;

  /// Nothing if the key is absent. If no "=" follows it, the value starts at the key itself.
  std::optional<std::string_view> Value(std::string_view key,
                                        Occurrence occurrence = Occurrence::kFirst) const;

  /// The first item of the value; nothing if the key is absent or there is no such item.
  std::optional<std::string_view> Word(std::string_view key) const { return Scan(key).Word(); }
  std::optional<int> Int(std::string_view key) const { return Scan(key).Int(); }
  std::optional<double> Double(std::string_view key) const { return Scan(key).Double(); }

  /// A scanner over the value; over no text if the key is absent.
  Scanner Scan(std::string_view key, Occurrence occurrence = Occurrence::kFirst) const;

  /// The value cut at white space and commas; empty if the key is absent.
  std::vector<std::string> Items(std::string_view key,
                                 Occurrence occurrence = Occurrence::kFirst) const;

  /// A reader of the text after the first occurrence of `key`, for keys that come in groups.
  std::optional<KeyValueReader> After(std::string_view key) const;

 private:
  std::string_view text_;
  KeyValueDialect dialect_;
};

/// Reads the lines up to and including the first that holds a "}"; nothing if there is none.
std::optional<std::string_view> ReadBraceBlock(Scanner& scanner);

}  // namespace brumo
