#include <cmath>
#include <numeric>

#include "support/evapotranspiration_model.h"
#include "support/routing_model.h"
#include "support/snow_model.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pointwise;

const Rows kThreeSubbasins = {{1, 2, 3}};

/// Three subbasins under glaciers, at 3 °C: an hour melts 1 mm of ice, 0.75 mm of firn or 0.5 mm of
/// snow. The gauge of subbasin 3 also has the water of the other two.
class GlacierRiver : public RiverScenario {
 public:
  GlacierRiver(const Rows& cells, const GlacierSection& section) {
    SwitchOnSnowModel(*this, kThreeSubbasins, {.CWH = 0});
    SwitchOnGlaciers(*this, cells, section);
    SetRouting({"TG 3 (AE=108, factor=1) SUMTRIB 1&2 (" + ChannelValues() + ")\n"});
    AddMeteo("temperature", 3);
  }
};

TEST(GlacierRun, IceFirnAndSnowReachTheGaugeThroughTheirStoragesWhateverTheStatistics) {
  const double a = std::exp(-1.0);
  const double b = std::exp(-1.0 / 2);
  const double c = std::exp(-1.0 / 4);
  const std::vector<double> ice = {0, 10 * (1 - a), 10 * (1 - a * a), 10 * (1 - a * a * a)};
  const std::vector<double> firn = {0, 7.5 * (1 - b), 7.5 * (1 - b * b), 7.5 * (1 - b * b * b)};
  // The 0.8 mm of snow last for two steps, and the ice melts in the step after.
  std::vector<double> all = {0, 5 * (1 - c), (5 * c + 3) * (1 - c),
                             c * (5 * c + 3) * (1 - c) + 10 * (1 - a)};
  for (std::size_t step = 0; step < all.size(); ++step) all[step] += ice[step] + firn[step];

  for (const int statistics_code : {2001, 0, 4003}) {
    SCOPED_TRACE(statistics_code);
    GlacierRiver river({{1, 2, 1}}, {.recession = "1\n2\n4", .statistics_code = statistics_code});
    river.AddMeteo("temperature", {-5, 3, 3, 3});
    river.SetRain({{0}, {0}, {0.8, 0, 0, 0}});
    ASSERT_TRUE(Succeeded(river.Run()));
    EXPECT_THAT(river.Discharge(1), SeriesNear(ice));
    EXPECT_THAT(river.Discharge(2), SeriesNear(firn));
    EXPECT_THAT(river.Discharge(3), SeriesNear(all));
    if (statistics_code != 2001) continue;
    EXPECT_THAT(TableColumn("out/glacier_qsgl_.txt", 2), ElementsAre(0, 0.5, 0.3, 0));
  }
}

TEST(GlacierRun, AShareOfNeitherIceNorFirnMeltsItsSnowOnlyAndDeliversItWithItsShare) {
  // Half of the cell of subbasin 1 is glacier: its 0.8 mm of snow melt at 0.5 mm an hour, of which
  // half counts. Once the snow is gone, a value other than 1 or 2 melts nothing.
  GlacierRiver river({{0.5, 1, 1}}, {});
  river.AddMeteo("temperature", {-5, 3, 3, 3});
  river.SetRain({{0.8, 0, 0, 0}, {0}, {0}});
  ASSERT_TRUE(Succeeded(river.Run()));
  EXPECT_THAT(river.Discharge(1), SeriesNear({0, 2.5, 1.5, 0}));
  EXPECT_THAT(TableColumn("out/glacier_qsgl_.txt", 0), ElementsAre(0, 0.25, 0.15, 0));
  EXPECT_THAT(TableColumn("out/ice_melt.txt", 0), Each(0));
  EXPECT_THAT(TableColumn("out/ice_melt.txt", 1), ElementsAre(0, 1, 1, 1));
}

