#include "support/landuse_text.h"
#include "support/test_run.h"
#include "tables/parameter_tables.h"

namespace brumo {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One-line form: code, name, albedo, twelve monthly resistances and four days, then groups of four
// values, one per day, for leaf area, roughness length, coverage and root depth. The closing word
// is a remark.
constexpr const char* kMeadow =
    "3 grass 0.2 71 70 70 60 50 50 50 50 60 70 70 72 60 120 240 300 1 3 3 1.5 0.02 0.05 0.05 0.02 "
    "0.8 1 1 0.8 0.1 0.3 0.3 0.1 meadow\n";
// Enough for DynamicPhenology_1, but not for DynamicPhenology_4, which the refusal tests use to
// provoke a missing key.
constexpr const char* kForcingKeys =
    "F* = 100; DP1_t1_dorm = 60; DP1_T_Bf = 0; JDReset_TStart = 1; maxStartJDforDP1 = 150;";

// Describes two horizons, by default of 2 and 3 layers. Lists with a single number, such as
// theta_sat, apply to both. The given keys come before the fixed ones.
std::string SoilBlock(const std::string& keys, const std::string& layers = "2 3") {
  return Concat("5 clay { method = MultipleHorizons;\n", keys, "\nlayers = ", layers,
                "; ksat = 1e-5 2e-6; theta_sat = .4; theta_res = .1; alpha = 2; Par_n = 2 4;\n"
                "thickness = .2 .5; }\n");
}

struct Refusal {
  std::string section;  // without its header
  int code;
  // Matched as a substring, so a case names only the part of the output that matters to it.
  std::string message;
};

/// Each section is followed by another, into which no reader may run.
void ExpectRefusals(const std::string& header, const auto& read,
                    const std::vector<Refusal>& refusals) {
  for (const auto& [section, code, message] : refusals) {
    SCOPED_TRACE(section);
    // A new run per case keeps the console free of earlier messages, which could otherwise satisfy
    // the match.
    TestRun run;
    run.SetControlFile(Concat(header, "\n", section, "\n[next]\n1 a { }\n"));
    const modelobject module(run.context(), "defaults");
    EXPECT_EQ(FailureCode([&] { read(module); }), code);
    EXPECT_THAT(run.console(), HasSubstr(message));
  }
}

class TableReading : public ::testing::Test {
 protected:
  LanduseTable Landuse(const std::string& section) {
    run_.SetControlFile("[landuse_table]\n" + section);
    return ReadLanduseTable(module_);
  }

