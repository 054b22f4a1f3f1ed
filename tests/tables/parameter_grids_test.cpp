/*
 * Runs small simulated grids through the calendar and checks what the land use table writes into
 * them, from leaf area and resistances to root depth and the vegetation period. A typical test
 * prepares grids and start date, calls Start with the land use text, advances with RunThrough or
 * Step and compares cells; what Start has to see must be set before it. Without other keys, a
 * LanduseBlock has leaf areas 1, 2 and 3 at days 100, 200 and 300, from which the expected numbers
 * follow. The root zone tests check ResizeRootZone alone, then the soil water in a run.
 */
#include <thread>

#include "tables/vegetation_run.h"

namespace brumo {
namespace {

using ::testing::DoubleEq;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The year wraps after 366 days: behind day 300 the next fix point is 100 + 366 = 466, so day 350
// gives 3 - 2 * 50 / 166. Day 17 is 83 of 166 days past day 300 - 366 = -66, thus halfway from 3
// to 1.
TEST(ParameterGrids, InterpolateBetweenFixPointsAndAroundTheYear) {
  VegetationRun run;
  run.Start({LanduseBlock(1, "")});
  const std::pair<int, double> kLeafAreas[] = {
      {17, 2}, {100, 1}, {150, 1.5}, {300, 3}, {350, 3 - 2 * 50 / 166.0}, {365 + 17, 2}};
  for (const auto& [day, leaf_area] : kLeafAreas) {
    run.RunThrough(day);
    EXPECT_DOUBLE_EQ(run.Value("leaf_area_index1"), leaf_area) << "day " << day;
  }
}

// A fix point moves by its AltDep factor times the height above 400 m, cut to whole days towards
// zero. At 1400 m that is 0.025 * 1000 = 25 days; at 439 m and 361 m it is 0.975 either way, so
// nothing moves.
TEST(ParameterGrids, AltitudeShiftsFixPointsByWholeDays) {
  VegetationRun run({{1, 1, 1, 1, 1}});
  run.grid("elevation") = Grid(run.domain(), MatrixOf({{400, 439, 1400, 0, 361}}));
  run.settings().start = {2001, 5, 30, 24};  // day 150
  run.Start({LanduseBlock(1, "AltDep = 0.025 -0.025 0;")});
  // At 1400 m the leaves grow from day 125 to 175, at sea level from day 90 to 210.
  EXPECT_THAT(run.Cells("leaf_area_index1"), ElementsAre(1.5, 1.5, 1.5, 1.5, 1.5));
  run.RunThrough(160);
  EXPECT_THAT(run.Cells("leaf_area_index1"),
              ElementsAre(DoubleEq(1.6), DoubleEq(1.6), DoubleEq(1.7), DoubleEq(1 + 70 / 120.0),
                          DoubleEq(1.6)));
}

TEST(ParameterGrids, OneLineResistancesRunFromMidMonthToMidMonth) {
  // Each monthly value holds on the 15th. From 15 February to 1 March it is 15 of 29 days in 2000,
  // but 14 of 28 in 1900, which is no leap year, hence 25. The last two cases cross the new year,
  // from 120 down to 10.
  const std::pair<Date, double> kCases[] = {{{2001, 3, 15, 24}, 30},
                                            {{2000, 3, 1, 24}, 20 + 10 * 15 / 29.0},
                                            {{1900, 3, 1, 24}, 25},
                                            {{2001, 12, 31, 24}, 120 - 110 * 16 / 31.0},
                                            {{2001, 1, 1, 24}, 120 - 110 * 17 / 31.0}};
  VegetationRun run;
  run.Start(
      {"1 a 0.2 10 20 30 40 50 60 70 80 90 100 110 120 60 120 240 300 "
       "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"});
  for (const auto& [date, resistance] : kCases) {
    // The dates jump backwards between cases, so a resistance must depend on the date alone and
    // not on the step before.
    run.Step(date, 1440);
    EXPECT_DOUBLE_EQ(run.Value("SurfaceCanopyResistance1"), resistance) << DateText(date);
    EXPECT_DOUBLE_EQ(run.Value("SurfaceEvaporationResistance"), resistance);
  }
  EXPECT_EQ(FailureCode([&] { run.Step({2001, 0, 1, 24}, 1440); }), 154);
  EXPECT_EQ(FailureCode([&] { run.Step({2001, 12, 40, 24}, 1440); }), 150);
}

TEST(ParameterGrids, SuppliedGridsHoldOnlyUntilTheFirstUpdate) {
  VegetationRun run;
  run.AddGrid("leaf_area_index1", 7);
  run.AddGrid("vegetation_coverage_degree1", 1.5);
  run.Start({LanduseBlock(1, "useInternalParameters = 1000111; LAI = -1 -1 -1; Z0 = 0 0 0;")});
  const auto values = [&] {
    std::vector<double> result;
    for (const char* name :
         {"RoughnessLength1", "root_depth1", "vegetation_coverage_degree1", "leaf_area_index1",
          "SurfaceIntercepResistance1", "SurfaceCanopyResistance1", "SurfaceEvaporationResistance",
          "albedo"}) {
      result.push_back(run.Value(name));
    }
    return result;
  };
  EXPECT_THAT(values(), ElementsAre(0.01, 0.01, 1, 7, 20, 70, 200, 0.9));
  // A step that ends at noon leaves the supplied 7 in place; only the one that ends at hour 24
  // brings in the table. There the leaf area of -1 is raised to 0, as the roughness length of 0 is
  // to 0.01.
  run.Step({2001, 1, 1, 12}, 720);
  EXPECT_EQ(run.Value("leaf_area_index1"), 7);
  run.Step({2001, 1, 1, 24}, 720);
  EXPECT_THAT(values(), ElementsAre(0.01, 1, 1, 0, 20, 70, 200, 0.2));
}

TEST(ParameterGrids, StayAsTheyStartWithoutTheSoilModel) {
  VegetationRun run;
  // With the soil model, day 150 would give 1.5; without it the grid keeps the 1 of the start day.
  run.soil = {};
  run.settings().start = {2001, 4, 10, 24};  // day 100
  run.Start({LanduseBlock(1, "")});
  run.RunThrough(150);
  EXPECT_EQ(run.Value("leaf_area_index1"), 1);
}

TEST(ParameterGrids, ReportsTheEndOfEachDay) {
  VegetationRun run;
  run.module.SetOutputInterval(1);
  // Even with an output interval of one hour, hour 23 reports nothing, since the day has not
  // ended.
  run.Step({2001, 1, 1, 23}, 60);
  EXPECT_THAT(run.console(), Not(HasSubstr("actual parameters")));
  run.Step({2001, 1, 1, 24}, 60);
  run.module.SetOutputInterval(24);
  run.Step({2001, 1, 2, 24}, 1440);
  EXPECT_THAT(run.console(),
              HasSubstr("   actual parameters 1.1.2001 24. h\n"
                        "   actual parameters 1.1.2001 24. h (time of meteo data)\n"));
}

// The third fix point moves by 0.025 * (3400 - 400) = 75 days, from 300 to 375. Start itself must
// fail, and the message counts cells from 1, so Cell{1} appears as j=2.
TEST(ParameterGrids, RefusesAFixPointThatAltitudePushesOutOfTheYear) {
  VegetationRun run({{1, 1}});
  run.grid("elevation")[Cell{1}] = 3400;
  EXPECT_EQ(FailureCode([&] { run.Start({LanduseBlock(7, "AltDep = 0 0 0.025;")}); }), 152);
  EXPECT_THAT(run.console(),
              HasSubstr("altitude correction resulted in a Julian day of 375 for fix point 3 (JD "
                        "should be between 1 and 366)\nCoordinates: i=1, j=2\nLayer=1\n"
                        "Altitude=3400m\nJulday=1\nLanduse Code=7\nTStart=-1"));
}

TEST(ParameterGrids, CountsTheStepsOfTheVegetationPeriodAndAsksForItsSum) {
  VegetationRun run;
  run.Start({LanduseBlock(1,
                          "StartVegetationPeriodForBalance = 1; StopVegetationPeriodForBalance = 2;"
                          "JDVegetationResetForBalance = 5; JDVegetationWriteForBalance = 250;")});
  const auto period = [&] {
    return std::vector{run.Value("VegetationStart1"), run.Value("VegetationStop1"),
                       run.Value("VegetationDuration1")};
  };
  GridTableEntry& rain = run.module.RegisterGrid({"rain1", "rain1", 1000}, Grid(run.domain(), 2));
  run.RunThrough(99);
  EXPECT_THAT(period(), ElementsAre(-1, -1, 0));
  for (int day = 100; day <= 250; ++day) {
    // Checked before the day is run, so on day 250 it still covers the output of day 249; the sum
    // may appear only with the output of the write day.
    EXPECT_FALSE(std::filesystem::exists("rain1_0001_vegper.sum"));
    run.RunThrough(day);
    run.module.OutputGrid(rain);
  }
  EXPECT_TRUE(std::filesystem::exists("rain1_0001_vegper.sum"));
  // Start and stop are the days of fix points 1 and 2. The duration counts steps and not days: 200
  // for the 100 days between them.
  EXPECT_THAT(period(), ElementsAre(100, 200, 200));
  run.RunThrough(365 + 5);
  EXPECT_THAT(period(), ElementsAre(-1, -1, 0));
}

// On day 102 the table is back at the 1 of day 100 while the grid holds 2. The update must
// therefore compare with the day before, not with some earlier value.
TEST(ParameterGrids, AValueThatReturnsIsStoredAgain) {
  VegetationRun run;
  run.settings().start = {2001, 4, 8, 24};  // day 98
  run.Start({LanduseBlock(1, "JulDays = 100 101 102; LAI = 1 2 1;")});
  for (const auto& [day, leaf_area] : {std::pair{99, 1}, {100, 1}, {101, 2}, {102, 1}, {103, 1}}) {
    run.RunThrough(day);
    EXPECT_EQ(run.Value("leaf_area_index1"), leaf_area) << "day " << day;
  }
}

TEST(ParameterGrids, WhatOthersWriteLastsOnlyUntilTheNextUpdate) {
  // The values of this land use are the same on every day.
  const std::string kSteady = LanduseBlock(1, "LAI = 2 2 2;");
  struct Case {
    const char* grid;
    bool is_read_again;  // as a periodic grid is; else written cell by cell, as by the snow model
    double value_in_table;
  };
  const Case kCases[] = {{"albedo", false, 0.2},
                         {"root_depth1", false, 1},
                         {"leaf_area_index1", true, 2},
                         {"SurfaceEvaporationResistance", true, 200},
                         // The land use has no vegetation period, whose start is 0 then.
                         {"VegetationStart1", true, 0}};
  // As the table does not change from day 10 to day 11, comparing days alone would leave the -1
  // standing. The update must also notice a foreign write, whether it replaces the grid's content
  // as a whole or fills it in place.
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.grid);
    VegetationRun run;
    run.Start({kSteady});
    run.RunThrough(10);
    Grid& grid = run.grid(test.grid);
    if (test.is_read_again) {
      grid.Assign(Grid(run.domain(), -1));
    } else {
      grid.Fill(-1);
    }
    run.RunThrough(11);
    EXPECT_EQ(run.Value(test.grid), test.value_in_table);
  }
}