TEST(GlacierRun, SnowOnAGlacierDoesNotRefreeze) {
  // The snow model's method 3 would turn 0.5 · 2 · 5 / 24 mm of the held water back into ice in
  // the last, cold hour; on the glacier the 0.5 mm that melted stay liquid.
  Scenario scenario;
  scenario.SetTimeStep(60);
  scenario.SetPeriod({2001, 1, 1, 1}, {2001, 1, 1, 3});
  SwitchOnSnowModel(scenario, {{1}}, {.method = 3, .CWH = 0.5, .CRFR = 0.5});
  SwitchOnGlaciers(scenario, {{1}});
  scenario.AddMeteo("temperature", {-5, 3, -5});
  scenario.AddMeteo("precipitation", {10, 0, 0});
  scenario.AddMeteo("wind_speed", 2);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(GridValues("out/solid.grd"), SeriesNear({9.5}));
  EXPECT_THAT(GridValues("out/liquid.grd"), SeriesNear({0.5}));
}

TEST(GlacierRun, RadiationAddsToTheMeltDebrisShieldsIceAndRainSeepsIntoFirn) {
  GlacierRiver river({{1, 2, 1}}, {.method = 2, .MF = 2.4});
  river.SetHours(1, 1);
  river.AddStandardGrid("global_radiation", 500);
  river.AddStandardGrid("debris_on_glaciers", {{0.5, 0.5, kNo}});
  river.SetRain({{0}, {2}, {0}});
  ASSERT_TRUE(Succeeded(river.Run()));
  EXPECT_THAT(GridValues("out/ice_melt.grd"), SeriesNear({1.65, 0, (0.1 + 1) * 3}));
  EXPECT_THAT(GridValues("out/firn_melt.grd"), SeriesNear({0, 2 + (0.1 + 0.5) * 3, 0}));
  EXPECT_THAT(GridValues("out/snow_outflow.grd"), Each(0));
}

TEST(GlacierRun, TheRadiationFactorsOfIceAndOfFirnFollowTheSeason) {
  // The factors lie between their December and June values, on a sine of the day number:
  // day + 30 · 5 on 20 June, and 1 on 1 January.
  for (const auto& [date, day_number] :
       {std::pair{Date{2001, 1, 1, 1}, 1}, {{2001, 6, 20, 12}, 170}}) {
    SCOPED_TRACE(day_number);
    GlacierRiver river({{1, 2, 1}}, {.method = 2,
                                     .MF = 2.4,
                                     .Aice = 0.001,
                                     .Asnow = 0.0005,
                                     .Aice_max = 0.003,
                                     .Asnow_max = 0.0015});
    river.SetPeriod(date, date);
    river.AddStandardGrid("global_radiation", 500);
    ASSERT_TRUE(Succeeded(river.Run()));
    const double sine = std::sin((day_number - 80) * 0.017214206);
    const double Aice = 0.002 + 0.001 * sine;
    const double Asnow = 0.001 + 0.0005 * sine;
    const double ice = (0.1 + Aice * 500) * 3;
    EXPECT_THAT(GridValues("out/ice_melt.grd"), SeriesNear({ice, 0, ice}));
    EXPECT_THAT(GridValues("out/firn_melt.grd"), SeriesNear({0, (0.1 + Asnow * 500) * 3, 0}));
  }
}

TEST(GlacierRun, MeltBeyondTheFirnCountsOnceAndAsIce) {
  GlacierRiver river({{1, 0.5, 1}}, {.method = 11, .firn = "2 499 0.5", .debris_scaling = 2});
  river.AddStandardGrid("debris_on_glaciers", 1);
  ASSERT_TRUE(Succeeded(river.Run()));
  EXPECT_THAT(TableColumn("out/firn_melt.txt", 0), ElementsAre(0.75, 0.25, 0, 0));
  EXPECT_THAT(TableColumn("out/ice_melt.txt", 0), ElementsAre(0, 0.5, 2, 2));
  EXPECT_THAT(river.Discharge(2), SeriesNear({3.75, 3.75, 10, 10}));
  EXPECT_THAT(TableColumn("out/firn.txt", 1), ElementsAre(0.125, 0, 0, 0));
  EXPECT_THAT(TableColumn("out/balance.txt", 1), ElementsAre(-0.375, -0.75, -1.75, -2.75));
  EXPECT_THAT(TableColumn("out/glacier_balance.txt", 1), ElementsAre(-0.75, -1.5, -3.5, -5.5));
}

