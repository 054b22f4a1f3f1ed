/*
 * Checks how input grids are read, filled, reread, summed and written. Most tests describe a
 * Scenario and hand it to SetupRun, which writes it and sets the model up, then compare cells in
 * memory or files in out/. Step rereads the periodic grids before it outputs, and the sums are
 * looked at only after EndRun has put the last files in place. The tests of the calendar and of
 * the process regions call their code without a scenario.
 */
#include <filesystem>

#include "setup/process_regions.h"
#include "setup/setup_run.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(InputGrids, AreReadFilledOrMadeAsTheirLinesSay) {
  Scenario scenario({{1, 1, kNo}});
  // The gap lies inside the catchment and the 8 outside it. Fill code 0 leaves the gap and 1 gives
  // it the neighbouring 3. In "overruled" the named fillcode=2 wins over the leading 1, so the gap
  // gets the default 6.
  scenario.PutGrid("holes.asc", {{3, kNo, 8}});
  scenario.SetSection("standard_grids", R"(4
holes.asc old_style 0 label
holes.asc new_style fillcode = 1
holes.asc overruled 1 defaultValue=6 fillcode=2
absent.asc constant readcode=0 defaultValue=5 fillcode=0)");
  scenario.SetSection("variable_grids", R"(2
holes.asc filled 2 99 label
0
1
absent.asc made
  0 250
0
2)");

  SetupRun run(scenario);
  EXPECT_THAT(run.Cells("old_style"), ElementsAre(3, kNo));
  EXPECT_THAT(run.Cells("new_style"), ElementsAre(3, 3));
  EXPECT_THAT(run.Cells("overruled"), ElementsAre(3, 6));
  EXPECT_THAT(run.Cells("constant"), ElementsAre(5, 5));
  EXPECT_THAT(run.Cells("filled"), ElementsAre(3, 0));
  EXPECT_THAT(run.Cells("made"), ElementsAre(250, 250));
  EXPECT_EQ(run.module().GetGridIndex("[elevation_model]"), GridTable::kElevationIndex);
  EXPECT_EQ(run.module().GetGridIndex("made"), 8);
}

TEST(InputGrids, TheTopOfTheTerrainIsSoughtWithinTheRowExtents) {
  Scenario scenario({{kNo, 1, kNo, 1}});
  // The row's extent runs from its first to its last catchment cell, columns 2 to 4. The 900 lies
  // before it, while the 300 counts although its own cell is outside the catchment.
  scenario.SetElevation({{900, 100, 300, kNo}});
  EXPECT_EQ(SetupRun(scenario).module().GetMaxElevation(), 300);
}

TEST(InputGrids, AreEachOutputOncePerStep) {
  Scenario scenario({{1, 2, 2}});
  scenario.SetSection("output_list", "1\n2");
  scenario.AddStandardGrid("a", {{1, 2, 4}},
                           "writecode=13 outname=a.out statfile=a.st statcode=2001");
  scenario.AddStandardGrid("b", {{1, 2, 3}}, "statfile=b.st statcode=5001");
  scenario.AddVariableGrid("v", 5, 10);

  SetupRun run(scenario);
  for (const int day : {1, 2, 3}) run.Step({2001, 1, day, 24});
  run.module().Release();
  run.EndRun();

  EXPECT_THAT(GridValues("out/a.out"), ElementsAre(1, 2, 4));
  EXPECT_THAT(GridValues("out/" + AggregateFileName("a", Aggregate::kSum, Period::kRun, {})),
              ElementsAre(3, 6, 12));
  EXPECT_THAT(GridValues("out/" + AggregateFileName("v.asc", Aggregate::kSum, Period::kRun, {})),
              ElementsAre(15, 15, 15));
  EXPECT_THAT(FileText("out/a.st"), HasSubstr("\na_submodel:(default)"));
  // This is the row of the third day: zone 1 has the mean 1, zone 2 has (2 + 4) / 2 = 3, and the
  // whole area has 7 / 3. For b, only the whole area's mean is written, 6 / 3 = 2.
  EXPECT_THAT(TableRows("out/a.st").at(2).values, ElementsAre(1, 3, 2.33333));
  EXPECT_THAT(TableRows("out/b.st").at(0).values, ElementsAre(2));
}

TEST(InputGrids, TheUnitsDigit8TakesTheStartOfAStandardGridButNotOfAVariableOne) {
  Scenario scenario;
  scenario.AddStandardGrid("standard", 5, "writecode=18");
  scenario.AddVariableGrid("variable", 5, 18);

  SetupRun run(scenario);
  EXPECT_TRUE(std::filesystem::exists("out/standard.asc.filled"));
  EXPECT_FALSE(std::filesystem::exists("out/variable.asc.filled"));

  for (const int day : {1, 2, 3}) run.Step({2001, 1, day, 24});
  run.EndRun();
  // The start counts as one more value of the standard grid: 4 * 5 = 20 against 3 * 5 = 15.
  EXPECT_THAT(GridValues("out/standard.sum"), ElementsAre(20));
  EXPECT_THAT(GridValues("out/variable.sum"), ElementsAre(15));
}