TEST(ParameterGrids, ANewLanduseTakesItsValuesAtTheNextUpdate) {
  VegetationRun run({{1, 1}});
  Grid& top = run.grid("landuse1");
  Grid& understorey = run.AddGrid("landuse2", 1);
  run.Start({LanduseBlock(1, "LAI = 2 2 2;"), LanduseBlock(2, "LAI = 3 3 3;")}, 2);
  run.RunThrough(10);
  top[Cell{1}] = 2;
  understorey[Cell{1}] = kNo;
  // Must follow the edits of the land use grids and precede the next update, which then writes the
  // values of code 2 into the changed cell and kNo where the layer has gone.
  run.parameters.FollowLanduse({2001, 1, 11, 12});
  run.RunThrough(11);
  EXPECT_THAT(run.Cells("leaf_area_index1"), ElementsAre(2, 3));
  EXPECT_THAT(run.Cells("leaf_area_index2"), ElementsAre(2, kNo));
  EXPECT_THAT(run.Cells("root_depth2"), ElementsAre(1, kNo));
}

TEST(ParameterGrids, ADayChangesWhatDiffersBitForBit) {
  const DayValues kBefore{.LAI = 0, .rsc = 70, .vegetation_start = -1};
  const auto changed = [&](DayValues after) {
    const DayChanges changes = ChangesBetween(kBefore, after);
    return std::pair{changes.canopy, changes.resistances};
  };
  EXPECT_EQ(changed(kBefore), std::pair(false, false));
  // Numerically -0.0 equals 0, so a comparison with == would miss this change; only the bits
  // differ.
  EXPECT_EQ(changed({.LAI = -0.0, .rsc = 70, .vegetation_start = -1}), std::pair(true, false));
  EXPECT_EQ(changed({.LAI = 0, .rsc = 71, .vegetation_start = -1}), std::pair(false, true));
  EXPECT_EQ(changed({.LAI = 0, .rsc = 70, .vegetation_start = 120}), std::pair(true, false));
  // A reset restarts the count of the period's steps, even on a day like the one before.
  DayValues reset = kBefore;
  reset.resets_vegetation_period = true;
  EXPECT_EQ(changed(reset), std::pair(true, false));
}

