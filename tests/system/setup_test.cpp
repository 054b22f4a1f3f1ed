/*
 * Runs the whole program on tiny grids and checks how it starts: which grids it derives from its
 * inputs, which faulty sections stop it and with what exit code, and that the number of threads
 * does not change the result. A test builds a Scenario, replaces sections or adds grids, calls
 * Run, and then reads the files under out or the console text. Those files are shared state on
 * disk, so a result that is to be compared with a later run has to be read before that run starts.
 */
#include "support/evapotranspiration_model.h"
#include "support/scenario.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

TEST(Setup, AModelWithEverythingOffWritesItsDerivedGrids) {
  const Scenario scenario({{1, kNo, 2}, {kNo, 2, 2}},
                          {.xllcorner = 1000, .yllcorner = 5000, .cellsize = 100});
  const ProgramResult result = scenario.Run();
  ASSERT_TRUE(Succeeded(result));

  EXPECT_THAT(FilesIn("out"), ElementsAre("zones.$csx", "zones.$csy", "zones.$cx", "zones.$cy",
                                          "zones.$rca", "zones.$w1"));
  EXPECT_THAT(GridValues("out/zones.$csy"), ElementsAre(100, kNo, 100, kNo, 100, 100));
  EXPECT_THAT(GridValues("out/zones.$rca"), ElementsAre(1, kNo, 1, kNo, 1, 1));
  // Coordinates are those of the lower left corner of a cell, not of its centre: the third column
  // starts at 1000 + 2 · 100 = 1200, and the upper of the two rows at 5000 + 100 = 5100.
  EXPECT_THAT(GridValues("out/zones.$cx"), ElementsAre(1000, kNo, 1200, kNo, 1100, 1200));
  EXPECT_THAT(GridValues("out/zones.$cy"), ElementsAre(5100, kNo, 5100, kNo, 5000, 5000));
  // The two gaps differ here: the one in the upper row stays nodata, the one in the lower row
  // becomes 0.
  EXPECT_THAT(GridValues("out/zones.$w1"), ElementsAre(1, kNo, 1, 0, 1, 1));
  EXPECT_THAT(FilesIn("."), IsSupersetOf({"run.ctl_0.$$$"}));
  EXPECT_THAT(result.console, HasSubstr("ice-grid not found in memory (at position 8)"));
}

TEST(Setup, AModelWithEverythingOffWritesTheGridsOfItsStart) {
  Scenario scenario({{1, kNo, 2}});
  scenario.AddStandardGrid("landuse", {{1, kNo, 1}});
  scenario.AddStandardGrid("soil_types", {{1, kNo, 1}});
  scenario.AddVariableGrid("albedo", 0.2);
  ASSERT_TRUE(Succeeded(scenario.Run()));

  // The grass of the default table roots 0.5 m deep all year; its loam holds 20 % at field
  // capacity, has 40 % pores and conducts 1e-5 m/s. The gap in the row holds nodata.
  EXPECT_THAT(GridValues("out/root_depth1"), ElementsAre(0.5, kNo, 0.5));
  // Field capacity is given in mm over the root depth: 20 % of 0.5 m is 100 mm.
  EXPECT_THAT(GridValues("out/soil_types.$fk"), ElementsAre(100, kNo, 100));
  EXPECT_THAT(GridValues("out/soil_types.$k"), ElementsAre(1e-5, kNo, 1e-5));
  EXPECT_THAT(GridValues("out/soil_types.$na"), ElementsAre(0.4, kNo, 0.4));
}

TEST(Setup, ASoilOnOneLineLacksOnlyTheValuesMissingAtItsEnd) {
  Scenario scenario;
  scenario.AddStandardGrid("soil_types", scenario.Uniform(1));
  // The line ends after the 40, so the conductivity and the value behind it are absent. That is
  // allowed and reads as 0, while a word in their place is refused, as the soil tables in
  // FaultySectionsEndTheRun show.
  scenario.SetSection("soil_table", "1\n1 loam 20 40");
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(GridValues("out/soil_types.$k"), ElementsAre(0));
  EXPECT_THAT(GridValues("out/soil_types.$na"), ElementsAre(0.4));  // 40 % pores
}

