/*
 * Drives the snow and permafrost models through whole runs and compares their output with values
 * worked out by hand. SnowScenario sets the step, the period and the snow section; the tests add
 * temperature, precipitation and, for some melt methods, wind and vapor pressure, then run and
 * read tables or grids. The expected numbers form chains in which the snow and water left by one
 * step feed the next, so a changed input also shifts the values after it.
 */
#include <cmath>
#include <filesystem>

#include "support/landuse_text.h"
#include "support/routing_model.h"
#include "support/snow_model.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

/// Cells of one subbasin each, in steps of 12 hours from the 1st of January.
class SnowScenario : public Scenario {
 public:
  // Steps end at 12 and 24 h, so a scenario of n days has 2 n steps and its series list as many
  // values. The snow section is written for the same zones that the base class gets.
  explicit SnowScenario(int days, const SnowSection& section = {}, const Rows& zones = {{1}})
      : Scenario(zones) {
    SetTimeStep(720);
    SetPeriod({2001, 1, 1, 12}, {2001, 1, days, 24});
    SwitchOnSnowModel(*this, zones, section);
  }
};

std::vector<double> Series(const std::string& name, int column = 0) {
  return TableColumn("out/" + name + ".txt", column);
}

TEST(SnowRun, APackBuildsUpAgesAndMeltsAsCalculatedByHand) {
  SnowScenario scenario(3);
  scenario.AddMeteo("temperature", {-5, 0, 4, 20, 10, -5});
  // At 0 °C the 4 mm split evenly into snow and rain. The rain stays in the pack, as 22 mm of snow
  // can hold 2.2 mm of water.
  scenario.AddMeteo("precipitation", {20, 4, 0, 0, 3, 5});
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(Series("snowfall"), ElementsAre(20, 2, 0, 0, 0, 5));
  EXPECT_THAT(Series("rain"), ElementsAre(0, 2, 0, 0, 3, 0));
  // 6 mm melt in the third step, and the 16 mm that are left hold 1.6 of the 8 mm of water.
  EXPECT_THAT(Series("snow"), ElementsAre(20, 24, 17.6, 0, 0, 5));
  // At 20 °C the remaining 17.6 mm leave at once. The 3 mm of rain on bare ground after that count
  // as outflow but not as melt.
  EXPECT_THAT(Series("snow_outflow"), ElementsAre(0, 0, 6.4, 17.6, 3, 0));
  EXPECT_THAT(Series("snow_melt"), ElementsAre(0, 0, 6.4, 17.6, 0, 0));
  EXPECT_THAT(Series("snow_days"), ElementsAre(0.5, 0.5, 0.5, 0, 0, 0));
  EXPECT_THAT(Series("snow_age"), ElementsAre(0, 0, 0.5, 1, 1.5, 2));
  EXPECT_THAT(Series("albedo"), ElementsAre(0.9, 0.9, 0.888, 0.2, 0.2, 0.2));
  EXPECT_THAT(FileText("out/snow.txt"), HasSubstr("snow_storage_in_mm____submodel:snow_model"));
}

TEST(SnowRun, TheCombinationMethodRefreezesAndMeltsUnderRain) {
  SnowScenario scenario(2, {.method = 4});
  scenario.AddMeteo("temperature", {-5, 2, -1, 2});
  scenario.AddMeteo("precipitation", {100, 0, 0, 10});
  scenario.AddMeteo("wind_speed", 2);
  scenario.AddMeteo("vapor_pressure", 6.772);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  // 2 mm melt, 0.5 mm refreeze, and the rain melts (1.2 + 4 + 2) / 2 + 0.12 mm.
  EXPECT_THAT(GridValues("out/solid.grd"), SeriesNear({98.5 - 3.72}));
  // Until the rain, the pack can hold its melt water and nothing runs off. Then the 94.78 mm of
  // snow keep a tenth of their weight in water: 104.26 of the 110 mm stay and 5.74 leave.
  EXPECT_THAT(Series("snow_outflow"), SeriesNear({0, 0, 0, 110 - 1.1 * 94.78}));
}

