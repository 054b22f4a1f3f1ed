/*
 * Turns one entry of the land-use table into a `LanduseEntry`, read either from a single line or
 * from a block of keys in braces. Both readers share a base that holds the text, the entry being
 * filled and the way to fail, so a required value that cannot be read ends the run with a message
 * quoting the text. The block form has to read `JulDays` before its lists, because the number of
 * days sets how many values they need. A reader serves for one entry, which is moved out of it at
 * the end.
 */
#include "tables/landuse_reader.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/files/key_value.h"

namespace brumo {
namespace {

constexpr int kMostFixPoints = 1000;
constexpr int kLargestDay = 100000;            // far beyond any sense, but safe to calculate with
constexpr double kDefaultRsInterception = 20;  // s/m
constexpr double kDefaultRsEvaporation = 200;  // s/m

/// Fills an entry from its text, and fails in the entry's name.
class EntryReader {
 protected:
  EntryReader(DiagStream& diag, std::string_view text, int index) : diag_(diag), text_(text) {
    entry_.code = index;
  }

  [[noreturn]] void Fail() const {
    diag_.Fatal(ErrorCode::kTableEntry, "landuse table code ", entry_.code,
                ": some values couldn't be read\n", Quoted(text_));
  }
  [[noreturn]] void FailBecause(const auto&... reason) const {
    diag_.Write(Level::kFatal, reason...);
    Fail();
  }
  // Unwraps a value or fails for the whole entry. `Fail` does not return, so the dereference is
  // reached only with a value present.
  template <typename Value>
  Value Required(std::optional<Value> value) const {
    if (!value) Fail();
    return *std::move(value);
  }

  void ReadCodeAndName(Scanner& words) {
    entry_.code = Required(words.Int());
    entry_.name = Required(words.Word());
  }
  std::vector<double> ReadList(Scanner& values, int count) const {
    return Required(ReadBlockDoubleList(values, count));
  }
  /// Position 0 gets the last day, moved into the year before.
  std::vector<int> ReadDays(Scanner& values, int count) const {
    std::vector<int> days(count + 1);
    for (int position = 1; position <= count; ++position) {
      days[position] = Required(values.Int());
      // Negative days pass, since a dynamic land use marks the start of its season with one.
      if (days[position] < -kLargestDay || days[position] > kLargestDay) Fail();
    }
    // With the days 100, 150, 250 and 300, position 0 becomes 300 - 366 = -66, which gives a day
    // in January a fix point on either side. A list without days ends up as the single element
    // -366.
    days.front() = days.back() - kFixPointYear;
    return days;
  }

  DiagStream& diag_;
  std::string_view text_;  // as failures quote it
  LanduseEntry entry_;
};

// Reads the short form, in which the order alone tells the values apart: code, name, albedo,
// twelve monthly resistances, four days, then four values each for `LAI`, `Z0`, `VCF` and
// `RootDepth`.
class OneLineReader : EntryReader {
 public:
  OneLineReader(TableSection& section, int index)
      : EntryReader(section.diag(), section.ReadLine(), index) {}

  LanduseEntry ReadOneLine() {
    constexpr int kFixPoints = 4;
    constexpr int kMonths = 12;
    Scanner values(text_);
    ReadCodeAndName(values);
    entry_.FixPointCount = kFixPoints;
    // One value fills position 0 and the four fix points, so the albedo is constant over the year.
    entry_.Albedo.assign(kFixPoints + 1, Required(values.Double()));
    entry_.rsc = ReadList(values, kMonths);
    // January has to be appended before `rs_evaporation` copies this list and `rs_interception`
    // takes its size, so that the three resistances have the same positions.
    entry_.rsc.push_back(entry_.rsc[1]);
    entry_.JulDays = ReadDays(values, kFixPoints);
    for (auto* list : {&entry_.LAI, &entry_.Z0, &entry_.VCF, &entry_.RootDepth}) {
      *list = ReadList(values, kFixPoints);
    }

    entry_.rs_evaporation = entry_.rsc;
    entry_.rs_interception.assign(entry_.rsc.size(), kDefaultRsInterception);
    // Higher up, spring comes later and autumn earlier.
    entry_.AltDep = {-0.025, 0.025, 0.025, -0.025, -0.025};
    entry_.TReduWet = 0.95;
    return std::move(entry_);
  }
};

// Reads the long form. The base takes the whole block first; `keys_` then covers it from the brace
// on, which leaves the code and name outside the keys. The text must contain a brace, and
// `BlockMethodOf` picks this form only for a line that has one.
class BlockReader : EntryReader {
 public:
  BlockReader(TableSection& section, int index)
      : EntryReader(section.diag(), section.ReadBlock(), index),
        section_(section.reader()),
        keys_(text_.substr(text_.find('{'))) {}