TEST(ParameterGrids, AlbedoIsRightFromManyThreadsAtOnce) {
  VegetationRun run;
  run.Start({LanduseBlock(1, "Albedo = 0 1 1; AltDep = 0.01 0.01 0;")});
  // Declared after the run, so it is destroyed first: each jthread joins in its destructor, and no
  // thread outlives the table it reads.
  std::vector<std::jthread> threads;
  for (int shift = 0; shift < 4; ++shift) {
    // The shift is captured by copy because the loop goes on changing it while the threads run.
    threads.emplace_back([&, shift] {
      const Site site{.elevation = 450.0 + 1000 * shift};
      // In 2004, 30 May is day 151 instead of 150. With shift 1 the first fix point moves by 10.5,
      // cut to 10, to day 110, so the albedo is (151 - 110) / 100 = 0.41. Threads thus expect
      // different values, and any state shared between calls would show.
      const int leap_day = shift % 2;
      for (int call = 0; call < 20000; ++call) {
        ASSERT_NEAR(run.table[1].GetAlbedoForDate({2003 + leap_day, 5, 30, 24}, site),
                    (50 + leap_day - 10 * shift) / 100.0, 1e-12);
      }
    });
  }
}

// Growth by 1.2 takes 20 mm of soil from below with 0.8 * 20 = 16 mm of water: 50 + 16 = 66 in
// 120. Halving hands 25 mm down, so 24 + 25 = 49 in 80. Throughout, (1 - saturated_share) *
// capacity stays at 200.
TEST(RootZone, SoilChangesSidesWithItsWater) {
  const RootZone before{.capacity = 100,
                        .moisture = 0.5,
                        .saturated_share = -1,
                        .capacity_below = 30,
                        .moisture_below = 0.8};
  const std::pair<double, RootZone> kCases[] = {
      {1.2, {120, 66 / 120.0, 1 - 2 / 1.2, 10, 0.8}},
      {2, {200, (50 + 24 + 70) / 200.0, 0, 0, 1}},  // 70 mm lie below the water table.
      {0.5, {50, 0.5, -3, 80, 49 / 80.0}}};
  for (const auto& [growth, expected] : kCases) {
    SCOPED_TRACE(growth);
    const RootZone zone = ResizeRootZone(before, growth);
    EXPECT_DOUBLE_EQ(zone.capacity, expected.capacity);
    EXPECT_DOUBLE_EQ(zone.moisture, expected.moisture);
    EXPECT_DOUBLE_EQ(zone.saturated_share, expected.saturated_share);
    EXPECT_DOUBLE_EQ(zone.capacity_below, expected.capacity_below);
    EXPECT_DOUBLE_EQ(zone.moisture_below, expected.moisture_below);
  }
  // A root zone without capacity has no water to divide by it; its moisture must come back
  // unchanged rather than as NaN.
  EXPECT_EQ(ResizeRootZone({.capacity = 0, .moisture = 0.5}, 2).moisture, 0.5);
}

