/*
 * Runs whole scenarios with evapotranspiration, and in part with interception, radiation
 * correction and the soil model, and checks the result files. The tests rest on relations rather
 * than on stored results: water balances, equal values from step to step, equal bytes on several
 * threads, and equal layers in two set-ups. Several checks only make sure that the process under
 * test had an effect, since the comparison next to them would also hold if nothing happened.
 */
#include <cmath>
#include <numeric>

#include "support/evapotranspiration_model.h"
#include "support/interception_model.h"
#include "support/soil_model.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::Gt;
using ::testing::Lt;

// Adds up one column over the steps of the run. The start value 0.0 keeps the sum in double; an
// integer 0 would cut off the fraction at each step.
double Total(const std::string& statistics_file) {
  const std::vector<double> steps = TableColumn("out/" + statistics_file, -1);
  return std::accumulate(steps.begin(), steps.end(), 0.0);
}

TEST(Evapotranspiration, WithInterceptionItAccountsForAllRainAndForWhatTheSoilLoses) {
  for (const bool is_layered : {false, true}) {
    Scenario scenario;
    // The same dates give 4 daily steps or 73 hourly ones.
    scenario.SetTimeStep(is_layered ? 60 : 1440);
    scenario.SetPeriod({2001, 6, 1, 24}, {2001, 6, 4, 24});
    SwitchOnEvapotranspiration(scenario, {.method = is_layered ? 1 : 2});
    scenario.SetSection("interception_model", InterceptionSection(2));
    if (is_layered) UseTwoVegetationLayers(scenario);
    AddFairWeather(scenario);
    scenario.AddMeteo("temperature", {12, 18, 20});
    // A series repeats when it is shorter than the run. With 100 entries it outlasts the 73 hourly
    // steps, so both variants get exactly 4 + 2 = 6 mm.
    std::vector<double> rain(100);
    rain[0] = 4;
    rain[3] = 2;
    scenario.AddMeteo("precipitation", rain);
    ASSERT_TRUE(Succeeded(scenario.Run()));

    EXPECT_GT(Total("ei.txt"), 0.9);
    // The rain of 6 mm has either passed through, evaporated from the leaves, or is still stored
    // there at the end.
    EXPECT_NEAR(Total("throughfall.txt") + Total("ei.txt") + GridValues("out/si.grd").at(0), 6,
                1e-3);
    // The grid holds the filling as a fraction of 100 mm, so a final value of 0.9 would mean a
    // loss of 10 mm.
    const double soil_loss = 100 * (1 - GridValues("out/soil_storage.asc").at(0));
    EXPECT_GT(soil_loss, 5);
    EXPECT_NEAR(Total("etr.txt"), Total("ei.txt") + soil_loss, 0.01);
  }
}

TEST(Evapotranspiration, ItsChangesDoNotPileUpOnInputsThatAreStandardGrids) {
  Scenario scenario;
  scenario.SetPeriod({2001, 6, 16, 24}, {2001, 6, 25, 24});
  SwitchOnEvapotranspiration(scenario);
  SwitchOnRadiationCorrection(scenario, {.correction_interval = 100, .splittings = 12});
  AddFairWeather(scenario);
  // A standard grid is not supplied anew for each step as a weather series is. If a step left its
  // corrected values in it, the next one would correct them again and the results would drift.
  scenario.AddStandardGrid("temperature", 15);
  scenario.AddStandardGrid("global_radiation", 5000);
  scenario.AddStandardGrid("slope_angle", 40);
  scenario.AddStandardGrid("slope_aspect", 0);
  ASSERT_TRUE(Succeeded(scenario.Run()));

  const std::vector<double> radiation = TableColumn("out/rgex.txt", 0);
  EXPECT_THAT(radiation, Each(radiation.at(0)));
  // Shows that the correction did act on the 5000; without it the equality above would hold
  // trivially.
  EXPECT_LT(radiation.at(0), 4500);
  const std::vector<double> demand = TableColumn("out/etp.txt", 0);
  EXPECT_THAT(demand, Each(DoubleNear(demand.at(0), 0.01)));
}

TEST(RadiationCorrection, ARidgeShadesTheLevelGroundNorthOfItInWinter) {
  Scenario scenario(Rows(9, std::vector(41, 1.0)));
  Rows heights = scenario.Uniform(500);
  // The ridge fills row 4 from edge to edge and stands 300 m above the ground, with cells of 100
  // m. The scenario's default period lies in early January.
  heights[4].assign(41, 800);
  scenario.SetElevation(heights);
  scenario.AddMeteo("temperature", 0);
  SwitchOnRadiationCorrection(scenario, {.splittings = 12});
  ASSERT_TRUE(Succeeded(scenario.Run()));

  const std::vector<double> factor = GridValues("out/factor.grd");
  // The values run row by row, and column 20 is the middle of 41, far from the ends of the ridge.
  // Row 5 is at index 5 * 41 + 20 = 225.
  const auto in_row = [&](int row) { return factor.at(row * 41 + 20); };
  EXPECT_THAT((std::vector{in_row(1), in_row(2), in_row(3)}), Each(Lt(1e-9)));
  EXPECT_THAT(in_row(5), Gt(2));  // It faces the south.
  EXPECT_THAT((std::vector{in_row(6), in_row(7), in_row(8)}), Each(1));
}

