/*
 * Finds values by plain text search, with no parsing of the block beforehand. `Scan` and `Items`
 * build on `Value` and treat an absent key as an empty value. Returned views and scanners point
 * into the caller's text, which must outlive them.
 */
#include "core/files/key_value.h"

#include "core/base/text.h"

namespace brumo {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

}  // namespace

bool KeyValueReader::Has(std::string_view key) const { return Contains(text_, key); }

std::optional<std::string_view> KeyValueReader::Value(std::string_view key,
                                                      Occurrence occurrence) const {
  const std::size_t found = occurrence == Occurrence::kFirst ? text_.find(key) : text_.rfind(key);
  if (found == kNone) return std::nullopt;
  const std::string_view statement = text_.substr(found);
  const std::size_t equals = statement.find('=');
  const std::size_t start = equals == kNone ? 0 : equals + 1;
  const std::size_t end = dialect_.semicolon_ends_value ? statement.find(';') : kNone;
  // In "a = 1; b = 2;" the key "a" gives " 1". A semicolon before the "=" does not end the value,
  // which then runs to the end of the text.
  return statement.substr(start, end < start ? kNone : end - start);
}

Scanner KeyValueReader::Scan(std::string_view key, Occurrence occurrence) const {
  return Scanner(Value(key, occurrence).value_or(""));
}

std::vector<std::string> KeyValueReader::Items(std::string_view key, Occurrence occurrence) const {
  // The semicolon is a separator too, for dialects in which it does not end the value.
  return SplitString(Value(key, occurrence).value_or(""), " \t\r\n;,");
}

std::optional<KeyValueReader> KeyValueReader::After(std::string_view key) const {
  const std::size_t found = text_.find(key);
  if (found == kNone) return std::nullopt;
  return KeyValueReader(text_.substr(found + key.size()), dialect_);
}

std::optional<std::string_view> ReadBraceBlock(Scanner& scanner) {
  const std::string_view text = scanner.rest();
  // Guarantees that the loop below ends, and leaves the scanner where it was if there is no brace.
  if (!Contains(text, "}")) return std::nullopt;
  while (!Contains(scanner.RestOfLine(), "}")) {
  }
  return text.substr(0, text.size() - scanner.rest().size());
}

}  // namespace brumo
