/*
 * Reads the section `[soil_table]` into a `SoilTable`, entry by entry. The first line of an entry
 * decides its form: a plain line gives the code, the name and up to four numbers, while a block
 * goes through `SoilBlockReader` and also fills a profile with values per soil layer. Many keys of
 * a block have a default; input that cannot be accepted ends the run with the text quoted. Entries
 * must agree in their number of layers, so each is compared with the one before.
 */
#include "tables/soil_table.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/files/key_value.h"

namespace brumo {
namespace {

constexpr std::string_view kBlockMethod = "MultipleHorizons";
constexpr int kMostSoilLayers = 1000;
constexpr double kSharePerPercent = 0.01;
constexpr double kMmPerHourInOneMPerSecond = 3600000;
constexpr double kLnOfLeastConductivity = -27.631;  // ln(1e-12)
constexpr double kGrainSizeTolerance = 0.0001;

/// Neither form of an entry takes a number that is not finite, such as `nan`, `inf` or `1e999`:
/// the soil would be read with a hole in it, or a block would take it as no number and so as 0.
bool IsRefused(const std::optional<double>& number) { return number && !std::isfinite(*number); }

/// The next word, if the whole of it is a number: "3OO" is not read as 3.
template <typename Number>
std::optional<Number> WholeWord(Scanner& values) {
  const std::optional<std::string_view> word = values.Word();
  if (!word) return std::nullopt;
  Scanner item(*word);
  std::optional<Number> number;
  if constexpr (std::is_integral_v<Number>) {
    number = item.Int();
  } else {
    number = item.AnyDouble();
  }
  return item.AtEnd() ? number : std::nullopt;
}

/// Values that are missing at the end of the line stay 0, and so does all of a blank line. A value
/// that is there must be a number from its first character to its last.
SoilTypeEntry ReadOneLine(DiagStream& diag, std::string_view line, int index) {
  SoilTypeEntry entry;
  entry.code = index;
  Scanner values(line);
  // Looks ahead with a second scanner, so the word itself stays unread.
  const auto is_missing = [&] { return Scanner(values.rest()).Word() == std::nullopt; };
  if (is_missing()) return entry;
  const std::optional<int> code = WholeWord<int>(values);
  if (!code) {
    diag.Fatal(ErrorCode::kTableEntry, "Soil table entry ", index, ": its code couldn't be read\n",
               Quoted(line), "\n");
  }
  entry.code = *code;
  entry.name = values.Word().value_or("");
  // The order is that of the columns. `3 loam 25 35` sets `FCap` and `mSB` and leaves the other
  // two at 0.
  for (double* value : {&entry.FCap, &entry.mSB, &entry.ksat_topmodel, &entry.suction}) {
    if (is_missing()) break;
    const std::optional<double> number = WholeWord<double>(values);
    if (!number || IsRefused(number)) {
      diag.Fatal(ErrorCode::kTableEntry, "Soil table code ", entry.code,
                 ": some values couldn't be read\n", Quoted(line), "\n");
    }
    *value = *number;
  }
  return entry;
}

class SoilBlockReader {
 public:
  SoilBlockReader(DiagStream& diag, std::string_view block, int index) : diag_(diag), keys_(block) {
    entry_.code = index;
  }

  // The order matters: the head cuts `keys_` down to the part from the brace on, the horizons set
  // the layer count that `PerLayer` needs, and the curves give the `thickness` and `Par_n` that
  // later defaults use. Entry and profile are moved out at the end, so a reader serves for one
  // block.
  SoilTypeEntry ReadBlock() {
    ReadHead();
    ReadHorizons();
    ReadRetentionCurves();
    if (keys_.Has("GrainSizeDist")) ReadGrainSizeDist();
    ReadOptionalKeys();
    ReadFrostKeys();
    entry_.FCap = Real("FCap", 25);
    entry_.mSB = Real("mSB", 35);
    entry_.ksat_topmodel = Real("ksat_topmodel", 1e-5);
    entry_.suction = Real("suction", 300);
    ReadShapeParameter();
    entry_.profile = std::move(profile_);
    return std::move(entry_);
  }

 private:
  [[noreturn]] void Fail() const {
    diag_.Fatal(ErrorCode::kTableEntry, "Soil table code ", entry_.code,
                ": some values couldn't be read\n", Quoted(keys_.text()));
  }