TEST(GlacierRun, TheRunoffIsInMillimetresWhateverTheCellAreas) {
  const Rows cells = {{1, 1}};
  Scenario scenario(cells);
  scenario.SetTimeStep(60);
  scenario.SetPeriod({2001, 1, 1, 1}, {2001, 1, 1, 1});
  SwitchOnSoilModel(scenario, cells);
  SwitchOnSnowModel(scenario, cells);
  SwitchOnGlaciers(scenario, {{1, kNo}});
  scenario.AddStandardGrid("RelCellArea", {{3, 1}});
  scenario.AddMeteo("temperature", 3);
  scenario.AddMeteo("precipitation", 0.0);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(TableColumn("out/qg.txt", 0), ElementsAre(0.75));
  EXPECT_THAT(TableColumn("out/glacier.txt", 0), ElementsAre(0.75));
}

TEST(GlacierRun, TheMassBalanceLosesTheSnowEvaporationOfTheStepBefore) {
  // Snow that neither melts nor drains: each step adds the precipitation and takes away what
  // evaporated after the step before, just as the pack does. The balance thus equals the pack as
  // the snow model leaves it, before its own step's evaporation.
  Scenario scenario;
  scenario.SetTimeStep(720);
  scenario.SetPeriod({2001, 6, 1, 12}, {2001, 6, 4, 24});
  SwitchOnEvapotranspiration(scenario);
  AddFairWeather(scenario);
  SwitchOnSnowModel(scenario, {{1}}, {.T0R = 5, .T0 = 5});
  SwitchOnGlaciers(scenario, {{1}}, {.method = 11, .firn = "1 9000 1"});
  scenario.AddMeteo("temperature", 3);
  scenario.AddMeteo("precipitation", {10, 0, 0, 4, 0, 0, 0, 0});
  ASSERT_TRUE(Succeeded(scenario.Run()));

  const std::vector<double> pack = TableColumn("out/snow.txt", 0);  // to 3 decimals
  ASSERT_EQ(pack.size(), 8);
  EXPECT_LT(pack.back(), 14 - 1) << "too little evaporation to tell";
  EXPECT_THAT(TableColumn("out/balance.txt", 0), SeriesNear(pack, 5e-4));
  EXPECT_THAT(TableColumn("out/ice_melt.txt", 0), Each(0));
}

/// One cell of firn from 22 h on the last day of the glaciers' year, where 1 mm of snow a step
/// neither melts nor drains.
void SnowOnFirnAtTheYearsEnd(Scenario& scenario, int minutes, const Date& end,
                             int snow_write_code = SnowSection().write_code) {
  scenario.SetTimeStep(minutes);
  scenario.SetPeriod({2001, 9, 30, 22}, end);
  SwitchOnSnowModel(scenario, {{1}}, {.write_code = snow_write_code});
  SwitchOnGlaciers(scenario, {{1}}, {.method = 11, .firn = "1 9000 1"});
  scenario.AddMeteo("temperature", -5);
  scenario.AddMeteo("precipitation", 1);
}

TEST(GlacierRun, TheYearEndsOnceAlsoWithSeveralStepsAnHour) {
  Scenario scenario;
  SnowOnFirnAtTheYearsEnd(scenario, 15, {2001, 10, 1, 2});
  ASSERT_TRUE(Succeeded(scenario.Run()));
  // The ninth step is the first of hour 24.
  EXPECT_EQ(TableColumn("out/firn.txt", 0).back(), 9);
  EXPECT_THAT(GridValues("out/old_balance.grd"), ElementsAre(9));
}