// In the first cell the second layer is the deepest, and its roots go from 2 to 4, which doubles
// the capacity. The other cell lacks that layer and grows by 1.5 with the first.
TEST(RootZone, FollowsTheDeepestLayerAndKeepsItsWater) {
  VegetationRun run({{1, 1}});
  run.AddGrid("landuse2", Rows{{2, kNo}});
  run.settings().start = {2001, 4, 10, 24};  // day 100
  run.Start({LanduseBlock(1, "RootDepth = 1 1.5 1;"), LanduseBlock(2, "RootDepth = 2 4 2;")}, 2);
  run.RunThrough(200);
  EXPECT_THAT(run.Cells("available_soil_moisture"),
              ElementsAre(DoubleNear(200, 1e-9), DoubleNear(150, 1e-9)));
  EXPECT_THAT(run.Cells("root_depth2"), ElementsAre(4, kNo));
  EXPECT_NEAR(run.Value("old"), (50 + 80) / 200.0, 1e-12);

  // The roots are back at their first depth, yet the water may be divided differently now. Only
  // the sum over both zones must equal that of the start.
  run.RunThrough(300);
  EXPECT_NEAR(run.Value("available_soil_moisture") * run.Value("soil_storage") +
                  run.Value("capacity_below") * run.Value("moisture_below"),
              50 + 240, 1e-9);
}

TEST(RootZone, DoesNotGrowBackWhatPermafrostTookOfTheRootDepth) {
  VegetationRun run;
  run.Start({LanduseBlock(1, "")});
  for (int day = 1; day <= 3; ++day) {
    // Overwrites the depth before each day's update. Growth must be taken between depths of the
    // table: measured from the grid, 0.1 to 1 would enlarge the soil tenfold, and 0 would give no
    // ratio at all.
    run.grid("root_depth1").Fill(day == 1 ? 0 : 0.1);
    run.RunThrough(day);
  }
  EXPECT_EQ(run.Value("root_depth1"), 1);
  EXPECT_EQ(run.Value("available_soil_moisture"), 100);
  EXPECT_EQ(run.Value("soil_storage"), 0.5);
}

}  // namespace
}  // namespace brumo