  /// The number that `values` starts with; nothing if it starts with a word that is no number.
  std::optional<double> Number(Scanner& values) const {
    const std::optional<double> number = values.AnyDouble();
    if (IsRefused(number)) Fail();
    return number;
  }

  /// A value that is no number counts as 0.
  double Real(std::string_view key, double absent) const {
    // A missing key and an unreadable value differ: without `FCap` the entry gets 25, with a word
    // in place of its number 0.
    if (!keys_.Has(key)) return absent;
    Scanner value = keys_.Scan(key);
    return Number(value).value_or(0);
  }

  /// One value per horizon, spread over its layers. The last value serves all further horizons.
  std::vector<double> PerLayer(std::string_view key) const {
    // With horizons of 2, 3 and 1 layers, the values 5 and 7 give 5, 5, 5, 7, 7, 7, 7: position 0
    // repeats layer 1, and the third horizon takes over the 7.
    Scanner values = keys_.Scan(key, Occurrence::kLast);
    if (Scanner first = values; !Number(first)) Fail();
    std::vector<double> list(1);
    double value = 0;
    for (const int layers : profile_.LayersPerHorizon) {
      value = Number(values).value_or(value);
      list.insert(list.end(), layers, value);
    }
    list[0] = list[1];
    return list;
  }
  std::vector<double> PerLayer(std::string_view key, double absent) const {
    return keys_.Has(key) ? PerLayer(key) : std::vector(profile_.SoilLayerCount + 1, absent);
  }

  void ReadHead() {
    const std::string_view block = keys_.text();
    if (!keys_.Has(kBlockMethod)) {
      diag_.Fatal(ErrorCode::kTableEntry, "soil table definition method unknown ", Quoted(block));
    }
    Scanner head(block);
    const std::optional<int> code = head.Int();
    entry_.code = code.value_or(entry_.code);
    entry_.name = head.Word().value_or("");
    if (!code || !keys_.Has("{")) Fail();
    // From here on the words of the head can't be taken for keys. The test for a brace comes
    // first, as `substr` throws when `find` has found none.
    keys_ = KeyValueReader(block.substr(block.find('{')));
  }

  void ReadHorizons() {
    for (const std::string& item : keys_.Items("layers", Occurrence::kLast)) {
      const int layers = Scanner(item).Int().value_or(-1);
      // Compares with what is left, so a huge number cannot overflow the sum: after 990 layers, 10
      // more pass and 11 do not.
      if (layers < 0 || layers > kMostSoilLayers - profile_.SoilLayerCount) Fail();
      profile_.LayersPerHorizon.push_back(layers);
      profile_.SoilLayerCount += layers;
    }
    // `PerLayer` reads position 1 of its lists, so there must be at least one layer.
    if (profile_.SoilLayerCount == 0) Fail();
  }

  void ReadRetentionCurves() {
    profile_.ksat = PerLayer("ksat");
    profile_.theta_sat = PerLayer("theta_sat");
    profile_.theta_res = PerLayer("theta_res");
    profile_.alpha = PerLayer("alpha");
    profile_.Par_n = PerLayer("Par_n");
    profile_.thickness = PerLayer("thickness");
  }

  /// Mualem's relation to `Par_n` unless the table gives it.
  void ReadShapeParameter() {
    if (keys_.Has("Par_m")) {
      profile_.Par_m = PerLayer("Par_m");
    } else {
      // A `Par_n` of 2 gives 0.5, and 0 gives 0 instead of a division by 0. Position 0 comes
      // along, so the lists stay equally long.
      for (const double n : profile_.Par_n) profile_.Par_m.push_back(n == 0 ? 0 : 1 - 1 / n);
    }
  }