TEST(Setup, ASoilBlockRefusesANumberThatIsNotFiniteAndTakesAWordForZero) {
  const auto block = [](const std::string& keys) {
    return "1\n1 loam { method = MultipleHorizons; " + keys +
           " layers = 1 1; thickness = 0.2; ksat = 1e-5 2e-6; theta_sat = 0.4; theta_res = 0.05;"
           " alpha = 3; Par_n = 1.5; }";
  };
  Scenario scenario;
  scenario.AddStandardGrid("soil_types", 1);
  // The x is no number and counts as 0, which shows in $na although theta_sat is 0.4. The
  // conductivity grid takes ksat_topmodel, not the ksat of a horizon.
  scenario.SetSection("soil_table", block("mSB = x; ksat_topmodel = 2e-5;"));
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(GridValues("out/soil_types.$na"), ElementsAre(0));
  EXPECT_THAT(GridValues("out/soil_types.$k"), ElementsAre(2e-5));

  // -1e999 is beyond the range of a double and so counts as not finite too. The last two keys hold
  // lists, where one bad entry is enough.
  for (const std::string keys :
       {"FCap = nan;", "mSB = inf;", "suction = -1e999;", "MacroDepth = NAN;",
        "GrainSizeDist = 0.5 0.5 nan 0 0 0 0;", "Par_tau = 0.5 inf;"}) {
    scenario.SetSection("soil_table", block(keys));
    EXPECT_TRUE(
        FailedWith(scenario.Run(), 29, "Soil table code 1: some values couldn't be read\n{ method"))
        << keys;
  }
}

TEST(Setup, EveryMandatorySectionIsMissed) {
  for (const std::string name :
       {"output_interval", "output_list", "coordinates", "meteo_data_count", "meteo_names",
        "zone_grid", "elevation_model", "standard_grids", "model_time", "radiation_correction",
        "variable_grids", "region_transition_distance", "substance_transport"}) {
    Scenario scenario;
    scenario.RemoveSection(name);
    EXPECT_TRUE(FailedWith(scenario.Run(), 17, "[" + name + "]; (EOF)not found!"));
  }
}

TEST(Setup, FaultySectionsEndTheRun) {
  // The count matches the number of lines, so the text is well formed and the run stops for want
  // of room for so many grids.
  std::string too_many_grids = "1000";
  for (int i = 0; i < 1000; ++i) too_many_grids += "\nf g 0 readcode=0";
  // Section, its new text, exit code and a part of the message. Some texts are close to valid
  // ones: 3OO ends in two letters, 1.5 is no whole code, and the second 3 in output_list breaks
  // the order. With cells 50 wide and 20 high the area is 1000, a tenth of the 10000 of a full
  // cell, while grid a claims 1.
  const std::tuple<std::string, std::string, int, std::string> cases[] = {
      {"output_interval", "often", 17, "output control; not found!"},
      {"output_list", "2\n3\n3", 97, "order of subbasin codes"},
      {"output_list", "2000000000\n3", 17, "codes in output-list"},
      {"coordinates", "47\n15\n15", 17, "time shift of data time to lokal time"},
      {"meteo_data_count", "2000000000", 17, "names in [meteo_names]"},
      {"model_time", "1\n1\n1\n2001\n24", 17, "and day in ; defaults"},
      {"zone_grid", "missing.asc", 21, "error opening missing.asc"},
      {"standard_grids", "1\na.asc a readcode=0", 17, "the fillcode for standard grid 1 (found"},
      {"standard_grids", "1\na.asc a 0 writecode=x", 17, "a whole number after writecode"},
      {"standard_grids", "1\na.asc a 0 outname", 17, "a name after outname"},
      {"standard_grids", "1\na.asc a 0 periodicity = 1 M", 17, "after periodicity"},
      {"standard_grids", too_many_grids, 12, "no free grid"},
      {"variable_grids", "1\na.asc a 0\n", 17, "file for vargrid 1 or the identifier"},
      {"variable_grids", "1\nx.asc CellSizeX 0 0\n0\n0", 66,
       "x direction is zero at row 1, column 1,\nread from file x.asc"},
      {"variable_grids", "1\ny.asc CellSizeY 0 0\n0\n0", 66, "y direction is zero"},
      {"variable_grids",
       "3\nx CellSizeX 0 50\n0\n0\ny CellSizeY 0 20\n0\n0\na RelCellArea 0 1\n0\n0", 66,
       "area is 0.1 and differs from \nthe relative grid cell size 1 (from a) by more than "
       "0.001%%"},
      {"variable_grids", "1\nr regression_regions 0 0\n0\n0", 3, "invalid region code in r!"},
      {"variable_grids", "1\nr regression_regions 0 1.5\n0\n0", 3, "invalid region code in r!"},
      {"soil_table", "1\n1 loam 20 x40 1e-5 300", 29,
       "Soil table code 1: some values couldn't be read\n1 loam 20 x40 1e-5 300"},
      {"soil_table", "2\n1 loam 20 40 1e-5 300\n2 clay 20 40 nan 300", 29,
       "Soil table code 2: some values couldn't be read"},
      {"soil_table", "1\n1 loam 20 40 1e-5 inf", 29, "Soil table code 1: some values"},
      {"soil_table", "1\n1 loam 20 40 1e-5 3OO", 29, "Soil table code 1: some values"},
      {"soil_table", "1\n1.5 20 40 1e-5 300", 29, "Soil table entry 1: its code couldn't be read"},
      {"soil_table", "1\nloam 1 20 40 1e-5 300", 29,
       "Soil table entry 1: its code couldn't be read\nloam 1"},
  };
  for (const auto& [section, text, code, message] : cases) {
    Scenario scenario;
    scenario.SetSection(section, text);
    EXPECT_TRUE(FailedWith(scenario.Run(), code, message)) << message;
  }
}