  LanduseEntry ReadBlock(LanduseMethod method) {
    entry_.method = method;
    entry_.DefaultPhenoStart = kUndetermined;
    // The scanner gets the whole block, to find the code and name in front of the brace, while
    // later failures quote only the text of the keys.
    Scanner head(std::exchange(text_, keys_.text()));
    ReadCodeAndName(head);
    ReadScalars();
    // Has to precede the forcing keys, which search the days for a negative one, and the lists,
    // which take their length from `FixPointCount`.
    ReadJulDays();
    if (entry_.IsDynamic()) ReadForcingKeys();
    if (method == LanduseMethod::kDynamicPhenology2) ReadChillingUnitKeys();
    if (method == LanduseMethod::kDynamicPhenology4) ReadChillingDayKeys();
    ReadLists();
    ReadSoilTillage();
    ReadSurfaceKeys();
    entry_.n_factor = List("n-factor", -1);
    return std::move(entry_);
  }

 private:
  // A value that does not start with a number counts as 0; one that is not finite is refused.
  double Real(std::string_view key, double absent) const {
    return Required(ReadBlockDouble(keys_, key, absent));
  }
  // A key left out and a key without a readable number differ: `JDVegetationResetForBalance`
  // becomes -1 in the first case and 0 in the second. `BalanceDaysOf` passes over both.
  int Integer(std::string_view key, int absent) const {
    return keys_.Has(key) ? keys_.Int(key).value_or(0) : absent;
  }
  // Without a default, the key is compulsory.
  double Real(std::string_view key) const {
    if (!keys_.Has(key)) Fail();
    return Real(key, 0);
  }

  std::vector<double> ListOfSize(std::string_view key, int count) const {
    Scanner values = keys_.Scan(key);
    return ReadList(values, count);
  }
  std::vector<double> List(std::string_view key) const {
    return ListOfSize(key, entry_.FixPointCount);
  }
  // The substitute has `FixPointCount` + 1 elements, so position 0 is filled as well.
  std::vector<double> List(std::string_view key, double absent) const {
    return keys_.Has(key) ? List(key) : std::vector<double>(entry_.FixPointCount + 1, absent);
  }
  // Takes as many days as the key has items. `JulDays` can therefore define the number of fix
  // points, and `SoilTillage` need not match it.
  std::vector<int> Days(std::string_view key) const {
    Scanner values = keys_.Scan(key);
    return ReadDays(values, static_cast<int>(keys_.Items(key).size()));
  }

  void RequirePhenologyKey(std::string_view key) const {
    if (!keys_.Has(key))
      FailBecause("parameter \"", key, "\" not found for land use ", entry_.code);
  }
  double PhenologyReal(std::string_view key) const {
    RequirePhenologyKey(key);
    return Real(key, 0);
  }
  int PhenologyInteger(std::string_view key) const {
    RequirePhenologyKey(key);
    return Integer(key, 0);
  }
  // A missing key is no failure here, but the log names the default that replaces it, such as -3.4
  // for `DP2_Offset_1`.
  double PhenologyReal(std::string_view key, double absent) const {
    if (!keys_.Has(key)) {
      diag_.Info("parameter \"", key, "\" not found for land use ", entry_.code,
                 "; Using default of ", absent);
    }
    return Real(key, absent);
  }