TEST(Evapotranspiration, TheChainGivesTheSameBytesOnOneAndOnFourThreads) {
  Rows zones(150, std::vector(20, 1.0));
  Rows heights = zones;
  for (int row = 0; row < 150; ++row) {
    for (int col = 0; col < 20; ++col) {
      heights[row][col] = 900 + 300 * std::sin(0.3 * row) * std::cos(0.4 * col);
      // Scatters missing cells over the raster, such as row 3, column 2, where 3 * 7 + 2 = 23. The
      // integer division puts rows 0 to 74 into zone 1 and rows 75 to 149 into zone 2.
      zones[row][col] = (row * 7 + col) % 23 == 0 ? kNo : 1 + row / 75;
    }
  }
  Scenario scenario(zones);
  scenario.SetElevation(heights);
  // Grids with all their digits let the comparison see differences that rounded output would hide.
  scenario.AppendToSection("output_interval", "WriteAsciiGrids = 0\nWriteDoubleGrids = 1");
  SwitchOnSoilModel(scenario, zones);
  SwitchOnEvapotranspiration(scenario);
  SwitchOnRadiationCorrection(scenario, {.splittings = 12});
  scenario.SetSection("interception_model", InterceptionSection(2));
  UseTwoVegetationLayers(scenario);
  AddFairWeather(scenario);
  scenario.AddMeteo("temperature", {5, 8});
  scenario.AddMeteo("precipitation", {3, 0});

  ASSERT_TRUE(Succeeded(scenario.Run(1)));
  EXPECT_GT(Total("etr.txt"), 0);
  // The outputs must be read before the second run, which writes to the same directory.
  const auto on_one_thread = Scenario::Outputs();
  ASSERT_TRUE(Succeeded(scenario.Run(4)));
  // Comparing inside EXPECT_TRUE keeps a failure from printing the contents of all files.
  EXPECT_TRUE(Scenario::Outputs() == on_one_thread);
}

TEST(Evapotranspiration, EachOfItsLayerResultsHasItsOwnWordsForAFullGridTable) {
  // The set-up and the weather inputs of this model take 34 entries besides the grids added here,
  // so 965 of them leave room for none of the six grids of the layers 0 and 1.
  const std::pair<int, std::string> cases[] = {
      {965, "no free grid left1000"},
      {964, "no free grid left of 1000!\n"},
      {963, "no free ghrid left of 1000!\n"},
  };
  // Each filler fewer lets one more layer grid in, so the failure moves on to the next grid and
  // its own message.
  for (const auto& [fillers, message] : cases) {
    Scenario scenario;
    SwitchOnEvapotranspiration(scenario);
    AddFairWeather(scenario);
    scenario.AddMeteo("temperature", 10);
    // The identifiers must differ, because a repeated one would replace the earlier grid and take
    // no further entry.
    for (int i = 0; i < fillers; ++i) scenario.AddStandardGrid(Concat("filler", i), 0);
    EXPECT_TRUE(FailedWith(scenario.Run(), 12, message)) << fillers;
  }
}

TEST(Evapotranspiration, PenmanMonteithPassesOverALayerWithoutLanduse) {
  // Three layers of which the middle one is empty act as the two that are there: the lower one
  // takes what passes the top, and the soil what passes the lower one.
  const auto run = [](const std::string& layers, int count) {
    Scenario scenario;
    scenario.SetPeriod({2001, 6, 1, 24}, {2001, 6, 3, 24});
    SwitchOnEvapotranspiration(scenario);
    AddFairWeather(scenario);
    scenario.AddMeteo("temperature", {15, 20, 18});
    scenario.SetSection("multilayer_landuse", "1\n1 wood { Landuse_Layers = " + layers +
                                                  "; k_extinct = 0.4; LAI_scale = 20; }");
    // An ASSERT macro cannot be used here: it returns without a value, and this lambda returns
    // one.
    EXPECT_TRUE(Succeeded(scenario.Run()));
    // Index 0 holds the column of evap.txt and index k that of layer k, which the comparisons
    // below rely on.
    std::vector<std::vector<double>> demands = {TableColumn("out/evap.txt", 0)};
    for (int k = 1; k <= count; ++k) {
      demands.push_back(TableColumn(Concat("out/etp_Layer_", k, ".txt"), 0));
    }
    return demands;
  };
  const auto two = run("1, 1", 2);
  const auto three = run("1, -9999, 1", 3);
  // Each also passes on an empty column, so the three steps are made certain first.
  ASSERT_EQ(two[0].size(), 3u);
  EXPECT_THAT(two[0], Each(Gt(0)));
  EXPECT_THAT(two[2], Each(Gt(0)));
  EXPECT_EQ(three[0], two[0]);
  EXPECT_EQ(three[1], two[1]);
  EXPECT_THAT(three[2], Each(0));
  // The lower layer is number 3 with the gap and number 2 without it. The values must be exactly
  // equal, so the empty layer may not alter even the last digit.
  EXPECT_EQ(three[3], two[2]);
}

}  // namespace
}  // namespace brumo
