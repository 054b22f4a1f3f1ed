/*
 * Runs the whole program with land use switched on and checks the leaf area and root depth it
 * gives each cell, and that it refuses numbers that are not finite. A test fills a Scenario with
 * sections and grids, calls Run, and then looks at the grids in out/ or at the exit code and
 * message. Expected leaf areas are interpolated by hand between the days listed in a landuse
 * block. Results of one run have to be read or kept before the next Run.
 */
#include "support/landuse_text.h"
#include "support/soil_model.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;

TEST(VegetationRun, FollowsWeatherAndAChangeOfLanduseOnAnyNumberOfThreads) {
  const Rows zones(50, std::vector<double>(50, 1));
  Scenario scenario(zones);
  scenario.SetPeriod({2001, 1, 1, 24}, {2001, 2, 10, 24});
  SwitchOnSoilModel(scenario, zones);
  scenario.AddMeteo("precipitation", 2);
  scenario.AddMeteo("temperature", 18.4);  // 14.2 forcing units a day
  // Landuse 10 has fixed days, while the season of landuse 20 starts when the forcing passes F* =
  // 100. At 14.2 a day, seven days give 99.4 and the eighth 113.6; counted from day 23, the eighth
  // is day 30. The -1 in its JulDays stands at that start, and the 20 after it counts from there.
  scenario.SetSection(
      "landuse_table",
      "2\n" + LanduseBlock(10, "JulDays = 1 51 300; LAI = 0 5 0; RootDepth = 1 2 1;") +
          LanduseBlock(20,
                       "JulDays = 5 -1 20 300; LAI = 1 2 6 1; F* = 100; DP1_t1_dorm = 23;"
                       "DP1_T_Bf = 0; JDReset_TStart = 1; maxStartJDforDP1 = 150;",
                       "DynamicPhenology_1"));
  Rows landuse = scenario.Uniform(20);
  scenario.AddStandardGrid("landuse", landuse, "periodicity = 2 M 1");
  // Only the last cell changes, from 20 to 10, in a second grid whose name carries 1 February,
  // hour 24.
  landuse.back().back() = 10;
  scenario.PutGrid("landuse_2001020124", landuse);
  scenario.AddVariableGrid("leaf_area_index1", 0, 3);

  ASSERT_TRUE(Succeeded(scenario.Run()));
  const std::vector<double> leaf_area = GridValues("out/leaf_area_index1.asc");
  EXPECT_NEAR(leaf_area.front(), 2 + 4 * 11 / 20.0, 1e-6);  // Day 41 of a season from day 30.
  // The changed cell follows the fixed days of landuse 10: day 41 is 40 of the 50 days from 1 to
  // 51, so 4.
  EXPECT_NEAR(leaf_area.back(), 5 * 40 / 50.0, 1e-6);

  const auto on_one_thread = Scenario::Outputs();
  ASSERT_TRUE(Succeeded(scenario.Run(3)));
  EXPECT_TRUE(Scenario::Outputs() == on_one_thread);
}

TEST(VegetationRun, ALayerThatALanduseReadAgainBringsIntoACellStartsAtOnce) {
  const Rows zones = {{1, 1}};
  Scenario scenario(zones);
  scenario.SetTimeStep(60);
  scenario.SetPeriod({2001, 1, 1, 1}, {2001, 1, 1, 13});
  SwitchOnSoilModel(scenario, zones);
  scenario.AddMeteo("precipitation", 0);
  scenario.SetSection("landuse_table",
                      "2\n" + LanduseBlock(10, "RootDepth = 2 2 2 2 2 2;") +
                          LanduseBlock(20, "RootDepth = 0.7 0.7 0.7 0.7 0.7 0.7;"));
  // Both types have landuse 10 as first layer, but only the orchard has a second. When the grid of
  // hour 13 turns the right cell from field to orchard, layer 2 appears there in the middle of a
  // day.
  scenario.SetSection("multilayer_landuse",
                      "2\n1 field { Landuse_Layers = 10, -9999; }\n"
                      "2 orchard { Landuse_Layers = 10, 20; }");
  scenario.AddStandardGrid("landuse", {{1, 1}}, "periodicity = 1 D 13");
  scenario.PutGrid("landuse_2001010113", {{1, 2}});
  scenario.AddVariableGrid("root_depth2", 0, 2);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  // The day has not ended, so no daily update has run.
  EXPECT_THAT(GridValues("out/root_depth2_20010101.012"), ElementsAre(kNo, kNo));
  EXPECT_THAT(GridValues("out/root_depth2_20010101.013"), ElementsAre(kNo, 0.7));
}

TEST(VegetationRun, ALanduseOrMultilayerBlockRefusesANumberThatIsNotFinite) {
  // Each case spoils one block and leaves the other without extra keys, so the code tells which
  // was refused: 29 or 110. 1e999 is written as a plain number but exceeds the range of a double.
  const std::tuple<std::string, std::string, int, std::string> cases[] = {
      {"TReduWet = nan;", "", 29, "landuse table code 10: some values couldn't be read\n{ method"},
      {"IntercepCap = inf;", "", 29, "landuse table code 10: some values couldn't be read"},
      {"SR_C_WR = -1e999;", "", 29, "landuse table code 10: some values couldn't be read"},
      {"", "k_extinct = nan;", 110,
       "multilayer_landuse_table code 1: some parameters couldn't be read\n1 field {"},
      {"", "LAI_scale = 1e999;", 110, "multilayer_landuse_table code 1: some parameters"},
  };
  for (const auto& [landuse_keys, multilayer_keys, code, message] : cases) {
    Scenario scenario;
    scenario.SetSection("landuse_table", "1\n" + LanduseBlock(10, landuse_keys));
    scenario.SetSection("multilayer_landuse",
                        "1\n1 field { Landuse_Layers = 10; " + multilayer_keys + " }");
    scenario.AddStandardGrid("landuse", 1);
    scenario.AddVariableGrid("albedo", 0.2);
    EXPECT_TRUE(FailedWith(scenario.Run(), code, message)) << landuse_keys << multilayer_keys;
  }
}

TEST(VegetationRun, AListOfDaysMayGoOnOnTheNextLine) {
  Scenario scenario;
  scenario.SetPeriod({2001, 1, 1, 24}, {2001, 7, 19, 24});
  SwitchOnSoilModel(scenario, {{1}});
  scenario.AddMeteo("precipitation", 2);
  // One list breaks before a space and the other directly before its last number. Day 200 is 19
  // July, 149 days into the 249 from 51 to 300, which gives about 2.008.
  scenario.SetSection("landuse_table",
                      "1\n" + LanduseBlock(10, "JulDays = 1 51\n 300; LAI = 0 5\n0;"));
  scenario.AddStandardGrid("landuse", scenario.Uniform(10));
  scenario.AddVariableGrid("leaf_area_index1", 0, 3);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  // Day 200 lies between the fix points of days 51 and 300.
  EXPECT_NEAR(GridValues("out/leaf_area_index1.asc").at(0), 5 - 5 * 149 / 249.0, 1e-5);
}

}  // namespace
}  // namespace brumo