TEST(InputGrids, FebruaryEndsAsInTheYearOfTheStep) {
  Scenario scenario;
  scenario.SetPeriod({2003, 1, 1, 24}, {2004, 12, 31, 24});
  scenario.AddStandardGrid("a", 1, "writecode=6");
  SetupRun run(scenario);
  const auto is_written = [&](const Date& date) {
    run.Step(date);
    return std::filesystem::exists("out/" + GridFileName("a.asc", Naming::kDated, date));
  };
  EXPECT_TRUE(is_written({2003, 2, 28, 24}));
  // 28 February ends the month in 2003 but not in the leap year 2004, so a calendar fixed at the
  // start of the run would fail here.
  EXPECT_FALSE(is_written({2004, 2, 28, 24}));
  EXPECT_TRUE(is_written({2004, 2, 29, 24}));
}

/// The numbers, from 1, of the due steps in a calendar of 30-day months.
std::vector<int> DueSteps(const Periodicity& periodicity, int hours_per_step, int steps) {
  PeriodCounter counter;
  std::vector<int> due;
  for (int step = 1; step <= steps; ++step) {
    // Taking one hour off here and adding it again below makes the hours run from 1 to 24, so
    // midnight stays with the day it ends: a first step of 24 hours gives hours = 23, hence day 1,
    // hour 24.
    const int hours = step * hours_per_step - 1;
    const int days = hours / 24;
    const Date date = {2001 + days / 360, days / 30 % 12 + 1, days % 30 + 1, hours % 24 + 1};
    if (counter.IsDue(periodicity, date)) due.push_back(step);
  }
  return due;
}

TEST(PeriodicGrids, AreDueAtTheirPartOfTheirPeriod) {
  using enum Periodicity::Unit;
  EXPECT_THAT(DueSteps({kDaysOfMonths, 1, 1}, 24, 70), ElementsAre(1, 31, 61));
  EXPECT_THAT(DueSteps({kDaysOfMonths, 2, 1}, 24, 130), ElementsAre(31, 91));
  // Step 5 ends on day 3 at hour 12. Step 6 falls on day 3 as well but is not due again.
  EXPECT_THAT(DueSteps({kDaysOfMonths, 1, 3}, 12, 70), ElementsAre(5, 65));
  EXPECT_THAT(DueSteps({kHoursOfDays, 1, 12}, 1, 50), ElementsAre(12, 36));
  EXPECT_THAT(DueSteps({kHoursOfDays, 1, 1}, 24, 50), ElementsAre(1));
  EXPECT_THAT(DueSteps({kMonthsOfYears, 1, 4}, 24, 500), ElementsAre(91, 451));
}

TEST(PeriodicGrids, AreReadAgainAndRestoredUnlessPersistent) {
  Scenario scenario({{1, 1}});
  scenario.AddStandardGrid("kept", {{1, 1}}, "periodicity = 1 M 2");
  scenario.AddStandardGrid("brief", {{1, 2}},
                           "fillcode=2 defaultValue=9 periodicity = 1 M 2 persistent = 0 2");
  scenario.PutGrid("kept_2001010224", {{5, 6}});
  scenario.PutGrid("brief_2001010224", {{7, kNo}});

  SetupRun run(scenario);
  Rows brief;
  for (int day = 1; day <= 5; ++day) {
    run.Step({2001, 1, day, 24});
    brief.push_back(run.Cells("brief"));
  }
  // With persistent = 0 2 the reread values last for two steps, then the start values return. The
  // gap in the reread file shows as 0, not as the default 9.
  EXPECT_EQ(brief, (Rows{{1, 2}, {7, 0}, {7, 0}, {1, 2}, {1, 2}}));
  EXPECT_THAT(run.Cells("kept"), ElementsAre(5, 6));
}

TEST(ProcessRegions, GiveEveryCellToProcessZero) {
  TestRun run({{kNo, 1, 1, kNo, 1, 1, 1}, {1, kNo, 1, kNo, 1, kNo, 1}});
  modelobject module(run.context(), "defaults");
  MakeMPIRegions(module);
  EXPECT_THAT(CellsOf(run.grid("MPIRegions")), ::testing::Each(0));
  EXPECT_THAT(CellsOf(run.grid("MPIHalo")), ::testing::Each(kNo));
  // A row holds pairs of process and run length, with kNo for gaps, from its first catchment cell
  // on: 0 2, kNo 1, 0 3. Seven columns have room for three pairs, so the later runs of the second
  // row do not appear.
  const Matrix runs = run.grid("MPIHelper").ToMatrix();
  EXPECT_THAT(std::vector(runs.values().begin(), runs.values().end()),
              ElementsAre(0, 2, kNo, 1, 0, 3, 0, 0, 1, kNo, 1, 0, 1, 0));
}

}  // namespace
}  // namespace brumo
