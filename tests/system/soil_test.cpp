/*
 * Runs the soil model, joined by infiltration, interception, evapotranspiration or a lake where a
 * test needs them, and checks the runoff and the stored water. The settings are chosen so that the
 * result can be calculated by hand, or two runs that must agree are compared. SwitchOnSoilModel
 * sets up the model, grids and rain complete the scenario, and the tables and grids under out are
 * read after Run. Runs of one test write to the same place, so the first result is kept in memory
 * before the next run.
 */
#include <cmath>
#include <filesystem>
#include <numeric>

#include "support/evapotranspiration_model.h"
#include "support/interception_model.h"
#include "support/soil_model.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::HasSubstr;
using ::testing::Pointwise;

const Rows kFourCells = {{1, 1, 1, 1}};

std::vector<double> Runoff() { return TableColumn("out/qg.txt", 0); }

// Expects a scenario of one row with four cells, since the lake grid is written in that shape. The
// lake starts without water.
void AddLakeOnFirstCell(Scenario& scenario) {
  scenario.AddStandardGrid("lake_codes", {{1, kNo, kNo, kNo}});
  scenario.AddStandardGrid("max_ponding_storage", 2);
  scenario.AddVariableGrid("ponding_storage_top", 0);
  scenario.SetSection("lake_model", "1\n1\n0.1\n0.001\n0");
}

TEST(SoilRun, InfiltrationMatchesAHandCalculation) {
  Scenario scenario;
  // The usable pores are 30 - 20 = 10 % of the volume, which with the last value, 300, gives the
  // 30 mm used below.
  scenario.SetSection("soil_table", "1\n1 loam 20 30 1e-5 300");
  SwitchOnSoilModel(scenario, {{1}}, {.k_ELS_QD = 0.001, .SDini = 3});
  // 8.64e7 is 86400 s times 1000 mm per m, which turns 10 mm a day into m/s.
  scenario.AddStandardGrid("hydraulic_conductivity", 10 / 8.64e7);
  scenario.SetSection("infiltration_model", InfiltrationSection(0.2));
  // Rain at four times Ks ponds after 30 / (4 - 1) = 10 mm, a quarter of the day. The 7.5 mm that
  // Ks conducts in the rest of it give 3.75 + sqrt(3.75² + 7.5 · (10 + 2 · 30) + 10²), or 29.03
  // mm. The 10 mm of the second day equal Ks and leave no excess.
  scenario.AddMeteo("precipitation", {40, 10, 0});
  ASSERT_TRUE(Succeeded(scenario.Run()));
  // With Ks = 10 mm and n_f * suction = 30 mm, 3.75 + sqrt(639.0625) of the 40 mm infiltrate.
  const std::vector<double> excess = {(40 - 29.02968) * 0.8, 0, 0};
  // The factor 0.8 is what remains after the 0.2 given to InfiltrationSection. With k_ELS_QD this
  // small, direct runoff leaves on the day it forms and so equals the excess.
  EXPECT_THAT(TableColumn("out/excess.txt", 0), Pointwise(DoubleNear(2e-5), excess));
  EXPECT_THAT(TableColumn("out/qd.txt", 0), Pointwise(DoubleNear(2e-5), excess));
  EXPECT_NEAR(GridValues("out/peak.grd").at(0), excess[0], 1e-3);
}

TEST(SoilRun, InfiltrationNeedsTheSoilModel) {
  Scenario scenario;
  scenario.SetSection("infiltration_model", InfiltrationSection(0));
  EXPECT_TRUE(FailedWith(scenario.Run(), 47, "Das Infiltrationsmodell kann nur"));
}

TEST(SoilRun, ADrySpellFollowsTheAnalyticalRecessionAlsoWithALake) {
  for (const bool with_lake : {false, true}) {
    SCOPED_TRACE(with_lake);
    Scenario scenario(kFourCells);
    scenario.SetPeriod({2001, 1, 1, 24}, {2001, 12, 31, 24});
    SwitchOnSoilModel(scenario, kFourCells);
    scenario.AddStandardGrid("topographic_faktor", {{21, 19, 19.5, 20.5}});
    scenario.AddMeteo("precipitation", 0);
    if (with_lake) AddLakeOnFirstCell(scenario);
    ASSERT_TRUE(Succeeded(scenario.Run()));

    const double m = 50;
    const double first = 6e7 * 1440 * 0.1 * std::exp(-20 - 100 / m);
    const std::vector<double> runoff = Runoff();
    ASSERT_EQ(runoff.size(), 365u);
    for (int day = 0; day < 365; ++day) {
      // Runoff falls exponentially with the deficit and adds to it, which solves to 1 / Q = 1 / Q0
      // + t / m. It starts at about 2.41 mm a day. The run moves in whole days, so the tolerance
      // is half the relative change of the first step: 2.41 / 100, or 2.4 %.
      const double exact = 1 / (1 / first + day / m);
      ASSERT_NEAR(runoff[day], exact, exact * first / (2 * m)) << day;
    }
    // Without rain the deficit of 100 mm grows by just what has run off, so this balance is held
    // far tighter than the curve.
    const double drained = std::accumulate(runoff.begin(), runoff.end(), 0.0);
    EXPECT_NEAR(TableColumn("out/sd.txt", 0).back(), 100 + drained, 1e-3);
  }
}