  // Must stay above module_, which is built from its context: members are initialised in the order
  // of their declaration.
  TestRun run_;
  modelobject module_{run_.context(), "defaults"};
};

TEST_F(TableReading, OneLineLanduseClosesItsListsAroundTheYear) {
  // Copied, not bound by reference into the table, which is a temporary and gone after this
  // statement. The index is the position counted from 1, not the land use code, which is 3 here.
  const LanduseEntry grass = Landuse(Concat("1 entry\n", kMeadow))[1];
  EXPECT_EQ(grass.GetLanduseCode(), 3);
  EXPECT_EQ(grass.GetLanduseName(), "grass");
  EXPECT_EQ(grass.GetIntercepCap(), -1);
  // December is put before January and January after December, so interpolation needs no special
  // case at the turn of the year. The days get only a front element, 300 - 366 = -66, with the
  // last value of each list beside it.
  EXPECT_THAT(grass.rsc, ElementsAre(72, 71, 70, 70, 60, 50, 50, 50, 50, 60, 70, 70, 72, 71));
  EXPECT_EQ(grass.rs_evaporation, grass.rsc);
  EXPECT_THAT(grass.rs_interception, Each(20));
  EXPECT_THAT(grass.JulDays, ElementsAre(-66, 60, 120, 240, 300));
  EXPECT_THAT(grass.LAI, ElementsAre(1.5, 1, 3, 3, 1.5));
  EXPECT_THAT(grass.Z0, ElementsAre(0.02, 0.02, 0.05, 0.05, 0.02));
  EXPECT_THAT(grass.RootDepth, ElementsAre(0.1, 0.1, 0.3, 0.3, 0.1));
}

TEST_F(TableReading, BlockKeysAreFoundAsPlainTextAndHaveDefaults) {
  const LanduseTable table = Landuse(
      "2\n" + LanduseBlock(7, "") +
      LanduseBlock(8,
                   "myLAI = 7 8\n 9 10; IntercepCap = none; useInternalParameters = x10110001;"
                   "SR_cultivation = nonconserving;"));
  EXPECT_THAT(table[1].LAI, ElementsAre(3, 1, 2, 3));
  EXPECT_THAT(table[1].rs_interception, Each(20));
  EXPECT_THAT(table[1].rs_evaporation, Each(200));
  EXPECT_EQ(table[1].InternalParameterMask, 255);
  EXPECT_EQ(table[1].GetIntercepCap(), -1);
  // The key is found inside myLAI as well. Three days need three values, so 7, 8 and 9 are read
  // across the line break and 10 is ignored; the front element repeats the 9.
  EXPECT_THAT(table[2].LAI, ElementsAre(9, 7, 8, 9));
  // A key that is present but holds no number gives 0, while an absent key gives -1.
  EXPECT_EQ(table[2].GetIntercepCap(), 0);
  // The digits are read as binary after the leading x is skipped: 10110001 is 128 + 32 + 16 + 1 =
  // 177. Without the key all eight bits are set, 255.
  EXPECT_EQ(table[2].InternalParameterMask, 177);
  EXPECT_EQ(table[2].tillage.SR_cultivation, Cultivation::kNonconserving);
}

TEST_F(TableReading, FirstNegativeDayButTheLastIsTheDynamicFixPoint) {
  const auto entry = [](const std::string& days) {
    return LanduseBlock(1, Concat(kForcingKeys, "JulDays = ", days, ";"), "DynamicPhenology_1");
  };
  const LanduseTable table = Landuse("2\n" + entry("10 -1 -1 250") + entry("10 20 30 -5"));
  // Position 2 is the second day given, as the list starts with the element carried over from the
  // year before. A negative last day does not count, which leaves -1 in the other entry.
  EXPECT_EQ(table[1].DynamicFixPoint, 2);
  EXPECT_EQ(table[2].DynamicFixPoint, -1);
}

TEST_F(TableReading, FirstEntryWithABalanceDaySetsItForAll) {
  const std::string block =
      LanduseBlock(7, "JDVegetationResetForBalance = 100; JDVegetationWriteForBalance = 300;");
  const auto days_of = [&](const std::string& section) {
    const BalanceDays days = BalanceDaysOf(Landuse(section));
    return std::pair(days.reset, days.write);
  };
  EXPECT_EQ(days_of("0\n"), std::pair(1, 365));
  EXPECT_EQ(days_of("2\n" + LanduseBlock(1, "") + block), std::pair(100, 300));
  // The two days are settled separately: with the one-line entry in front the reset day is 1,
  // while the write day still comes from the block behind it.
  EXPECT_EQ(days_of("2\n" + (kMeadow + block)), std::pair(1, 300));
}

TEST(TableRefusals, Landuse) {
  const std::string kUnreadable = "landuse table code 7: some values couldn't be read\n";
  // Covers the count, the extent of entries and their values. A huge count must stop at the end of
  // the section, and an empty line takes the place of an entry instead of being skipped. An
  // unclosed block is reported at the line where it starts. Decimal commas and the smallest int as
  // a day are refused as unreadable.
  ExpectRefusals(
      "[landuse_table]", ReadLanduseTable,
      {{"-1\n", 17, "[landuse_table] (test.ctl, line 2): expected the number of entries"},
       {"many\n", 17, "expected the number of entries"},
       {Concat("2000000000\n", kMeadow), 17, "line 3): the section ends here"},
       {"1\n7 a { method = VariableDayCount;\nLAI = 1;", 17, "line 3): the block that starts here"},
       {Concat("2\n\n", kMeadow), 29, "landuse table code 1: some"},
       {"1\n7 grass 0.2 70\n", 29, kUnreadable + "7 grass 0.2 70"},
       {"1\n7 a { method = Other; }", 29, kUnreadable},
       {"1\n7 a { method = VariableDayCount; RootDist = 1; }", 29, kUnreadable + "{ method"},
       {"1\n" + LanduseBlock(7, "JulDays = ;"), 29, "line 8): JulDays of land use 7 must have"},
       {"1\n" + LanduseBlock(7, "JulDays = -2147483648;"), 29, kUnreadable},
       {"1\n" + LanduseBlock(7, "LAI = 1 2;"), 29, kUnreadable},
       {"1\n" + LanduseBlock(7, "LAI = 1,5 2,5 3,5;"), 29, kUnreadable},
       {"1\n" + LanduseBlock(7, "useInternalParameters = x;"), 29, kUnreadable},
       {"1\n" + LanduseBlock(7, "SR_cultivation = x;"), 29, "no valid value for parameter"},
       {"1\n" + LanduseBlock(7, kForcingKeys, "DynamicPhenology_4"), 29,
        "parameter \"DP4_t0_dorm\" not found for land use 7\n" + kUnreadable},
       {"1\n" + LanduseBlock(7, "JulDays = 2 366;", "DynamicPhenology_3"), 29,
        "the first sample day (JulDay) must be 1 and not 2"},
       {"1\n" + LanduseBlock(7, "JulDays = 1 365;", "DynamicPhenology_3"), 29,
        "the last sample day (JulDay) must be 366 and not 365"}});
}

TEST_F(TableReading, MultilayerCodesAreSeparatedByCommasOnly) {
  run_.SetControlFile(
      "[multilayer_landuse]\n2\n"
      "5 orchard { Landuse_Layers = 21, x, 3;\n k_extinct = 0.5; }\n"
      "6 wood { Landuse_Layers = 1 2, -9999; LAI_scale = 20; }\n");
  const MultilayerLanduseTable table = ReadMultilayerLanduseTable(module_).value();
  // Each part between commas yields at most one code: x yields none, and of "1 2" only the 1 is
  // kept. The -9999 stays, as it holds the place of a layer.
  EXPECT_THAT(table[1].LayerCodes, ElementsAre(21, 3));
  EXPECT_THAT(table[2].LayerCodes, ElementsAre(1, -9999));
  EXPECT_EQ(std::pair(table[1].k_extinct, table[1].LAI_scale), std::pair(0.5, 10.0));
  EXPECT_EQ(std::pair(table[2].k_extinct, table[2].LAI_scale), std::pair(0.3, 20.0));
}

TEST(TableRefusals, Multilayer) {
  const std::string kTwoLayers = "5 a { Landuse_Layers = 1, 2; }\n";
  // All types must have the same number of layers, so the second type is measured against the
  // first. A remark line is taken for an entry and fails the same comparison.
  ExpectRefusals("[multilayer_landuse]", ReadMultilayerLanduseTable,
                 {{"2\n" + kTwoLayers + "6 b { Landuse_Layers = 1, 2, 3; }", 111,
                   "type 6: 3 layers, but multilayer-landuse type 5: 2 layers"},
                  {"2\na remark\n" + kTwoLayers, 111, "type 1: 1 layers"},
                  {"1\n5 a { Landuse_Layers = ; }", 110, "multilayer_landuse_table code 5"},
                  {"2\n" + kTwoLayers, 17, "[multilayer_landuse] (test.ctl, line 3)"},
                  {"1\n5 a { Landuse_Layers = 1;", 17, "has no closing }"}});
}

TEST_F(TableReading, SoilsInBothForms) {
  run_.SetControlFile("[soil_table]\n2\n3 loam 25 38 2e-5 310\n4 rock 5\n");
  const SoilTable lines = ReadSoilTable(module_);
  // The two water contents are percentages: (38 - 25) / 100. The rock line ends early, and its
  // missing numbers become 0.
  EXPECT_DOUBLE_EQ(lines[1].PoreFractionAboveFCap, 0.13);
  EXPECT_EQ(std::pair(lines[1].ksat_topmodel, lines[1].suction), std::pair(2e-5, 310.0));
  EXPECT_EQ(std::pair(lines[2].FCap, lines[2].mSB), std::pair(5.0, 0.0));

  run_.SetControlFile("[soil_table]\n2\n" + SoilBlock("") +
                      SoilBlock("FCap = 30; mSB = 50; ksat_topmodel = 3e-6; suction = 200;"
                                "GrainSizeDist = .5 .3 .1 .1 0 0 0;"));
  const SoilTable blocks = ReadSoilTable(module_);
  EXPECT_DOUBLE_EQ(blocks[1].PoreFractionAboveFCap, 0.1);
  // Without their own keys, ksat_topmodel takes the conductivity of the top horizon and suction is
  // 300.
  EXPECT_EQ(std::pair(blocks[1].ksat_topmodel, blocks[1].suction), std::pair(1e-5, 300.0));
  EXPECT_DOUBLE_EQ(blocks[2].PoreFractionAboveFCap, 0.2);
  EXPECT_EQ(std::pair(blocks[2].ksat_topmodel, blocks[2].suction), std::pair(3e-6, 200.0));
  // Five layers give six elements, because the first layer's value is repeated in front.
  EXPECT_THAT(blocks[2].profile.ksat, ElementsAre(1e-5, 1e-5, 1e-5, 2e-6, 2e-6, 2e-6));
  EXPECT_THAT(blocks[2].profile.theta_sat, Each(0.4));
  // Derived from Par_n as 1 - 1 / n: 2 gives 0.5 and 4 gives 0.75.
  EXPECT_THAT(blocks[2].profile.Par_m, ElementsAre(0.5, 0.5, 0.5, 0.75, 0.75, 0.75));
}

TEST(TableRefusals, Soil) {
  const std::string kUnreadable = "Soil table code 5: some values couldn't be read";
  // Two horizons of 2000000000 layers each are refused, though either number alone fits an int and
  // only their sum does not. The fractions 1, .5 and -.5 add up to 1, so the sign needs a check of
  // its own. The sand message must appear even when Par_m is empty.
  ExpectRefusals(
      "[soil_table]", ReadSoilTable,
      {{"2\n3 loam 25 35 1e-5 300\n" + SoilBlock(""), 30, "5: 5 layers, but soil type 3: 0 layers"},
       {"3\n3 loam 25 35 1e-5 300\n\n", 17, "[soil_table] (test.ctl, line 3)"},
       {"1\n5 a { method = Other; }", 29, "soil table definition method unknown"},
       {"1\n5 a MultipleHorizons }", 29, kUnreadable},
       {"1\n5 a { MultipleHorizons; layers = 1; }", 29, kUnreadable},
       {"1\n" + SoilBlock("", "3 -1"), 29, kUnreadable},
       {"1\n" + SoilBlock("", "2000000000 2000000000"), 29, kUnreadable},
       {"1\n" + SoilBlock("Par_tau = ;"), 29, kUnreadable},
       {"1\n" + SoilBlock("GrainSizeDist = 0 .5 .5 0 0 0 0;"), 29, "fraction of sand must be > 0"},
       {"1\n" + SoilBlock("Par_m = ; GrainSizeDist = 0 .5 .5 0 0 0 0;"), 29,
        "fraction of sand must be > 0"},
       {"1\n" + SoilBlock("GrainSizeDist = 1 .5 -.5 0 0 0 0;"), 29, "fractions must be >= 0"},
       {"1\n" + SoilBlock("GrainSizeDist = .5 .3 .1 0 0 0 0;"), 29, "must be 1.0\n soil type: 5"}});
}

}  // namespace
}  // namespace brumo