TEST(SnowRun, RainBelowTheMeltingPointRefreezesAlsoOnBareGround) {
  // With a transition of negative width all falls as rain above 0 °C, and freezes below 0.5 °C.
  SnowScenario scenario(1, {.method = 3, .transzone = -1, .T0R = 1, .T0 = 0.5});
  // The air is 0.2 degrees below the melting point T0 but warm enough for rain. Of the 10 mm, 9.89
  // leave in the first step.
  scenario.AddMeteo("temperature", 0.3);
  scenario.AddMeteo("precipitation", {10, 0});
  scenario.AddMeteo("wind_speed", 2);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  // 0.5 · 2 · 0.2 / 2 = 0.1 mm freeze, and hold a tenth of their weight of water.
  EXPECT_THAT(Series("rain"), ElementsAre(10, 0));
  EXPECT_THAT(Series("snow_outflow"), SeriesNear({10 - 0.1 - 0.01, 0}));
}

TEST(SnowRun, ADailyStepIsSplitIntoNightAndDay) {
  Scenario scenario;
  scenario.SetPeriod({2001, 1, 1, 24}, {2001, 1, 1, 24});
  scenario.SetSection("coordinates", "0\n15\n15\n0");
  SwitchOnSnowModel(scenario, {{1}});
  scenario.AddStandardGrid("temperature_night", -5);
  scenario.AddMeteo("temperature", 2);
  // Of the 5 mm of snow 2 remain and hold 0.2 mm of water, so 10 - 2.2 = 7.8 mm leave.
  scenario.AddMeteo("precipitation", 10);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  // At the equator half falls by night as snow, and half a day melts 3 mm of it.
  EXPECT_THAT(Series("snow_outflow"), SeriesNear({7.8}));
  EXPECT_THAT(Series("snowfall"), ElementsAre(0));
}

TEST(SnowRun, NoSnowLiesOnOpenWaterAndNegativePrecipitationIsNone) {
  SnowScenario scenario(1, {}, {{1, 2, 3}});
  // Open water takes both a lake code and water on the cell: the second cell has the code but no
  // water, the third has water but no code, and both keep their snow.
  scenario.AddStandardGrid("lake_codes", {{1, 1, kNo}});
  scenario.AddVariableGrid("ponding_storage", {{50, 0, 50}});
  scenario.SetSection("lake_model", "1\n1\n0.1\n0.001\n0");
  scenario.AddMeteo("temperature", -5);
  scenario.AddMeteo("precipitation", {10, -3});
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(GridValues("out/snow.grd"), ElementsAre(0, 10, 10));
  EXPECT_THAT(Series("snow_outflow"), ElementsAre(10, 0));
}

TEST(SnowRun, BareGroundHasTheAlbedoOfItsSeasonAndAltitude) {
  SnowScenario scenario(1, {}, {{1, 2}});
  scenario.SetPeriod({2001, 5, 30, 24}, {2001, 5, 31, 12});  // days 150 and 151
  scenario.SetElevation({{400, 600}});
  // On these days the albedo is on its way from .1 to .3 and gains 0.002 a day. At 0.125 days per
  // metre the cell 200 m higher lags 25 days behind, which makes it 0.05 lower.
  scenario.SetSection("landuse_table",
                      "1\n" + LanduseBlock(1, "Albedo = .1 .3 .3; AltDep = .125 .125 .125;"));
  scenario.AddMeteo("temperature", 10);
  scenario.AddMeteo("precipitation", 0.0);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(Series("albedo", 0), ElementsAre(0.2, 0.202));
  EXPECT_THAT(Series("albedo", 1), ElementsAre(0.15, 0.152));
}

TEST(SnowRun, RefusesImpossibleSettingsAndMissingInputs) {
  struct Case {
    std::string section;
    int code;
    std::string message;
  };
  // The code 0 of the last case stands for a run that ends normally and reports that it changed
  // T0R. The minus sign before the section text makes its first value negative. Methods 2 and 9
  // fail because the scenario supplies temperature and precipitation but neither wind nor vapor
  // pressure.
  for (const Case& c :
       std::initializer_list<Case>{{SnowSection{.method = 0}.Text(), 17, "the melt method is 0"},
                                   {"-" + SnowSection{}.Text(), 17, "flow control"},
                                   {SnowSection{.CWH = -1}.Text(), 17, "CWH is -1"},
                                   {SnowSection{.method = 2}.Text(), 33, "wind_speed"},
                                   {SnowSection{.method = 9}.Text(), 33, "vapor_pressure"},
                                   {SnowSection{.T0 = 1}.Text(), 0, "es wurde T0R = T0 gesetzt"}}) {
    SnowScenario scenario(1);
    scenario.SetSection("snow_model", c.section);
    scenario.AddMeteo("temperature", 0.0);
    scenario.AddMeteo("precipitation", 0.0);
    EXPECT_TRUE(FailedWith(scenario.Run(), c.code, c.message));
  }
}