  void ReadScalars() {
    entry_.RootDist = Real("RootDist");
    entry_.TReduWet = Real("TReduWet");
    // Without the key the mask keeps its initial 0xff, so all eight parameters come from the
    // table.
    if (const auto digits = keys_.Value("useInternalParameters")) ReadMask(*digits);
    entry_.LimitReduWet = Real("LimitReduWet", 0);
    entry_.HReduDry = Real("HReduDry");
    entry_.StartVegetationPeriodForBalance = Integer("StartVegetationPeriodForBalance", 0);
    entry_.StopVegetationPeriodForBalance = Integer("StopVegetationPeriodForBalance", 0);
    entry_.JDVegetationResetForBalance = Integer("JDVegetationResetForBalance", -1);
    entry_.JDVegetationWriteForBalance = Integer("JDVegetationWriteForBalance", -1);
    entry_.IntercepCap = Real("IntercepCap", -1);
    entry_.StressFactorDynPhen = Real("StressFactorDynPhen", 0);
  }

  // Goes from the left, with the first digit for `kZ0` (0x80) and the eighth for `kAlbedo` (0x01):
  // "11000000" gives 0x80 + 0x40 = 0xc0. Text before the first 0 or 1 is skipped, but any
  // character after it uses up a bit. Missing digits leave their bits at 0, and a ninth has no
  // effect, because `bit` has been shifted down to 0.
  void ReadMask(std::string_view digits) {
    const std::size_t first = digits.find_first_of("01");
    if (first == std::string_view::npos) Fail();
    entry_.InternalParameterMask = 0;
    int bit = static_cast<int>(LanduseParameter::kZ0);
    for (const char digit : digits.substr(first)) {
      if (digit == '1') entry_.InternalParameterMask |= bit;
      bit >>= 1;
    }
  }

  void ReadJulDays() {
    if (!keys_.Has("JulDays")) Fail();
    entry_.JulDays = Days("JulDays");
    // Position 0 is no fix point of its own, so an empty list counts as 0 and is refused below.
    entry_.FixPointCount = static_cast<int>(entry_.JulDays.size()) - 1;
    if (entry_.FixPointCount < 1 || entry_.FixPointCount > kMostFixPoints) {
      section_.Refuse(ErrorCode::kTableEntry, "JulDays of land use ", entry_.code,
                      " must have 1 to ", kMostFixPoints, " days");
    }
    // With 1 as the first day and 366 as the last, position 0 becomes 366 - 366 = 0, so the fix
    // points cover the year without a gap.
    if (entry_.method == LanduseMethod::kDynamicPhenology3) {
      RequireSampleDay("first", entry_.JulDays[1], 1);
      RequireSampleDay("last", entry_.JulDays.back(), kFixPointYear);
    }
  }

  void RequireSampleDay(std::string_view which, int day, int expected) const {
    if (day == expected) return;
    FailBecause("Error in Landuse Table (Code: ", entry_.code,
                "): for Method DynamicPhenology_3 the ", which, " sample day (JulDay) must be ",
                expected, " and not ", day);
  }

  void ReadForcingKeys() {
    PhenologyParameters& phenology = entry_.phenology;
    // DynamicPhenology_3 has a threshold for every fix point instead, so it needs no "F*" and its
    // `DynamicFixPoint` stays -1.
    if (entry_.HasSeasonStart()) {
      phenology.FStar = PhenologyReal("F*");
      // The last fix point cannot be the dynamic one, which needs a successor.
      const auto first = entry_.JulDays.begin();
      const auto last = entry_.JulDays.end() - 1;
      // The first negative day marks the fix point that the season's start sets. The search skips
      // position 0, which is negative whenever the last day is below 366. For the days 1, -1, 200
      // and 366 the result is 2. If none is found, `find_if` returns `last`, and the entry has no
      // dynamic fix point.
      const auto dynamic = std::find_if(first + 1, last, [](int day) { return day < 0; });
      if (dynamic != last) entry_.DynamicFixPoint = static_cast<int>(dynamic - first);
    }
    phenology.DP1_t1_dorm = PhenologyInteger("DP1_t1_dorm");
    phenology.DP1_T_Bf = PhenologyReal("DP1_T_Bf");
    phenology.JDReset_TStart = PhenologyInteger("JDReset_TStart");
    phenology.maxStartJDforDP1 = PhenologyInteger("maxStartJDforDP1");
  }

