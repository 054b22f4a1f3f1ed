// The two paths of the precipitation correction, and the regional superposition.
#include <cmath>

#include "support/scenario.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pointwise;

/// At 5 m/s rain gets the factor 1.15 and snow, up to 0.5 °C, 1.7.
constexpr const char* kCorrection = "1\n0.5\n1.05\n0.02\n1.2\n0.1";

auto Near(const std::vector<double>& expected) { return Pointwise(DoubleNear(1e-3), expected); }

/// Three cells in a row at 0, 1000 and 2000 m, with a gauge in each.
class PrecipitationCorrection : public ::testing::Test {
 protected:
  PrecipitationCorrection() {
    scenario_.SetElevation({{0, 1000, 2000}});
    scenario_.SetSection("precipitation_correction", kCorrection);
    AddGauges({10, 10, 10}, {.method = 4});
  }

  // Needs three values, one for each gauge. The section is a copy, so the write code can be set
  // for the grid that Corrected() reads, whatever the caller passed. A later call replaces the
  // constructor's gauges.
  void AddGauges(const std::vector<double>& values, MeteoSection section) {
    section.write_code = 3;
    scenario_.AddStationMeteo(
        "precipitation",
        {{0, 0, 0, {values[0]}}, {100, 0, 1000, {values[1]}}, {200, 0, 2000, {values[2]}}},
        section);
  }

  // Runs the scenario as it stands, so settings from before an earlier call stay in force. The
  // check is an EXPECT because ASSERT works only in functions that return void.
  std::vector<double> Corrected() {
    EXPECT_TRUE(Succeeded(scenario_.Run()));
    return GridValues("out/precipitation.asc");
  }

  Scenario scenario_{{{1, 1, 1}}};
};

TEST_F(PrecipitationCorrection, GaugesThatAgreeDifferOnceSomeOfThemGetSnow) {
  scenario_.AddMeteo("wind_speed", 5);
  // At 1000 m the first gradient alone would leave 8.5 - 7.8125 = 0.6875 °C, still rain. With -0.1
  // per metre above 990 m it is about -0.23 °C, so the upper gauges get 10 · 1.7 = 17 and the
  // lowest 10 · 1.15 = 11.5.
  scenario_.AddStationMeteo("temperature", {{0, 0, 0, {8.5}}},
                            {.method = 12, .parameters = "-0.0078125 990 -0.1"});
  EXPECT_THAT(Corrected(), Near({11.5, 17, 17}));

  // A superposition section without entities changes no value but moves the correction from the
  // gauges to the finished grids. With a gauge in each cell both ways must agree.
  scenario_.SetSection("RegionalSuperposition", "1\n$time\nNumberOfEntities = 0;");
  EXPECT_THAT(Corrected(), Near({11.5, 17, 17})) << "on the grids";
}

TEST_F(PrecipitationCorrection, WhatIsMissingCountsAsRainAndCalm) {
  EXPECT_THAT(Corrected(), Near({10.5, 10.5, 10.5}));
  // Now both inputs exist but hold no value, which must count the same as their absence. The
  // middle cell stays empty, as the gauges beside it are 100 m away and the reach is 50 m.
  scenario_.AddMeteo("temperature", kNo);
  scenario_.AddMeteo("wind_speed", kNo);
  AddGauges({10, kNo, 20}, {.max_distance = 50});
  EXPECT_THAT(Corrected(), Near({10.5, kNo, 21}));
}

TEST_F(PrecipitationCorrection, TheSumsOfAWriteCodeHoldTheCorrectedValuesOnBothPaths) {
  scenario_.AddStationMeteo("precipitation", {{100, 0, 1000, {10}}}, {.write_code = 13});
  const double steps = static_cast<double>(scenario_.StepDates().size());
  ASSERT_GT(steps, 1);
  // The stations come first because the section, once set, stays in the scenario and selects the
  // grid path for later runs.
  for (const bool on_grids : {false, true}) {
    if (on_grids) scenario_.SetSection("RegionalSuperposition", "1\n$time\nNumberOfEntities = 0;");
    ASSERT_TRUE(Succeeded(scenario_.Run()));
    EXPECT_THAT(GridValues("out/precipitation.sum"), Near(std::vector(3, steps * 10.5)))
        << (on_grids ? "on the grids" : "at the stations");
  }
}

// The middle cell is out of reach of both gauges, which agree once corrected as rain.
TEST_F(PrecipitationCorrection, GaugesThatAgreeFillEveryCellFromTheSecondStepOn) {
  scenario_.AddMeteo("temperature", 5);
  AddGauges({10, kNo, 10}, {.max_distance = 50});
  EXPECT_THAT(Corrected(), Near({10.5, 10.5, 10.5}));
  scenario_.SetPeriod(scenario_.start(), scenario_.start());
  EXPECT_THAT(Corrected(), Near({10.5, kNo, 10.5})) << "the first step";
}