  void ReadGrainSizeDist() {
    auto& fractions = profile_.GrainSizeDist;
    Scanner values = keys_.Scan("GrainSizeDist");
    // Missing fractions count as 0. They are shares, not percent: 40, 30, 20 and 10 would sum to
    // 100 and end the run.
    for (double& fraction : fractions) fraction = Number(values).value_or(0);

    const auto require = [&](bool holds, std::string_view rule) {
      if (holds) return;
      // `Fail` only says that values couldn't be read, so the broken rule is written first.
      diag_.Write(Level::kFatal, "Grainsize distribution: ", rule, "soil type: ", entry_.code, "\n",
                  Quoted(keys_.text()));
      Fail();
    };
    const double sum = std::accumulate(fractions.begin(), fractions.end(), 0.0);
    require(fractions[0] > 0, "fraction of sand must be > 0 \n");
    require(std::ranges::min(fractions) >= 0,
            "all grain size fractions must be >= 0 (sand must be >0)\n");
    require(std::abs(sum - 1) <= kGrainSizeTolerance,
            "sum of all fractions (sand, silt, clay, stones1..4) must be 1.0\n ");
  }

  void ReadOptionalKeys() {
    profile_.EvapMaxDepth = Real("EvapMaxDepth", profile_.thickness[1]);
    int number = 0;
    for (double& parameter : profile_.SU_PAR) parameter = Real(Printf("SU_PAR%.02d", number++), 0);
    profile_.Par_tau = PerLayer("Par_tau", 0.5);
    profile_.k_recession = PerLayer("k_recession", 1);
    // The table has mm/h, the profile m/s. The division covers the default too: 1000 mm/h becomes
    // about 0.000278 m/s.
    profile_.PMacroThresh = Real("PMacroThresh", 1000) / kMmPerHourInOneMPerSecond;
    profile_.MacroCapacity = Real("MacroCapacity", 0) / kMmPerHourInOneMPerSecond;
    profile_.CapacityRedu = Real("CapacityRedu", 1);
    profile_.MacroDepth = Real("MacroDepth", 1);
    profile_.maxratio = Real("maxratio", 1000);
  }

  void ReadFrostKeys() {
    profile_.DryHeatCapacity = PerLayer("DryHeatCapacity", -1);
    profile_.DryDensity = PerLayer("DryDensity", -1);
    profile_.DryThermalConduct = PerLayer("DryThermalConduct", -1);
    if (!keys_.Has("KMinFrozenSoil")) return;
    const double least = Real("KMinFrozenSoil", 0);
    profile_.KMinFrozenSoil = least;
    // The logarithm of 0 is not finite and that of a negative number is undefined, so both get the
    // fixed lower bound.
    profile_.LnKMinFrozenSoil = least > 0 ? std::log(least) : kLnOfLeastConductivity;
  }

  DiagStream& diag_;
  KeyValueReader keys_;
  SoilTypeEntry entry_;
  SoilProfile profile_;
};

SoilTypeEntry ReadEntry(TableSection& section, int index) {
  const std::string_view line = section.PeekLine();
  // Any of the three words makes a block, so a one-line soil must not have `method` in its name.
  const bool is_block =
      Contains(line, kBlockMethod) || Contains(line, "method") || Contains(line, "{");
  SoilTypeEntry entry =
      is_block ? SoilBlockReader(section.diag(), section.ReadBlock(), index).ReadBlock()
               : ReadOneLine(section.diag(), section.ReadLine(), index);
  // An `mSB` of 35 and an `FCap` of 25 give 0.1.
  entry.PoreFractionAboveFCap = (entry.mSB - entry.FCap) * kSharePerPercent;
  return entry;
}

void RequireEqualLayerCounts(DiagStream& diag, const SoilTypeEntry& entry,
                             const SoilTypeEntry& previous) {
  // A one-line entry has 0 layers and a block at least 1, so a table cannot mix the two forms.
  if (entry.profile.SoilLayerCount == previous.profile.SoilLayerCount) return;
  diag.Fatal(ErrorCode::kSoilLayerCount,
             "the numbers of soil layers has to be equal for all soil types\n(here: soil type ",
             entry.code, ": ", entry.profile.SoilLayerCount, " layers, but soil type ",
             previous.code, ": ", previous.profile.SoilLayerCount, " layers)\n\n");
}

}  // namespace

SoilTable ReadSoilTable(const modelobject& module) {
  TableSection section(module.FindSection("[soil_table]"));
  SoilTable table;
  for (int index = 1; index <= section.count(); ++index) {
    table.Add(ReadEntry(section, index));
    // Comparing neighbours is enough: if each equals the one before, all are equal.
    if (index > 1) RequireEqualLayerCounts(section.diag(), table[index], table[index - 1]);
  }
  return table;
}

}  // namespace brumo
