/*
 * Drives a module's grid outputs through a few time steps and compares the files they leave with
 * values worked out by hand. Each step sets the date, fills a registered grid with one value and
 * hands it to OutputGrid. The digits of the write code choose the files: units for the grid
 * itself, tens for sums and means, hundreds for extremes and thousands for the vegetation period.
 * The last test covers lookup and capacity of the grid table.
 */
#include "core/frame/module.h"
#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

/// One row with a cell outside its extent and a gap within.
class WriteCodes : public ::testing::Test {
 protected:
  // Empties the directory first, so that each write code is judged by its own files alone.
  GridTableEntry& Register(int write_code, const std::string& file_name = "snow.day.grd") {
    std::filesystem::remove_all("out");
    std::filesystem::create_directory("out");
    return module_.RegisterGrid({"snow", "out/" + file_name, write_code}, Grid(run_.domain(), 0));
  }

  void Step(GridTableEntry& entry, const Date& date, double value) {
    module_.SetDate(date);
    entry.grid.Fill(value);
    module_.OutputGrid(entry);
  }

  /// Five steps over the turn of a year with the values 1 to 5.
  void RunOverNewYear(GridTableEntry& entry) {
    const Date kSteps[] = {{2012, 12, 30, 24},
                           {2012, 12, 31, 12},
                           {2012, 12, 31, 24},
                           {2013, 1, 1, 12},
                           {2013, 1, 1, 24}};
    run_.settings().end = kSteps[4];
    double value = 0;
    for (const Date& date : kSteps) Step(entry, date, ++value);
    run_.EndRun();
  }

  /// Every file written, with the value of its first catchment cell.
  static std::vector<std::string> Written() {
    std::vector<std::string> files;
    for (const std::string& name : FilesIn("out")) {
      files.push_back(Concat(name, "=", GridValues("out/" + name)[1]));
    }
    return files;
  }

  TestRun run_{{{kNo, 1, kNo, 1}}};
  modelobject module_{run_.context(), "snow_model"};
};

TEST_F(WriteCodes, EachDigitWritesItsFiles) {
  // The steps of 2012 carry 1, 2 and 3, so their sum is 6 and their mean 2, while the whole run
  // gives 15 and 3. The 9 collected in 2013 is in no yearly or monthly file, because the run ends
  // before either period does.
  const std::pair<int, std::vector<std::string>> kCases[] = {
      {0, {}},
      {99, {}},
      {1, {"snow.day.grd=5"}},
      {2,
       {"snow_20121230.024=1", "snow_20121231.012=2", "snow_20121231.024=3", "snow_20130101.012=4",
        "snow_20130101.024=5"}},
      {3, {"snow.day.grd=5"}},
      {5, {"snow_20121230.024=1", "snow_20121231.024=3", "snow_20130101.024=5"}},
      {6, {"snow_20121231.024=3"}},
      {7, {"snow_20121231.024=3"}},
      {8, {"snow.day.grd.filled=5"}},
      {10, {"snow.sum=15"}},
      {20, {"snow_1200.sum=6"}},
      {30, {"snow_1212.sum=6"}},
      {40, {"snow_1212.30s=1", "snow_1212.31s=5", "snow_1301.01s=9"}},
      {50, {"snow.mit=3"}},
      {60, {"snow_1200.mit=2"}},
      {70, {"snow_1212.mit=2"}},
      {80, {"snow_1212.30m=1", "snow_1212.31m=2.5", "snow_1301.01m=4.5"}},
      {100, {"snow.min=1"}},
      {313, {"snow.day.grd=5", "snow.max=5", "snow.min=1", "snow.sum=15"}}};
  for (const auto& [code, files] : kCases) {
    RunOverNewYear(Register(code));
    EXPECT_THAT(Written(), ElementsAreArray(files)) << "write code " << code;
  }
  // These are the files of the last case, 313. Outside the extent a sum is nodata, but a maximum
  // is 0.
  EXPECT_THAT(GridValues("out/snow.sum"), ElementsAre(kNo, 15, kNo, 15));
  EXPECT_THAT(GridValues("out/snow.max"), ElementsAre(0, 5, kNo, 5));
}

