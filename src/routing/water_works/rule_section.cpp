/*
 * Reads an operating rule from its section of the control file, line by line in a fixed order. The
 * first line gives the number of rows and makes one column per season, the rows then add a point
 * to each column, and the optional lines set one value per column.
 */
#include "routing/water_works/rule_section.h"

#include <algorithm>
#include <type_traits>

namespace brumo {
namespace {

constexpr int kNotSet = -1;

SectionReader FindRuleSection(const modelobject& module, std::string_view header) {
  std::optional<SectionReader> section = module.FindOptionalSection(header);
  if (!section) {
    module.diag().Fatal(ErrorCode::kRuleSection, "section ", header, " not found in control file");
  }
  return *std::move(section);
}

std::string_view NextLine(SectionReader& section) {
  const std::optional<std::string_view> line = section.scanner().Line();
  if (!line) {
    section.Refuse(ErrorCode::kUnexpected,
                   "the control file ends within the rule; its optional lines may be empty, but "
                   "must be there");
  }
  return *line;
}

/// Makes the columns and returns the number of rows.
int ReadSeasons(SectionReader& section, RuleTable& table) {
  Scanner line(NextLine(section));
  // A line without a leading number counts as 0 rows and is refused below.
  const std::optional<int> rows = WholeNumber(line.Double().value_or(0));
  while (const std::optional<double> day = line.Double()) {
    table.columns.push_back({.last_day = Truncate(*day)});
  }
  // A word left over here is what ended the reading of days, so it was not a number.
  if (rows.value_or(0) < 1 || line.Word()) {
    section.Refuse(ErrorCode::kControlFile,
                   "expected the number of rows, at least 1, and the last day of each season");
  }
  // A rule without seasons gets one column, which `ColumnFor` falls back to on any day.
  if (table.columns.empty()) table.columns.emplace_back();
  return *rows;
}

void ReadRow(SectionReader& section, RuleTable& table) {
  Scanner line(NextLine(section));
  const std::optional<double> key = line.Double();
  for (RuleColumn& column : table.columns) {
    const std::optional<double> value = line.Double();
    if (!key || !value) {
      section.Refuse(ErrorCode::kControlFile, "expected a key and ", table.columns.size(),
                     " value(s), all numbers");
    }
    // `Lookup` does a binary search and needs sorted keys. Equal keys pass and make a jump in the
    // rule.
    if (!column.points.empty() && *key < column.points.back().key) {
      section.Refuse(ErrorCode::kControlFile, "the key ", *key, " is below the one before it");
    }
    // With two seasons, the row "1000 0.5 0.8" adds (1000, 0.5) to the first column and (1000,
    // 0.8) to the second.
    column.AddPoint(*key, *value);
  }
}

/// Takes one line whatever it holds. With `keyword` in it, it has a value for every column.
template <typename Value>
void ReadOptionalLine(SectionReader& section, std::string_view keyword, RuleTable& table,
                      std::optional<Value> RuleColumn::*member) {
  // The line is used up even without the keyword, so leaving one out would shift those after it.
  const std::string_view line = NextLine(section);
  if (!Contains(line, keyword)) return;
  Scanner values(Contains(line, "=") ? line.substr(line.find('=') + 1) : "");
  for (RuleColumn& column : table.columns) {
    std::optional<Value>& value = column.*member;
    if constexpr (std::is_integral_v<Value>) {
      value = values.Int();
    } else {
      value = values.Double();
    }
    if (!value) {
      section.Refuse(ErrorCode::kControlFile, "expected \"=\" and ", table.columns.size(),
                     " number(s) after ", keyword);
    }
    // A -1 leaves the column without this setting: "WeekDays = 135 -1" restricts only the first of
    // two seasons.
    if (*value == kNotSet) value.reset();
  }
}

}  // namespace

RuleTable ReadRuleTable(const modelobject& module, RuleOwner owner, int number) {
  const bool of_abstraction = owner == RuleOwner::kAbstraction;
  SectionReader section = FindRuleSection(
      module,
      Concat("[abstraction_rule_", of_abstraction ? "abstraction_" : "reservoir_", number, "]"));
  RuleTable table;
  for (int left = ReadSeasons(section, table); left > 0; --left) ReadRow(section, table);
  // Only abstractions have this line; in a reservoir's section the weekdays follow the rows at
  // once.
  if (of_abstraction) ReadOptionalLine(section, "TargetCap", table, &RuleColumn::TargetCap);
  ReadOptionalLine(section, "WeekDays", table, &RuleColumn::WeekDays);
  ReadOptionalLine(section, "start_hour", table, &RuleColumn::start_hour);
  ReadOptionalLine(section, "stop_hour", table, &RuleColumn::stop_hour);
  return table;
}

}  // namespace brumo
