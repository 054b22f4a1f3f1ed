/*
 * Reads the entry count and then the lines or brace blocks of a table's section, and refuses a
 * section with too few entries or an unclosed block. Lookahead works on copies of the scanner, so
 * the section's own position moves only when a line or a checked block is taken.
 */
#include "tables/table.h"

#include <cmath>

namespace brumo {
namespace {

bool AtSectionEnd(Scanner ahead) {
  const std::optional<std::string_view> word = ahead.Word();
  return !word || (word->starts_with('[') && word->ends_with(']'));
}

bool RunsIntoNextSection(std::string_view block) {
  // A block without its closing brace could run on to a "}" in a later section. A line that begins
  // with a bracketed word gives this away.
  for (Scanner lines(block); !lines.AtEnd(); lines.RestOfLine()) {
    if (AtSectionEnd(lines)) return true;
  }
  return false;
}

}  // namespace

TableSection::TableSection(SectionReader section) : section_(std::move(section)) {
  const std::optional<int> count = section_.scanner().Int();
  ReadLine();
  if (!count || *count < 0) {
    section_.Refuse(ErrorCode::kControlFile, "expected the number of entries, 0 or more");
  }
  count_ = *count;
}

std::string_view TableSection::PeekLine() {
  Scanner ahead = section_.scanner();
  if (AtSectionEnd(ahead)) {
    section_.Refuse(ErrorCode::kControlFile, "the section ends here, but should have ", count_,
                    " entries");
  }
  return ahead.RestOfLine();
}

std::string_view TableSection::ReadBlock() {
  Scanner ahead = section_.scanner();
  const std::optional<std::string_view> block = ReadBraceBlock(ahead);
  if (!block || RunsIntoNextSection(*block)) {
    ReadLine();
    section_.Refuse(ErrorCode::kControlFile, "the block that starts here has no closing }");
  }
  section_.scanner() = ahead;
  return *block;
}

std::optional<double> ReadBlockDouble(const KeyValueReader& keys, std::string_view key,
                                      double absent) {
  if (!keys.Has(key)) return absent;
  const std::optional<double> value = keys.Scan(key).AnyDouble();
  if (value && !std::isfinite(*value)) return std::nullopt;
  return value.value_or(0);
}

std::optional<std::vector<double>> ReadBlockDoubleList(Scanner& values, int count) {
  std::vector<double> list(count + 1);
  for (int position = 1; position <= count; ++position) {
    const std::optional<double> value = values.Double();
    if (!value) return std::nullopt;
    list[position] = *value;
  }
  // A `count` of 3 with the numbers 5 6 7 gives {7, 5, 6, 7}; a `count` of 0 gives a single 0.
  list.front() = list.back();
  return list;
}

}  // namespace brumo