TEST(GlacierRun, TheStepThatEndsTheYearGivesTheWriteCodesItsSnowAsBuried) {
  // 1, 2 and 3 mm in the hourly steps to 24 h, when the year ends. Its statistics still see the
  // snow, but the sum over the run takes the step's snow after it has become firn.
  Scenario scenario;
  constexpr int kSumOverTheRun = 13;
  SnowOnFirnAtTheYearsEnd(scenario, 60, {2001, 9, 30, 24}, kSumOverTheRun);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(TableColumn("out/snow.txt", 0), ElementsAre(1, 2, 3));
  EXPECT_THAT(GridValues("out/snow.grd"), ElementsAre(0));
  EXPECT_THAT(GridValues("out/snow.sum"), ElementsAre(1 + 2 + 0));
}

TEST(GlacierRun, AShiftOfTheTimeStampsEndsTheYearAnHourEarlier) {
  // Hourly steps, the last of the day stamped 24. Hour 23 passes 24 h + 0.001 h only with more than
  // 3.6 minutes of shift, since the shift in hours counts as minutes. The year still ends once.
  for (const auto& [shift, evaluation] : {std::pair{0, 3}, {60, 2}}) {
    SCOPED_TRACE(shift);
    Scenario scenario;
    scenario.SetSection(
        "output_interval",
        Concat("24\n0\n0\n", shift, "\nWriteAsciiGrids = 1\nDefaultOutputDirectory = out/"));
    SnowOnFirnAtTheYearsEnd(scenario, 60, {2001, 10, 1, 1});
    ASSERT_TRUE(Succeeded(scenario.Run()));
    // The evaluation is the step of this number, from 1. Its statistics are taken before its snow
    // is buried.
    std::vector<double> firn(4, 0);
    std::vector<double> snow = {1, 2, 3, 4};
    for (int step = evaluation; step < 4; ++step) {
      firn[step] = evaluation;
      snow[step] -= evaluation;
    }
    EXPECT_EQ(TableColumn("out/firn.txt", 0), firn);
    EXPECT_EQ(TableColumn("out/snow.txt", 0), snow);
    EXPECT_THAT(GridValues("out/old_balance.grd"), ElementsAre(evaluation));
  }
}

/// A glacier of 3 by 6 cells of 1 ha on a slope that falls to the south, in steps of 12 hours.
class Valley : public Scenario {
 public:
  static constexpr int kRows = 12;
  static constexpr int kColumns = 7;

  explicit Valley(const GlacierSection& section)
      : Scenario(Rows(kRows, std::vector(kColumns, 1.0))) {
    Rows elevation = Uniform(0);
    Rows cells = Uniform(0);
    for (int row = 0; row < kRows; ++row) {
      elevation[row].assign(kColumns, 3300 - 50 * row);
      if (row >= 2 && row < 8) cells[row] = {0, 0, 1, 1, 1, 0, 0};
    }
    SetElevation(elevation);
    SetTimeStep(720);
    WriteExactGrids();
    SwitchOnSnowModel(*this, Uniform(1));
    SwitchOnGlaciers(*this, cells, section);
  }

  /// In cells, at the end of the run.
  static double Area(int first_row = 0, int rows = kRows) {
    const std::vector<double> shares = GridValues("out/GlacierizedCells.asc");
    const auto first = shares.begin() + std::ptrdiff_t{first_row} * kColumns;
    return std::accumulate(first, first + std::ptrdiff_t{rows} * kColumns, 0.0);
  }
};