TEST(SoilRun, SteadyRainComesOutAsTheSameRunoff) {
  Scenario scenario(kFourCells);
  scenario.SetPeriod({2001, 1, 1, 24}, {2001, 12, 31, 24});
  SwitchOnSoilModel(scenario, kFourCells, {.method = 2, .alpha = 0.05, .Rrueck = 0.5});
  // Neither the spread of these values around 20 nor the unequal cell areas may matter once inflow
  // and outflow balance: with 6 mm of rain a day, 6 mm a day must leave at the end of the year.
  scenario.AddStandardGrid("topographic_faktor", {{23, 18, 19, 20}});
  scenario.AddStandardGrid("RelCellArea", {{0.5, 0.6, 0.7, 0.8}});
  scenario.AddMeteo("precipitation", 6);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_NEAR(Runoff().back(), 6, 1e-4);
}

TEST(SoilRun, TakesTheThroughfallOfTheInterceptionModel) {
  Scenario scenario;
  SwitchOnSoilModel(scenario, {{1}}, SoilSection::PassThrough());
  scenario.SetSection("interception_model", InterceptionSection(2));
  for (const char* layer : {"0", "1"}) {
    scenario.AddVariableGrid(Concat("potential_InterceptionEvap", layer), 0.2);
    scenario.AddVariableGrid(Concat("pot_transpiration", layer), 0);
    scenario.AddVariableGrid(Concat("real_transpiration", layer), 0);
  }
  // PassThrough lets the throughfall leave on the same day, so the runoff shows what interception
  // let through: first 10 - 0.5 = 9.5 mm. At 0.2 mm a day, two days of evaporation free the 0.4 mm
  // that the second rain refills.
  scenario.AddMeteo("precipitation", {10, 0, 10});
  ASSERT_TRUE(Succeeded(scenario.Run()));
  // The grass holds 0.5 mm, and has lost 0.4 mm of it by the second rain.
  EXPECT_THAT(Runoff(), Pointwise(DoubleNear(1e-5), {9.5, 0.0, 9.6}));
}

TEST(SoilRun, TheLastColumnOfASubbasinValueIsThePlainMeanOfTheSubbasins) {
  // A lake cell yields no water, so subbasin 1 has no runoff and subbasin 2, three times its size,
  // has all of it. The root zone is a mean over the cells, and there the last column weights.
  const Rows subbasins = {{1, 2, 2, 2}};
  Scenario scenario(subbasins);
  SwitchOnSoilModel(scenario, subbasins, SoilSection::PassThrough());
  AddLakeOnFirstCell(scenario);
  scenario.AddMeteo("precipitation", 8);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(FileText("out/qg.txt"), HasSubstr("\t0.2500000\t0.7500000\t1.0000\n"));
  const std::vector<double> runoff = {TableColumn("out/qg.txt", 0).back(),
                                      TableColumn("out/qg.txt", 1).back()};
  EXPECT_EQ(runoff[0], 0);
  EXPECT_GT(runoff[1], 1);
  // Weighted by area, this would be 0.75 times the runoff of subbasin 2 instead of half of it.
  EXPECT_NEAR(TableColumn("out/qg.txt", 2).back(), runoff[1] / 2, 1e-5);
  const double root_zone = TableColumn("out/sb.txt", 1).back();
  EXPECT_NEAR(TableColumn("out/sb.txt", 2).back(), 0.25 * 1 + 0.75 * root_zone, 1e-5);
}

/// One crop, as one line of the land-use table.
constexpr const char* kCropWithRetreatingRoots =
    "1\n1 crop 0.2  70 70 70 70 70 70 70 70 70 70 70 70  90 150 250 300  2 2 2 2  "
    "0.1 0.1 0.1 0.1  0.9 0.9 0.9 0.9  0.2 0.5 0.5 0.2";