// With 90 minutes added, 22:00 stays within the day and 23:00 passes midnight, so the step at 23
// ends the day. 2012 is a leap year, yet 29 February gives no second file.
TEST_F(WriteCodes, ADayEndsWithTheShiftAndFebruaryOnThe28th) {
  run_.settings().min_to_int_end = 90;
  GridTableEntry& entry = Register(6, "snow");
  for (const Date& date : {Date{2012, 2, 28, 22}, {2012, 2, 28, 23}, {2012, 2, 29, 23}}) {
    Step(entry, date, 1);
  }
  EXPECT_THAT(Written(), ElementsAre("snow_20120228.023=1"));
}

TEST_F(WriteCodes, TheVegetationPeriodCountsOnlyWhileTheLayerGrows) {
  Grid& start = run_.AddGrid("VegetationStart2", -1);
  run_.AddGrid("VegetationStop2", -1);
  run_.AddGrid("VegetationDuration2", {{0, 2, 0, 0}});
  GridTableEntry& entry = Register(2000, "et_Layer_2.grd");
  Step(entry, {2013, 4, 1, 24}, 100);
  // Day 92 is 2 April in 2013. The 100 of the day before fell outside the period, which leaves (3
  // + 5) / 2 = 4.
  start.Fill(92);
  Step(entry, {2013, 4, 2, 24}, 3);
  entry.output.RequestVegetationWrite();
  Step(entry, {2013, 4, 3, 24}, 5);
  EXPECT_THAT(GridValues("out/et_Layer_2_0013_vegper.mit"), ElementsAre(kNo, 4, 0, kNo));

  entry.output.RequestVegetationReset();
  Step(entry, {2014, 1, 1, 24}, 100);
  entry.output.RequestVegetationWrite();
  // One step counts after the reset, and 6 / 2 = 3 shows that the divisor is the duration grid,
  // not the number of steps.
  Step(entry, {2014, 4, 3, 24}, 6);
  EXPECT_THAT(GridValues("out/et_Layer_2_0014_vegper.mit"), ElementsAre(kNo, 3, kNo, kNo));
}

TEST_F(WriteCodes, AStackHasAShortDatedNameAndLendsItsFirstLayerToTheSums) {
  GridTableEntry& entry = Register(15, "firnstack.stk");
  // The layer that counts has index 1: five steps of 2 make the sum 10, and the 1 to 5 in the grid
  // itself are passed over.
  entry.stack = {Grid(run_.domain(), 9), Grid(run_.domain(), 2)};
  RunOverNewYear(entry);
  module_.OutputStack(entry);
  run_.EndRun();
  EXPECT_THAT(Written(), ::testing::Contains("firnstack.sum=10"));
  EXPECT_EQ(GridValues("out/firn20130101.024").size(), 8u);
}

TEST(GridTable, FindsTheFirstOfSeveralNamesAndHolds999Grids) {
  TestRun run;
  modelobject module(run.context(), "soil_model");
  const auto add = [&](const char* name) { module.RegisterGrid({name}, Grid(run.domain(), 0)); };
  add("c");
  add("b");
  // The order of the arguments decides: b is found before c, although c was added first.
  EXPECT_EQ(module.GetGridIndexOf3("a", "b", "c"), 3);
  EXPECT_EQ(FailureCode([&] { module.GetGridIndexOf3("x", "y", "z"); }), 33);
  EXPECT_THAT(run.console(), HasSubstr("Wether x, y or z \nwhere found in memory"));

  while (run.context().grids.size() < 998) add("filler");
  add("last");
  EXPECT_EQ(module.GetGridIndex("last"), 999);
  EXPECT_EQ(FailureCode([&] { add("one more"); }), 12);
  module.Release();
  EXPECT_EQ(FailureCode([&] { module.GetGrid("c"); }), 33);
}

}  // namespace
}  // namespace brumo