TEST(GlacierRun, TheAreaFollowsTheVolumeOverYearsOfRetreatAndOfGrowth) {
  for (const bool warm : {true, false}) {
    SCOPED_TRACE(warm);
    Valley valley({.method = 11, .firn = "3 9000 1"});
    valley.SetPeriod({2000, 10, 1, 12}, {2003, 9, 30, 24});
    valley.AddMeteo("temperature", warm ? 1 : -5);
    valley.AddMeteo("precipitation", warm ? 0 : 3);
    const ProgramResult result = valley.Run();
    ASSERT_TRUE(Succeeded(result));
    EXPECT_THAT(result.console, Not(HasSubstr("too many iterations")));

    const double ice_per_year = (warm ? -4 : 3) * 730 / 850.0;  // m
    double area = 0.18;
    for (int year = 0; year < 3; ++year) {
      area = std::pow(std::pow(area, 1.36) + ice_per_year * area / 28.5, 1 / 1.36);
    }
    EXPECT_NEAR(Valley::Area(), 100 * area, 1e-4);
    if (warm) {
      EXPECT_EQ(Valley::Area(7, 1), 0) << "the tongue";
      EXPECT_GT(Valley::Area(2, 1), 2) << "the top";
    } else {
      EXPECT_GT(Valley::Area(8, 4), 2 * Valley::Area(0, 2));
    }
  }
}

TEST(GlacierRun, TwoGlaciersBothGrowIntoAnEmptyCellBetweenThem) {
  // Glaciers 1 and 2 of one full cell each, on level ground; the empty cell between them belongs to
  // glacier 2. 2550 mm of snow in each full cell raise each volume by 3 · 0.01 and, with V = 10 ·
  // A, each area by 0.3 cells. Both glaciers take their cells before either grows: glacier 1 draws
  // the empty cell to itself, and glacier 2 still grows into it. Many bands and a heavy lowest band
  // change nothing here, since all cells lie in the highest band.
  for (const std::string geometry : {"3 1", "1500 5000"}) {
    SCOPED_TRACE(geometry);
    Scenario scenario({{1, 1, 1}});
    scenario.SetTimeStep(720);
    scenario.SetPeriod({2001, 9, 30, 24}, {2001, 9, 30, 24});
    SwitchOnSnowModel(scenario, {{1, 1, 1}});
    SwitchOnGlaciers(scenario, {{1, 0, 1}}, {.method = 11, .geometry = "10 1 " + geometry});
    scenario.AddVariableGrid("GlacierCodes", {{1, 2, 2}}, 3);
    scenario.AddMeteo("temperature", -5);
    scenario.AddMeteo("precipitation", 2550);
    const ProgramResult result = scenario.Run();
    ASSERT_TRUE(Succeeded(result));
    EXPECT_THAT(GridValues("out/GlacierizedCells.asc"), SeriesNear({1, 0.6, 1}));
    EXPECT_THAT(GridValues("out/GlacierCodes.asc"), ElementsAre(1, 1, 2));
    EXPECT_THAT(result.console, Not(HasSubstr("too many iterations")));
    // The cells of the highest band get one turn only: the whole 0.3 at once.
    EXPECT_THAT(result.console, HasSubstr("fraction of cells to add per iteration: \t0.3\n"));
  }
}

TEST(GlacierRun, ACellThatTheGlacierHasLeftMeltsNoMoreIce) {
  Valley valley({.method = 11, .firn = "3 9000 1"});
  valley.SetPeriod({2000, 10, 1, 12}, {2001, 10, 1, 12});
  valley.AddMeteo("temperature", 4);
  valley.AddMeteo("precipitation", 0.0);
  ASSERT_TRUE(Succeeded(valley.Run()));
  ASSERT_EQ(Valley::Area(7, 1), 0) << "the tongue";
  std::vector<double> melt = GridValues("out/GlacierizedCells.asc");
  for (double& share : melt) share = share > 0 ? 8 * 4 / 2 : 0;
  EXPECT_EQ(GridValues("out/ice_melt.grd"), melt);
}

