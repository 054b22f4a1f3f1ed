/*
 * Builds the land-use table by looking at the first line of each entry to choose its reader, and
 * derives the balance days from the finished table.
 */
#include "tables/landuse_table.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "tables/landuse_reader.h"

namespace brumo {
namespace {

// A first line without "method", a brace or a known method name gives nothing, and the entry is
// then read as a single line.
std::optional<LanduseMethod> BlockMethodOf(std::string_view line) {
  constexpr std::pair<std::string_view, LanduseMethod> kMethods[] = {
      {"VariableDayCount", LanduseMethod::kVariableDayCount},
      {"DynamicPhenology_1", LanduseMethod::kDynamicPhenology1},
      {"DynamicPhenology_2", LanduseMethod::kDynamicPhenology2},
      {"DynamicPhenology_3", LanduseMethod::kDynamicPhenology3},
      {"DynamicPhenology_4", LanduseMethod::kDynamicPhenology4}};
  if (!Contains(line, "method") || !Contains(line, "{")) return std::nullopt;
  for (const auto& [word, method] : kMethods) {
    if (Contains(line, word)) return method;
  }
  return std::nullopt;
}

int FirstPositive(const LanduseTable& table, int LanduseEntry::*day, int otherwise) {
  // The member pointer is the projection, so the lambda sees the day itself. A one-line entry
  // keeps its initial reset day 1 and write day 0: it settles the reset day if no earlier entry
  // has, but leaves the write day to others.
  const auto found = std::ranges::find_if(
      table, [](int value) { return value > 0; }, day);
  return found == table.end() ? otherwise : (*found).*day;
}

}  // namespace

LanduseTable ReadLanduseTable(const modelobject& module) {
  TableSection section(module.FindSection("[landuse_table]"));
  LanduseTable table;
  for (int index = 1; index <= section.count(); ++index) {
    const std::optional<LanduseMethod> method = BlockMethodOf(section.PeekLine());
    table.Add(method ? ReadLanduseBlock(section, index, *method) : ReadLanduseLine(section, index));
  }
  return table;
}

BalanceDays BalanceDaysOf(const LanduseTable& table) {
  const BalanceDays defaults;
  return {
      .reset = FirstPositive(table, &LanduseEntry::JDVegetationResetForBalance, defaults.reset),
      .write = FirstPositive(table, &LanduseEntry::JDVegetationWriteForBalance, defaults.write)};
}

}  // namespace brumo
