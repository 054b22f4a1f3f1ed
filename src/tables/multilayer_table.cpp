/*
 * Reads the optional section that stacks land uses in one cell, and checks entry by entry that the
 * stacks are equally high. An entry is a block with its layer codes or a single line that stands
 * for one empty layer. Unreadable blocks and unequal layer counts are fatal.
 */
#include "tables/multilayer_table.h"

#include <string_view>
#include <utility>

#include "core/files/key_value.h"

namespace brumo {
namespace {

constexpr std::string_view kLayersKey = "Landuse_Layers";

/// Only commas separate the codes; a piece that is no number is passed over.
std::vector<int> ReadLayerCodes(std::string_view value) {
  std::vector<int> codes;
  for (const std::string& piece : SplitString(value, ",;")) {
    if (const std::optional<int> code = Scanner(piece).Int()) codes.push_back(*code);
  }
  return codes;
}

[[noreturn]] void RefuseBlock(DiagStream& diag, int code, std::string_view block) {
  diag.Fatal(ErrorCode::kMultilayerEntry, "multilayer_landuse_table code ", code,
             ": some parameters couldn't be read\n", Quoted(block));
}

MultilayerLanduseEntry ReadBlock(DiagStream& diag, std::string_view block, int index) {
  Scanner head(block);
  // The code has to be scanned before the name, since both come from the same scanner.
  const std::optional<int> code = head.Int();
  const KeyValueReader keys(block);
  MultilayerLanduseEntry entry{.code = code.value_or(index),
                               .name = std::string(head.Word().value_or("")),
                               .LayerCodes = ReadLayerCodes(keys.Value(kLayersKey).value_or(""))};
  // Checked only once the entry exists, so that the message can name it by its index if the code
  // could not be read.
  if (!code || entry.LayerCodes.empty()) RefuseBlock(diag, entry.code, block);
  // A number that is not finite would otherwise count as 0, as a word does.
  const auto real = [&](std::string_view key, double absent) {
    const std::optional<double> value = ReadBlockDouble(keys, key, absent);
    if (!value) RefuseBlock(diag, entry.code, block);
    return *value;
  };
  // The initial values of the struct, 0.3 and 10, serve as defaults for absent keys.
  entry.k_extinct = real("k_extinct", entry.k_extinct);
  entry.LAI_scale = real("LAI_scale", entry.LAI_scale);
  return entry;
}

/// A line that starts no block makes an entry with one empty layer, which a later check refuses.
MultilayerLanduseEntry ReadEntry(TableSection& section, int index) {
  // The key has to stand on the block's first line, because the peek looks no further.
  if (Contains(section.PeekLine(), kLayersKey)) {
    return ReadBlock(section.diag(), section.ReadBlock(), index);
  }
  // The line must be consumed all the same, or the next entry would start with it again.
  section.ReadLine();
  return {.code = index, .name = "", .LayerCodes = {Truncate(kMissingValue)}};
}

void RequireEqualLayerCounts(DiagStream& diag, const MultilayerLanduseEntry& entry,
                             const MultilayerLanduseEntry& previous) {
  if (entry.LayerCount() == previous.LayerCount()) return;
  diag.Fatal(ErrorCode::kMultilayerCount,
             "\nThe numbers of landuse layers has to be equal for all multilayer-landuse types\n"
             "(here: multilayer-landuse type ",
             entry.code, ": ", entry.LayerCount(), " layers, but multilayer-landuse type ",
             previous.code, ": ", previous.LayerCount(), " layers)\n\n");
}

}  // namespace

std::optional<MultilayerLanduseTable> ReadMultilayerLanduseTable(const modelobject& module) {
  std::optional<SectionReader> found = module.FindOptionalSection("[multilayer_landuse]");
  if (!found) return std::nullopt;
  TableSection section(*std::move(found));
  MultilayerLanduseTable table;
  for (int index = 1; index <= section.count(); ++index) {
    table.Add(ReadEntry(section, index));
    // Comparing neighbours is enough: if each entry matches the one before, all are equal. The
    // first has none before it.
    if (index > 1) RequireEqualLayerCounts(section.diag(), table[index], table[index - 1]);
  }
  return table;
}

}  // namespace brumo