TEST(GlacierRun, AWarmStartGoesOnAsTheUnbrokenRun) {
  GlacierSection section = {.method = 11, .recession = "3\n30\n10", .evaluation = "10 1"};
  Valley valley(section);
  SwitchOnSoilModel(valley, valley.Uniform(1));
  valley.AddMeteo("temperature", {-5, 9, 9, 9});
  valley.AddMeteo("precipitation", {12, 0, 0, 2});
  valley.SetPeriod({2001, 1, 1, 12}, {2001, 1, 30, 24});
  ASSERT_TRUE(Succeeded(valley.Run()));
  const auto unbroken = Scenario::Outputs();
  std::vector<double> runoff = TableColumn("out/qg.txt", 0);
  runoff.erase(runoff.begin(), runoff.begin() + 40);

  valley.SetPeriod({2001, 1, 1, 12}, {2001, 1, 20, 24});
  ASSERT_TRUE(Succeeded(valley.Run()));
  for (const auto& [name, bytes] : Scenario::Outputs()) PutFile(name, bytes);
  section.reads_state = true;
  section.firn = "1 0 0";  // The file decides on the layers.
  valley.SetSection("ice_firn", section.Text());
  valley.SetSection("snow_model", SnowSection{.reads_storage = true}.Text());
  valley.SetSection("soil_model", SoilSection{.read_mode = 1}.Text({{1}}));
  valley.SetPeriod({2001, 1, 21, 12}, {2001, 1, 30, 24});
  ASSERT_TRUE(Succeeded(valley.Run()));
  EXPECT_THAT(TableColumn("out/qg.txt", 0), SeriesNear(runoff, 2e-5));
  for (const std::string name : {"firn.stk", "balance.grd", "old_balance.grd"}) {
    EXPECT_TRUE(FileText("out/" + name) == unbroken.at(name)) << name;
  }
}

TEST(GlacierRun, AStateWithoutItsSectionStartsColdAndADamagedOneEndsTheRun) {
  GlacierRiver river({{1, 2, 1}}, {});
  ASSERT_TRUE(Succeeded(river.Run()));
  river.StartWarm();
  const std::string state = FileText("state.txt");
  const std::string others = state.substr(0, state.find("[snow_model]"));

  PutFile("state.txt", others);
  EXPECT_TRUE(FailedWith(river.Run(), 0, "will be run with cold start initialization values"));
  PutFile("state.txt", state.substr(0, state.rfind("000(TG code")));
  EXPECT_TRUE(FailedWith(river.Run(), 71, "(snow model) error"));
  PutFile("state.txt", others + "[snow_model]\n2 (number of subasins)\n");
  EXPECT_TRUE(FailedWith(river.Run(), 71, "number of subbasins"));

  river.StartWarm(2);
  ASSERT_TRUE(Succeeded(river.Run()));
  EXPECT_THAT(FileText("out/state.txt"), Not(HasSubstr("[snow_model]")));
}

TEST(GlacierRun, FirnLayersAreLimitedOnlyByTheMemoryTheyNeed) {
  // 1001 layers of 0.001 mm hold 1.001 mm, of which the first hour melts 0.75 mm on half a cell.
  GlacierRiver river({{1, 0.5, 1}}, {.method = 11, .firn = "1001 499 0.001", .debris_scaling = 2});
  river.AddStandardGrid("debris_on_glaciers", 1);
  ASSERT_TRUE(Succeeded(river.Run()));
  EXPECT_THAT(TableColumn("out/firn.txt", 1),
              Pointwise(DoubleNear(1e-9), std::vector<double>{0.1255, 0, 0, 0}));
}