TEST(SoilRun, RetreatingRootsLeaveInactiveSoilBehind) {
  Scenario scenario;
  scenario.SetPeriod({2001, 1, 1, 24}, {2001, 12, 31, 24});
  scenario.SetSection("landuse_table", kCropWithRetreatingRoots);
  // The last four numbers of the crop are its root depths on days 90, 150, 250 and 300. The roots
  // shrink from 0.5 to 0.2 m before the year ends, which leaves 0.3 m of soil outside the root
  // zone.
  SwitchOnSoilModel(scenario, {{1}}, {.SDini = 10, .Rrueck = 1});
  scenario.AddMeteo("precipitation", 0);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  // 0.3 m of soil with a field capacity of 20 %.
  EXPECT_NEAR(GridValues("out/nfkia.grd").at(0), 60, 1e-3);
}

TEST(SoilRun, ASecondSoilStorageGridIsLeftAlone) {
  // The soil model, the evapotranspiration and the daily move of water with the roots all take the
  // first grid of that name.
  const auto run = [](bool with_second) {
    Scenario scenario;
    scenario.SetPeriod({2001, 1, 1, 24}, {2001, 12, 31, 24});
    scenario.SetSection("landuse_table", kCropWithRetreatingRoots);
    SwitchOnSoilModel(scenario, {{1}}, {.SDini = 10, .Rrueck = 1});
    SwitchOnEvapotranspiration(scenario, {.method = 2});
    scenario.AddMeteo("temperature", 10);
    if (with_second) {
      // The section is replaced as a whole, so the albedo and the first soil_storage grid are
      // listed again. Their order matters: the one the models use has to come before the second.
      scenario.SetSection("variable_grids",
                          "3\nalbedo.asc albedo 0 0.2\n0\n0\n"
                          "soil_storage.asc soil_storage 0 1\n3\n0\n"
                          "second.asc soil_storage 0 0.5\n3\n0");
    }
    scenario.AddMeteo("precipitation", {0, 20, 0, 0, 0, 0, 0});
    EXPECT_TRUE(Succeeded(scenario.Run()));
    if (with_second) {
      EXPECT_THAT(GridValues("out/second.asc"), ::testing::ElementsAre(0.5));
      // The run without the second grid has no such file, and the comparison of the outputs would
      // fail on it.
      std::filesystem::remove("out/second.asc");
    }
    return Scenario::Outputs();
  };
  const auto alone = run(false);
  EXPECT_TRUE(run(true) == alone);
}

TEST(SoilRun, RunoffThatIsNotFiniteEndsTheRun) {
  Scenario scenario(Rows{{7}});
  SwitchOnSoilModel(scenario, {{7}}, {.m = 1e-4, .SDini = -1});
  scenario.AddMeteo("precipitation", 0);
  EXPECT_TRUE(FailedWith(scenario.Run(), 103, "subbasin 7 is not finite on 1.1.2001 24. h"));
  // An aborted run must not leave a state from which a later one could start.
  EXPECT_FALSE(std::filesystem::exists("out/state.txt"));
}

TEST(SoilRun, AWarmStartFollowsTheUnbrokenRunAlsoWithALake) {
  // Ten values serve thirty days by repeating, so the run that starts on day 11 gets the same rain
  // as the unbroken one has there. A split on another day would shift it.
  const std::vector<double> rain = {0, 30, 5, 0, 0, 0, 0, 0, 12, 0};
  for (const bool with_lake : {false, true}) {
    SCOPED_TRACE(with_lake);
    Scenario scenario(kFourCells);
    const auto run = [&](int first_day, int last_day, int read_mode) {
      scenario.SetPeriod({2001, 1, first_day, 24}, {2001, 1, last_day, 24});
      SwitchOnSoilModel(scenario, kFourCells, {.Tkorr = 0.02, .read_mode = read_mode});
      scenario.AddStandardGrid("topographic_faktor", {{19, 18, 20, 23}});
      // Times are in seconds: 1e5 and 2e5 are longer than a day, so runoff of the last days is
      // still on its way when the first run ends and has to be carried over.
      scenario.AddStandardGrid("flow_times", {{1, 1, 1e5, 2e5}});
      scenario.AddMeteo("precipitation", rain);
      EXPECT_TRUE(Succeeded(scenario.Run()));
      return Runoff();
    };
    if (with_lake) AddLakeOnFirstCell(scenario);
    const std::vector<double> unbroken = run(1, 30, 0);
    run(1, 10, 0);
    // Without options, copy throws if the target exists, so no output may share its name with a
    // file already in the working directory.
    for (const std::string& name : FilesIn("out")) std::filesystem::copy("out/" + name, name);
    const std::vector<double> continued = run(11, 30, 1);

    // The deficit grid lacks the last step's base flow, which is about 1 % of m.
    ASSERT_EQ(continued.size(), 20u);
    for (int day = 0; day < 20; ++day) {
      EXPECT_NEAR(continued[day], unbroken[10 + day], 0.02 * unbroken[10 + day]) << day;
    }
  }
}