TEST(Setup, ALeapDayStartsTheRunWhenTheEndYearHasOne) {
  Scenario scenario;
  scenario.WriteExactGrids();
  // The meteo data cover 28 February to 2 March of the start year, beginning with 1 mm on the 28th
  // and 2 mm on the day after. The model_time section is written after SetPeriod, as hour, day,
  // month and year of start and end, so that the dates of the run can differ from those of the
  // data.
  const auto run_from_leap_day = [&](int start_year, int end_year) {
    scenario.SetPeriod({start_year, 2, 28, 24}, {start_year, 3, 2, 24});
    scenario.AddStationMeteo(
        "precipitation",
        {{scenario.geometry().xllcorner, scenario.geometry().yllcorner, 0, {1, 2, 3}}},
        {.method = 4, .statistics_code = 2001});
    scenario.SetSection("model_time", Concat("24\n29\n2\n", start_year, "\n24\n2\n3\n", end_year));
    return scenario.Run();
  };
  // 29 February 2003 is kept for a run that ends in 2004, and the files have no such day.
  EXPECT_TRUE(FailedWith(run_from_leap_day(2003, 2004), 51,
                         "precipitation.dat dosnt contain date 29.2.2003, hour 24"));
  // Neither is 29 February 2004 moved to the 28th for a run that ends in 2005.
  const ProgramResult leap = run_from_leap_day(2004, 2005);
  ASSERT_TRUE(Succeeded(leap));
  // The first row of the statistics after their header is that of the 29th, with its 2 mm.
  EXPECT_THAT(FileText("out/precipitation.txt"), HasSubstr("1.0000\n2004\t 2\t29\t24\t2.000\t"));
}

TEST(Setup, ThirtyRegionsGiveTheSameWeightsOnAnyNumberOfThreads) {
  Rows regions(60, std::vector<double>(50));
  for (int row = 0; row < 60; ++row) {
    for (int col = 0; col < 50; ++col) {
      // Integer division numbers six rows of five blocks from 1 to 30: row 25, column 34 gives 1 +
      // 2 · 5 + 3 = 14.
      const int code = 1 + row / 10 * 5 + col / 10;  // blocks of 10 by 10 cells
      regions[row][col] = code;
    }
  }
  Scenario scenario(regions);
  scenario.AddStandardGrid("regression_regions", regions);
  scenario.SetSection("region_transition_distance", "750");
  ASSERT_TRUE(Succeeded(scenario.Run(1)));
  const auto on_one_thread = Scenario::Outputs();
  ASSERT_TRUE(Succeeded(scenario.Run(4)));
  EXPECT_TRUE(Scenario::Outputs() == on_one_thread);

  // A single cell with a thirty-first code is enough to pass the limit.
  regions[0][0] = 31;
  scenario.AddStandardGrid("regression_regions", regions);
  EXPECT_TRUE(FailedWith(scenario.Run(), 4, "too much zones in regression_regions, (max. 30)!"));
}

TEST(Setup, AspectsAtTheRimAreAveragedAcrossNorthOnlyWithinAHalfCircle) {
  // The inner row faces 45, 180 and 315 degrees. The first corner takes 45, the next cell the plain
  // mean of 45, 45 and 180, which is 90; the middle cell of the first row then averages 90, 45, 180
  // and 315, which do not fit in a half circle across north: (90 + 45 + 180 + 315) / 4.
  Scenario scenario({{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}}, {.cellsize = 10});
  // The slopes fall away from the 20s: the first inner cell has them to the west and south and
  // faces northeast, 45; the second has one to the north and faces south, 180; the third has them
  // to the east and south and faces northwest, 315.
  scenario.SetElevation({{0, 0, 20, 0, 0}, {20, 0, 0, 0, 20}, {0, 20, 0, 20, 0}});
  SwitchOnRadiationCorrection(scenario);
  scenario.Run();
  const std::vector<double> aspects = GridValues("out/[elevation_model].$ex");
  ASSERT_EQ(aspects.size(), 15);
  const auto near = [](double value) { return DoubleNear(value, 1e-4); };
  EXPECT_THAT(std::vector(aspects.begin() + 6, aspects.begin() + 9),
              ElementsAre(near(45), near(180), near(315)));
  // The first row is filled from left to right and uses what is already filled, so the 90 of the
  // second cell enters the third: 630 / 4 = 157.5. Counting 315 as -45 would give 270 / 4 = 67.5
  // instead.
  EXPECT_THAT(std::vector(aspects.begin(), aspects.begin() + 3),
              ElementsAre(near(45), near(90), near(157.5)));
}

}  // namespace
}  // namespace brumo