TEST_F(PrecipitationCorrection, ATemperatureThatIsOnlyAGridNeedsTheGridPath) {
  scenario_.AddStandardGrid("temperature", {{1, 0.5, 0}});
  AddGauges({10, 10, kNo}, {.max_distance = 50});
  // One step only: the two gauges agree, and from the second step on their value would fill the
  // third cell too.
  scenario_.SetPeriod(scenario_.start(), scenario_.start());
  // Without the grid path the precipitation stays as measured; it does not even get the 1.05 for
  // calm rain.
  EXPECT_THAT(Corrected(), Near({10, 10, kNo}));
  scenario_.SetSection("RegionalSuperposition", "1\n$time\nNumberOfEntities = 0;");
  // The threshold itself counts as snow: 1 °C gives 10 · 1.05, 0.5 °C gives 10 · 1.2.
  EXPECT_THAT(Corrected(), Near({10.5, 12, kNo}));
}

// The gauges at 0, 1000 and 2000 m lie on a straight line of 10, 20 and 30, so the regression
// meets them exactly. Corrected twice, the first would be 10 · 1.15 · 1.15 = 13.225 instead of
// 11.5.
TEST_F(PrecipitationCorrection, ARegressionIsCorrectedOnce) {
  scenario_.AddMeteo("wind_speed", 5);
  for (const int method : {10, 11}) {
    AddGauges({10, 20, 30}, {.method = method, .parameters = "500 1500 0 1 0", .idw_exponent = 6});
    EXPECT_THAT(Corrected(), Near({11.5, 23, 34.5})) << method;
  }
}

TEST_F(PrecipitationCorrection, EveryMethodGivesItsValueAtAGauge) {
  // A mesh around the gauges on which the wind is 5 m/s.
  std::vector<TestStation> mesh;
  for (const double x : {-500, 500, 1500}) {
    for (const double y : {-500, 500}) mesh.push_back({x, y, x + y, {5}});
  }
  PutFile("wind.reg", "jr mo\n2001 1 1 24  5 0 0  5 0 900  5 0  -9999 0 0\n");
  scenario_.SetPeriod(scenario_.start(), scenario_.start());
  // Each method must return the uniform 5 m/s at a gauge, hence 11.5. The parameters have to suit
  // the method, so they are chosen by its number. Method 6, with its second file, is covered by
  // the next test.
  for (const int method : {1, 2, 3, 4, 5, 7, 10, 11, 12}) {
    const char* parameters = method < 10 ? "wind.reg" : method < 12 ? "500 1500 0 0 0" : "0";
    scenario_.AddStationMeteo("wind_speed", mesh, {.method = method, .parameters = parameters});
    EXPECT_THAT(Corrected(), Near({11.5, 11.5, 11.5})) << method;
  }
  // Scaling, limits and scenario hold at the gauges too: 5 · 2 is cut to 8, less 3.
  scenario_.AddStationMeteo("wind_speed", mesh,
                            {.scaling_factor = 2,
                             .limits = "0\n0\n8\n8",
                             .scenario = "1\n1\n1\n0 0 -3 -3 -3 -3 -3 -3 -3 -3 -3 -3 -3 -3"});
  EXPECT_THAT(Corrected(), Near({11.5, 11.5, 11.5}));
}

// The wind is 5 m/s plus 1 m/s per km east, and in method 6 plus 1 m/s per km of the elevation of
// the gauge's cell. The gauges stand 50 m east and north of the cells' corners, at 0 m.
TEST_F(PrecipitationCorrection, AMeshGivesTheWindAtTheGaugeItself) {
  std::vector<TestStation> mesh;
  std::vector<TestStation> gradients;
  for (const double x : {-500, 500, 1500}) {
    for (const double y : {-500, 500}) {
      mesh.push_back({x, y, 0, {5 + x / 1000}});
      gradients.push_back({x, y, 0, {0.001}});
    }
  }
  scenario_.SetPeriod(scenario_.start(), scenario_.start());
  // The gradients use the stations of the mesh and the dates of the run, so the period must be set
  // first.
  PutFile("gradients.dat", StationFileText(gradients, scenario_.StepDates()));
  scenario_.AddStationMeteo("precipitation",
                            {{50, 50, 0, {10}}, {150, 50, 0, {10}}, {250, 50, 0, {10}}},
                            {.method = 4, .write_code = 3});
  scenario_.AddStationMeteo("wind_speed", mesh, {.method = 5});
  // At x = 50 the wind is 5.05 m/s, the factor 1.05 + 0.02 · 5.05 = 1.151 and the result 11.51.
  // Taken at the cell's corner it would be 11.5.
  EXPECT_THAT(Corrected(), Near({11.51, 11.53, 11.55}));
  scenario_.AddStationMeteo("wind_speed", mesh,
                            {.method = 6, .files = "wind_speed.dat\ngradients.dat"});
  // The second gauge has 5.15 + 1 = 6.15 m/s, since its cell lies at 1000 m, and gets 11.73. Its
  // own altitude of 0 m would give 11.53 again.
  EXPECT_THAT(Corrected(), Near({11.51, 11.73, 11.95}));
}