TEST(SnowRun, AWarmStartCarriesThePackAndItsAge) {
  SnowScenario scenario(1);
  SwitchOnSoilModel(scenario, {{1}});
  scenario.AddMeteo("temperature", {-5, 1});
  scenario.AddMeteo("precipitation", {20, 0});
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(FileText("out/state.txt"), EndsWith("\n\n[snow_model]\n1 (number of subasins)\n"
                                                  "1\t0.000000(TG code and Qice_slr value)\n"
                                                  "1\t0.000000(TG code and Qfirn_slr value)\n"
                                                  "1\t0.000000(TG code and Qsnow_slr value)\n\n"));
  std::filesystem::copy(
      "out", ".",
      std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
  scenario.SetSection("snow_model", SnowSection{.reads_storage = true}.Text());
  scenario.AddMeteo("temperature", {-5, 1});
  scenario.AddMeteo("precipitation", 0.0);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  // The first run ends with 18.5 mm of snow and 1.5 mm of water. Another 1.5 mm of melt leaves 17
  // mm of snow that hold 1.7 mm, hence 18.7; had the 20 mm come back as snow alone, the pack would
  // still hold 20. The age goes on from 0.5.
  EXPECT_THAT(Series("snow"), ElementsAre(20, 18.7));
  EXPECT_THAT(Series("snow_age"), ElementsAre(1, 1.5));
}

TEST(PermafrostRun, ThawsWithTheRootOfTimeAndFreezesUnderLastingSnow) {
  SnowScenario scenario(4, {}, {{1, 1}});
  SwitchOnPermafrost(scenario, {{0.1, kNo}});
  scenario.AddVariableGrid("root_depth1", 0.5, 3);
  scenario.AddMeteo("temperature", {-5, -5, -5, -5, -5, -5, 30, 30});
  scenario.AddMeteo("precipitation", {0, 5, 1, 0, 0, 0, 0, 0});
  ASSERT_TRUE(Succeeded(scenario.Run()));
  // Half a day thaws 0.1 · sqrt(0.5) = 0.0707 and a full day 0.1. The 5 mm of snow in the second
  // step do not yet halt the thaw, the 6 mm of the third do. In the sixth step the ground is
  // frozen again, and once the heat has cleared the snow the time counts from zero.
  EXPECT_THAT(Series("thaw"), ElementsAre(0.0707, 0.1, 0.1, 0.1, 0.1, 0, 0.0707, 0.1));
  EXPECT_THAT(GridValues("out/root_depth1.asc"), ElementsAre(0, 0.5));

  scenario.SetSection("permafrost", "2");
  EXPECT_TRUE(FailedWith(scenario.Run(), 80, "method for permafrost melt must be 1"));
}

TEST(PermafrostRun, AYearLeavesTheCapacityOfTheSoilAsItWas) {
  SnowScenario scenario(1);
  scenario.SetPeriod({2001, 1, 1, 12}, {2001, 12, 31, 24});
  SwitchOnSoilModel(scenario, {{1}}, {.Rrueck = 0.5});
  SwitchOnPermafrost(scenario, {{0.02}});
  scenario.AddVariableGrid("available_soil_moisture", 100, 300);
  scenario.AddVariableGrid("root_depth1", 0.5, 100);
  std::vector<double> temperature;
  temperature.reserve(730);
  // One cosine over the year, as 2 pi · 116.2 is about 730 steps: -12 °C at both ends and 12 °C in
  // the middle.
  for (int step = 0; step < 730; ++step) temperature.push_back(-12 * std::cos(step / 116.2));
  scenario.AddMeteo("temperature", temperature);
  scenario.AddMeteo("precipitation", 1);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  // The minimum of 0 shows that the soil did freeze up to the surface; without it, the constant
  // 100 mm below would prove nothing.
  EXPECT_THAT(GridValues("out/root_depth1.min"), ElementsAre(0));
  EXPECT_THAT(GridValues("out/available_soil_moisture.min"), ElementsAre(100));
  EXPECT_THAT(GridValues("out/available_soil_moisture.max"), ElementsAre(100));
}

}  // namespace
}  // namespace brumo