  void ReadChillingUnitKeys() {
    PhenologyParameters& phenology = entry_.phenology;
    phenology.DP2_t0_dorm = PhenologyInteger("DP2_t0_dorm");
    phenology.DP2_t1_dorm = PhenologyInteger("DP2_t1_dorm");
    phenology.DP2_T_Bf = PhenologyReal("DP2_T_Bf");
    phenology.DP2_T_Bc = PhenologyReal("DP2_T_Bc");
    phenology.DP2_Par_a = PhenologyReal("DP2_Par_a");
    phenology.DP2_Par_b = PhenologyReal("DP2_Par_b");
    phenology.DP2_Offset_1 = PhenologyReal("DP2_Offset_1", -3.4);
    phenology.DP2_Offset_2 = PhenologyReal("DP2_Offset_2", 12);
  }

  void ReadChillingDayKeys() {
    PhenologyParameters& phenology = entry_.phenology;
    phenology.DP4_t0_dorm = PhenologyInteger("DP4_t0_dorm");
    phenology.DP4_t1_dorm = PhenologyInteger("DP4_t1_dorm");
    phenology.DP4_T0 = PhenologyReal("DP4_T0");
    phenology.DP4_T1 = PhenologyReal("DP4_T1");
    phenology.DP4_Par_a = PhenologyReal("DP4_Par_a");
    phenology.DP4_Par_b = PhenologyReal("DP4_Par_b");
    phenology.DP4_T_xylstop = PhenologyReal("DP4_T_xylstop");
    phenology.DP4_t_xs1 = PhenologyInteger("DP4_t_xs1");
    phenology.DP4_SPSLF = PhenologyInteger("DP4_SPSLF");
  }

  void ReadLists() {
    if (entry_.method == LanduseMethod::kDynamicPhenology3) {
      entry_.ForcingThreshold = List("ForcingThreshold");
    }
    entry_.Albedo = List("Albedo");
    entry_.rsc = List("rsc");
    entry_.LAI = List("LAI");
    entry_.Z0 = List("Z0");
    entry_.VCF = List("VCF");
    entry_.RootDepth = List("RootDepth");
    entry_.AltDep = List("AltDep");
    entry_.rs_interception = List("rs_interception", kDefaultRsInterception);
    entry_.rs_evaporation = List("rs_evaporation", kDefaultRsEvaporation);
  }

  void ReadSoilTillage() {
    entry_.tillage.SoilTillage = Days("SoilTillage");
    const std::string_view word = keys_.Value("SR_cultivation").value_or("other");
    // A missing key counts as "other", so only a word that is present but unknown fails.
    // "nonconserving" has to be tested before "conserving", which it contains.
    if (Contains(word, "other")) {
      entry_.tillage.SR_cultivation = Cultivation::kOther;
    } else if (Contains(word, "nonconserving")) {
      entry_.tillage.SR_cultivation = Cultivation::kNonconserving;
    } else if (Contains(word, "conserving")) {
      entry_.tillage.SR_cultivation = Cultivation::kConserving;
    } else {
      FailBecause("no valid value for parameter \"SR_cultivation\" for land use ", entry_.code);
    }
  }

  void ReadSurfaceKeys() {
    // These lists have three values whatever the number of fix points; the default starts with a 0
    // for the unused position 0.
    const auto coefficients = [&](std::string_view key) {
      return keys_.Has(key) ? ListOfSize(key, 3) : std::vector{0.0, 0.0198, 0.712, 0.142};
    };
    TillageParameters& tillage = entry_.tillage;
    tillage.SR_CropDistX = Real("SR_CropDistX", 0.3);
    tillage.SR_CropDistY = Real("SR_CropDistY", 0.3);
    tillage.SR_K_ST = Real("SR_K_ST", 10);
    tillage.SR_C_WR = Real("SR_C_WR", 1.5);
    tillage.SR_rough_coeff1 = coefficients("SR_rough_coeff1");
    tillage.SR_rough_coeff2 = coefficients("SR_rough_coeff2");
    tillage.SR_StemDiameter = List("SR_StemDiameter", 0.01);
    tillage.SR_ResidCovrg = List("SR_ResidCovrg", 0.01);
  }

  const SectionReader& section_;
  KeyValueReader keys_;
};

}  // namespace

LanduseEntry ReadLanduseLine(TableSection& section, int index) {
  return OneLineReader(section, index).ReadOneLine();
}

// Building the reader already takes the block from the section; `ReadBlock` then only interprets
// it.
LanduseEntry ReadLanduseBlock(TableSection& section, int index, LanduseMethod method) {
  return BlockReader(section, index).ReadBlock(method);
}

}  // namespace brumo