TEST(PrecipitationCorrectionOutside, AGaugeBesideTheCatchmentUsesItsOwnAltitude) {
  Scenario scenario({{1, kNo}});
  scenario.SetElevation({{100, kNo}});
  scenario.SetSection("precipitation_correction", kCorrection);
  // The gauge stands in the empty cell, so its own 400 m count: 1 + 0.01 · 400 = 5 m/s, factor
  // 1.15. The 100 m of the neighbouring cell would give 2 m/s and 10.9.
  scenario.AddStationMeteo("precipitation", {{150, 50, 400, {10}}}, {.write_code = 3});
  PutFile("gradients.dat", StationFileText({{0, 0, 0, {0.01}}}, scenario.StepDates()));
  scenario.AddStationMeteo("wind_speed", {{0, 0, 0, {1}}},
                           {.method = 6, .files = "wind_speed.dat\ngradients.dat"});
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(GridValues("out/precipitation.asc"), Near({11.5, kNo}));
}

TEST(PrecipitationCorrectionOutside, AScenarioGridChangesTheWindOnlyWhereItHasAValue) {
  Scenario scenario({{1, kNo}});
  scenario.SetSection("precipitation_correction", kCorrection);
  scenario.PutGrid("change.asc", {{2, kNo}});
  std::string lines = "1\n5";
  for (int month = 1; month <= 12; ++month) lines += "\nchange.asc";
  scenario.AddStationMeteo("wind_speed", {{0, 0, 0, {5}}}, {.scenario = lines});
  // The grid acts as a factor: in the first cell 5 · 2 = 10 m/s gives 1.25, hence 12.5. A gauge at
  // x = 150 stands where the grid is empty and keeps 5 m/s, hence 11.5.
  for (const auto& [x, corrected] : {std::pair(50.0, 12.5), std::pair(150.0, 11.5)}) {
    scenario.AddStationMeteo("precipitation", {{x, 50, 0, {10}}}, {.write_code = 3});
    ASSERT_TRUE(Succeeded(scenario.Run()));
    EXPECT_THAT(GridValues("out/precipitation.asc"), Near({corrected, kNo})) << x;
  }
}

TEST(PrecipitationCorrectionOutside, ATurnedSplineMeshGivesAGaugeTheStationNearestOnTheMap) {
  Scenario scenario({{1, 1, kNo}}, {.cellsize = 1000});
  scenario.SetSection("precipitation_correction", kCorrection);
  // The mesh is turned by 30° about the corner of the second cell. Only one station has wind.
  const struct {
    double x, y;
    int windy_column, windy_row;
  } gauges[] = {{1900, 900, 0, 0},    // takes the corner of its cell
                {2650, 140, 3, -1}};  // has no cell in the catchment, and takes its own place
  // A calm station would give 10.5, so 11.5 shows that the windy one was chosen. For the first
  // gauge that is the station at (1000, 0); from the gauge's own place the nearest would be a calm
  // one at about (1866, 500). For the second it stands at about (2649, 144).
  for (const auto& [x, y, windy_column, windy_row] : gauges) {
    std::vector<TestStation> mesh;
    for (int column = -2; column <= 4; ++column) {
      for (int row = -2; row <= 2; ++row) {
        const double along = 500 * column, across = 700 * row, cosine = std::sqrt(0.75);
        const double wind = column == windy_column && row == windy_row ? 5 : 0;
        mesh.push_back(
            {1000 + along * cosine - across / 2, along / 2 + across * cosine, 0, {wind}});
      }
    }
    scenario.AddStationMeteo("wind_speed", mesh, {.method = 7});
    scenario.AddStationMeteo("precipitation", {{x, y, 0, {10}}}, {.write_code = 3});
    ASSERT_TRUE(Succeeded(scenario.Run()));
    EXPECT_THAT(GridValues("out/precipitation.asc"), Near({11.5, 11.5, kNo})) << x;
  }
}

TEST(PrecipitationCorrectionWithoutInput, NeedsPrecipitation) {
  Scenario scenario;
  scenario.SetSection("precipitation_correction", kCorrection);
  EXPECT_TRUE(FailedWith(scenario.Run(), 33, "precipitation not found"));
}