TEST(SoilRun, FlowTimesAreLimitedOnlyByTheMemoryForTheirRecords) {
  // A cell 150,000 days away keeps its share of the area, and its runoff does not arrive.
  Scenario scenario(kFourCells);
  SwitchOnSoilModel(scenario, kFourCells, SoilSection::PassThrough());
  // The 86400 s of the second cell are exactly one day, and its water still arrives on the day of
  // the rain. Three of the four cells then give 8 · 3 / 4 = 6 mm.
  scenario.AddStandardGrid("flow_times", {{1, 86400, 1, 86400 * 150e3}});
  scenario.AddMeteo("precipitation", 8);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(TableColumn("out/qd.txt", 0), Pointwise(DoubleNear(1e-5), {6, 6, 6}));

  scenario.AddStandardGrid("flow_times", {{1, 1, 1, 1e300}});
  EXPECT_TRUE(FailedWith(scenario.Run(), 81, "memory allocation error in soil_model: the longest"));
}

TEST(SoilRun, AFaultyFlowTimeGridIsNamedByItsFile) {
  Scenario scenario(kFourCells);
  SwitchOnSoilModel(scenario, kFourCells, SoilSection::PassThrough());
  scenario.AddMeteo("precipitation", 8);
  const std::pair<Rows, std::string> cases[] = {
      {{{0, 0, 0, 0}}, "all cells in flow time grid flow_times.asc, sub basin "},
      {{{1, -5, 1, 1}}, "the grid flow_times (flow_times.asc) holds -5 at row 1, column 2"},
  };
  for (const auto& [times, message] : cases) {
    scenario.AddStandardGrid("flow_times", times);
    EXPECT_TRUE(FailedWith(scenario.Run(), 6, message));
  }
}

TEST(SoilRun, GivesTheSameBytesOnAnyNumberOfThreads) {
  static constexpr int kSide = 60;
  const auto grid = [](const auto& value) {
    Rows rows(kSide, std::vector<double>(kSide));
    for (int i = 0; i < kSide * kSide; ++i) rows[i / kSide][i % kSide] = value(i);
    return rows;
  };
  // Three vertical strips, each 20 columns wide: index 105 lies in column 45, and 1 + 45 / 20
  // gives subbasin 3.
  const Rows subbasins = grid([](int i) { return 1 + i % kSide / 20; });
  Scenario scenario(subbasins);
  scenario.SetPeriod({2001, 1, 1, 24}, {2001, 1, 20, 24});
  scenario.SetSection("output_interval",
                      "24\n0\n0\n0\nWriteDoubleGrids = 1\nDefaultOutputDirectory = out/");
  SwitchOnSoilModel(scenario, subbasins, {.method = 2, .alpha = 0.05, .Rrueck = 0.5});
  scenario.SetSection("infiltration_model", InfiltrationSection(0.2));
  scenario.AddStandardGrid("topographic_faktor", grid([](int i) { return 20 + 3 * std::sin(i); }));
  // Conductivities run from 0 to 8e-7 m/s, about 69 mm a day, so on the day with 60 mm some cells
  // shed water and others take it in.
  scenario.AddStandardGrid("hydraulic_conductivity", grid([](int i) { return i % 9 * 1e-7; }));
  scenario.AddStandardGrid("flow_times", grid([](int i) { return i % 7 * 5e4; }));
  scenario.AddMeteo("precipitation", {0, 33.3, 7.1, 0, 60});
  ASSERT_TRUE(Succeeded(scenario.Run(1)));
  const auto on_one_thread = Scenario::Outputs();
  ASSERT_TRUE(Succeeded(scenario.Run(4)));
  // Compared without a tolerance: a sum taken in another order on four threads could already show
  // as a difference.
  EXPECT_TRUE(Scenario::Outputs() == on_one_thread);
}

}  // namespace
}  // namespace brumo