TEST(GlacierRun, RefusesImpossibleSettingsAndGrids) {
  const std::pair<GlacierSection, const char*> kCases[] = {
      {{.method = 3}, "Method for glacier melt must be"},
      {{.recession = "1\n-1\n1"}, "recession constant is -1"},
      {{.method = 11, .firn = "3 3000"}, "three parameters firn_levels"},
      {{.method = 11, .firn = "0 3000 1"}, "firn_levels is 0"},
      {{.method = 11, .firn = "-1 3000 1"}, "firn_levels is -1; expected 1 or more"},
      {{.method = 11, .evaluation = "31 9"}, "no day 31 in month 9"},
      {{.method = 11, .evaluation = "9 30"}, "no day 9 in month 30"},
      {{.method = 11, .geometry = "28.5 0 3 1"}, "expected both above 0"},
      {{.method = 11, .geometry = "28.5 1.36 0 1"}, "numElevBands is 0"},
      {{.method = 11, .geometry = "28.5 1.36 3 -1"}, "extraWeightFactorBand0 is -1"},
      {{.method = 11, .geometry = "28.5 1.36 50000 0"},
       "numElevBands 50000 and extraWeightFactorBand0 0 give"},
      {{.method = 11, .geometry = "28.5 1.36 1 2147483647"},
       "extraWeightFactorBand0 2147483647 give"}};
  for (const auto& [section, message] : kCases) {
    EXPECT_TRUE(FailedWith(GlacierRiver({{1, 1, 1}}, section).Run(), 80, message));
  }
  // The section comes before the weather that the snow needs, here the wind of melt method 2.
  Scenario windless;
  SwitchOnSnowModel(windless, {{1}}, {.method = 2});
  SwitchOnGlaciers(windless, {{1}}, {.method = 3});
  windless.AddMeteo("temperature", 3);
  EXPECT_TRUE(FailedWith(windless.Run(), 80, "Method for glacier melt must be"));

  // The grids are checked before the lines after the method are read.
  GlacierRiver river({{0, 0, 0}}, {.method = 11, .firn = "3 3000"});
  EXPECT_TRUE(FailedWith(river.Run(), 80, "no glacierized cells"));
  river.AddVariableGrid("GlacierizedCells", {{0, 0.5, 0}});
  EXPECT_TRUE(FailedWith(river.Run(), 80, "at row 1 and col 2"));
}

TEST(GlacierRun, AStatisticsFileThatCannotBeOpenedComesBeforeTheGlaciersAndTheWeather) {
  // The snow's melt method 2 needs the wind, which is missing, and a glacier method 3 is wrong.
  // Glacier methods 2 and 12 need a radiation grid, which is missing too: it is sought after the
  // files of the melt, and before those of the firn and the mass balance.
  constexpr SnowSection kSnow = {.method = 2};
  struct Case {
    std::string file;
    GlacierSection glaciers;
    bool of_glaciers;
    int code;
    std::string message;
  };
  const Case kCases[] = {{"snow_age.txt", {.method = 3}, false, 15, "out/none/snow_age.txt"},
                         {"snow_age.txt", {}, false, 15, "out/none/snow_age.txt"},
                         {"ice_melt.txt", {}, true, 15, "out/none/ice_melt.txt"},
                         {"firn.txt", {.method = 11}, true, 15, "out/none/firn.txt"},
                         {"ice_melt.txt", {.method = 2}, true, 15, "out/none/ice_melt.txt"},
                         {"firn.txt", {.method = 12}, true, 33, "global_radiation"}};
  for (const auto& [file, glaciers, of_glaciers, code, message] : kCases) {
    SCOPED_TRACE(file + " " + std::to_string(glaciers.method));
    Scenario scenario;
    SwitchOnSnowModel(scenario, {{1}}, kSnow);
    SwitchOnGlaciers(scenario, {{1}}, glaciers);
    scenario.AddMeteo("temperature", 3);
    std::string text = of_glaciers ? glaciers.Text() : kSnow.Text();
    text.insert(text.find(file), "none/");
    scenario.SetSection(of_glaciers ? "ice_firn" : "snow_model", text);
    EXPECT_TRUE(FailedWith(scenario.Run(), code, message));
  }
}

}  // namespace
}  // namespace brumo