/// The regions 3 and 8 have three cells each, and blend over 400 m.
class Superposition : public ::testing::Test {
 protected:
  Superposition() {
    scenario_.AddStandardGrid("regression_regions", {{3, 3, 3, 8, 8, 8}});
    scenario_.SetSection("region_transition_distance", "400");
    scenario_.AddMeteo("west", 10);
    scenario_.AddMeteo("east", 50);
  }

  /// Runs a right block in which `from` is replaced by `to`.
  ProgramResult Run(const std::string& from = "", const std::string& to = "") {
    std::string text =
        "NumberOfEntities = 1;\nprecipitation {\n"
        "  entityinputgrid = west; regions = 3 8; weights = 1.0 0.25;\n"
        "  entityinputgrid = east; regions = 3, 8; weights = 0 0.75;\n"
        "  statcode = 2001; outputtable = p.txt; outputgrid = p.asc; writecode = 3;\n}";
    // Replaces the first match only, so "3 8" hits the west line, as the east line has a comma.
    // The defaults find an empty string at position 0 and leave the text as it is. A text that
    // does not occur would make replace throw.
    text.replace(text.find(from), from.size(), to);
    scenario_.SetSection("RegionalSuperposition", "1\n$time\n" + text);
    return scenario_.Run();
  }

  Scenario scenario_{{{1, 1, 1, 1, 1, 1}}};
};

TEST_F(Superposition, BlendsTheRegionsMixturesAndIsCorrectedAfterwards) {
  // The mixtures are 10 and 40; a cell d cells from the other region keeps 0.5 + d / 8 of its own.
  ASSERT_TRUE(Succeeded(Run()));
  EXPECT_THAT(GridValues("out/p.asc"), Near({13.75, 17.5, 21.25, 28.75, 32.5, 36.25}));

  scenario_.SetSection("precipitation_correction", kCorrection);
  ASSERT_TRUE(Succeeded(Run()));
  // The table holds the mean of the six cells, 25, times 1.05 for calm rain, once for each of the
  // three steps.
  EXPECT_THAT(TableColumn("out/p.txt", 0), ElementsAre(26.25, 26.25, 26.25));
  EXPECT_THAT(FileText("out/p.txt"), HasSubstr("precipitation_submodel:RegionalSuperposition\n"));
  EXPECT_THAT(FileText("out/p.txt"), HasSubstr("\t26.2500\n"));
}

TEST_F(Superposition, RefusesAFaultyBlock) {
  // Each case changes one spot of a valid block; code 0 marks variants that must be accepted. The
  // weights of a region may miss 1 slightly: 0.25 + 0.74995 = 0.99995 passes, 0.25 + 0.7498 =
  // 0.9998 does not.
  const struct {
    const char *from, *to;
    int code;
    const char* message;
  } cases[] = {
      {"NumberOfEntities", "Number", 133, "could not read \"NumberOfEntities\""},
      {"= 1;", "= 2;", 133, "closed by \"}\""},
      {"}", "", 133, "closed by \"}\""},
      {"{", "", 133, "name {"},
      {"weights = 1.0 0.25;", "", 133, "\"weights = value;\""},
      {"regions = 3, 8;", "", 133, "\"regions = value;\""},
      {"outputtable = p.txt;", "", 133, "\"outputtable = value;\""},
      {"outputgrid =", "outputgrid=", 133, "\"outputgrid = value;\""},
      {"writecode = 3", "writecode = x", 133, "\"writecode = value;\""},
      {"= west", "= north", 33, "north not found"},
      {"3 8", "3", 134, "The number of regions here (1)"},
      {"regions = 3 8", "regions= 3 8", 134, "The number of regions here"},
      {"3 8", "8 3", 134, "position 1 in the region list should have value 3\nbut was read as 8"},
      {"3 8", "3 5", 134, "position 2 was read as 5\nThere is now region"},
      {"1.0 0.25", "1.0", 135, "the number of weights (1)"},
      {"0 0.75", "none 0.75", 135, "\"none\" is no number"},
      {"0.75", "0.7498", 135, "region 2: The sum of all weights is not 1.0 but 0.9998"},
      {"0.75", "0.74995", 0, ""},
      {"NumberOfEntities = 1", "NumberOfEntities=1", 0, ""},
      {"entityinputgrid = west", "entityinputgrid=west", 0, ""},
  };
  for (const auto& [from, to, code, message] : cases) {
    EXPECT_TRUE(FailedWith(Run(from, to), code, message)) << from << " -> " << to;
  }
}

}  // namespace
}  // namespace brumo
