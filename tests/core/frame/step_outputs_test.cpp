/*
 * Checks that outputs gathered block by block give the files that output of whole grids gives.
 * Record and Write register what a step has to put out; then each step sets the date, fills each
 * block and passes it to Collect, and calls Finish after the loop. FlushStatistics and EndRun come
 * before the tables and the files of the whole run are read. An action given to Then runs inside
 * Finish, at its place among the registered outputs.
 */
#include "core/frame/step_outputs.h"

#include <omp.h>

#include "core/cells/cell_loop.h"
#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

TEST(StepOutputs, CollectsStatisticsAndWriteCodeSumsBlockByBlock) {
  TestRun run({{kNo, 1, kNo, 1}});
  modelobject module(run.context(), "snow_model");
  std::filesystem::create_directory("out");
  Result snow(module, "snow", {{"out/snow.day.grd", 313}, {"snow.txt", 2001}});
  snow.CreateStatistics("snow");
  StepOutputs outputs(module);
  outputs.Record(snow);
  outputs.Write(snow);

  const Date kSteps[] = {{2012, 12, 31, 24}, {2013, 1, 1, 12}, {2013, 1, 1, 24}};
  run.settings().end = kSteps[2];
  double value = 0;
  for (const Date& date : kSteps) {
    module.SetDate(date);
    // Raised outside the loop, since the blocks may run on several threads and only read it.
    ++value;
    ForEachBlock(run.domain(), [&](CellRange block) {
      // The two cells get one and two times the value, so the mean of a step is 1.5 times it: 1.5,
      // 3 and 4.5.
      for (const Cell cell : block) snow[cell] = value * (cell.index + 1);
      outputs.Collect(block);
    });
    outputs.Finish();
  }
  module.FlushStatistics();
  run.EndRun();
  EXPECT_THAT(GridValues("out/snow.sum"), ElementsAre(kNo, 6, kNo, 12));  // 1 + 2 + 3, twice that
  EXPECT_THAT(GridValues("out/snow.min"), ElementsAre(0, 1, kNo, 2));
  EXPECT_THAT(GridValues("out/snow.max"), ElementsAre(0, 3, kNo, 6));
  EXPECT_THAT(GridValues("out/snow.day.grd"), ElementsAre(kNo, 3, kNo, 6));
  std::vector<double> means;
  for (const TableRow& row : TableRows("snow.txt")) means.push_back(row.values.back());
  EXPECT_THAT(means, ElementsAre(1.5, 3, 4.5));
}

TEST(StepOutputs, SumAndRecordTheFirstLayerOfAStack) {
  TestRun run({{kNo, 1, kNo, 1}});
  modelobject module(run.context(), "setup");
  std::filesystem::create_directory("out");
  // The layer at index 1 counts as the first. Its 7 enters the sum, 7 + 7 = 14, and also the
  // table, even though Record below is given the entry's grid, which holds 1.
  Stack stack = {Grid(run.domain(), 0), Grid(run.domain(), 7), Grid(run.domain(), 9)};
  GridTableEntry& entry =
      module.RegisterGrid({"start", "out/start.grd", 10}, Grid(run.domain(), 1), std::move(stack));
  zonalstatistic& statistics =
      module.CreateStatistics({"start.txt", 2001}, "start", module.zones());
  StepOutputs outputs(module);
  outputs.Write(entry);
  outputs.Record(statistics, entry.grid);
  run.settings().end = {2013, 1, 2, 24};
  for (const int day : {1, 2}) {
    module.SetDate({2013, 1, day, 24});
    outputs.CollectAndFinish();
  }
  module.FlushStatistics();
  run.EndRun();
  EXPECT_THAT(GridValues("out/start.sum"), ElementsAre(kNo, 14, kNo, 14));
  std::vector<double> means;
  for (const TableRow& row : TableRows("start.txt")) means.push_back(row.values.back());
  EXPECT_THAT(means, ElementsAre(7, 7));
}

TEST(StepOutputs, CallAnActionBetweenTheOutputsNamedBeforeAndAfterIt) {
  TestRun run({{1, 1}});
  modelobject module(run.context(), "snow_model");
  std::filesystem::create_directory("out");
  Result before(module, "before", {{"out/before.grd", 1}, {}});
  Result after(module, "after", {{"out/after.grd", 1}, {}});
  StepOutputs outputs(module);
  std::vector<std::pair<bool, bool>> seen;  // whether each file exists
  outputs.Write(before);
  outputs.Then([&] {
    seen.emplace_back(std::filesystem::exists("out/before.grd"),
                      std::filesystem::exists("out/after.grd"));
  });
  outputs.Write(after);

  module.SetDate({2013, 1, 1, 24});
  ForEachBlock(run.domain(), [&](CellRange block) { outputs.Collect(block); });
  // Collect alone runs no action. Finish writes the first file, calls the action and only then
  // writes the second.
  EXPECT_THAT(seen, ElementsAre());
  outputs.Finish();
  EXPECT_THAT(seen, ElementsAre(Pair(true, false)));
  EXPECT_TRUE(std::filesystem::exists("out/after.grd"));
}

/// The files are those of `Result::Record` and `Result::Write`, on any number of threads, also
/// where a function of the cell takes the place of the grid.
TEST(StepOutputs, GiveTheFilesOfRecordingGridByGrid) {
  Rows zones(90, std::vector<double>(90));
  for (int row = 0; row < 90; ++row) {
    // Nodata grows by one cell every three rows, from none in the first three to 29 in the last,
    // so the rows differ in length.
    for (int col = 0; col < 90; ++col) zones[row][col] = col < row / 3 ? kNo : (row + col) / 7 % 5;
  }
  TestRun run(zones);
  std::vector<double> areas(run.domain().cell_count());
  // Fractions such as 1/7 have no exact binary form, so the order in which weighted values are
  // added can show in the results.
  for (std::size_t i = 0; i < areas.size(); ++i) areas[i] = 0.5 + (i % 7) / 7.0;
  run.domain().SetAreas(areas);
  modelobject module(run.context(), "soil_model");

  const auto run_steps = [&](const std::string& name, bool by_block, int threads,
                             bool by_value = false) {
    omp_set_num_threads(threads);
    Result result(module, name, {{name + ".grd", 313}, {name + ".txt", 2001}});
    result.CreateStatistics(name);
    // A third of the cells count with nothing, as under a glacier.
    const auto free_part = [&](Cell cell) {
      return (cell.index % 3 == 0 ? 0.0 : 0.7) * result[cell];
    };
    // Declared after the result and the function that it reads from, so that it is destroyed
    // before them.
    StepOutputs outputs(module);
    if (by_value) {
      outputs.Record(result.statistics(), free_part);
    } else {
      outputs.Record(result);
    }
    outputs.Write(result);
    for (int day = 1; day <= 3; ++day) {
      module.SetDate({2013, 1, day, 24});
      ForEachBlock(run.domain(), [&](CellRange block) {
        for (const Cell cell : block) result[cell] = 1.0 / (1 + cell.index % 13 + day);
        // Without this call the registered outputs lie idle, and Record and Write below work on
        // the whole grid after the loop.
        if (by_block) outputs.Collect(block);
      });
      if (by_block) {
        outputs.Finish();
      } else {
        if (by_value) {
          result.Record(free_part);
        } else {
          result.Record();
        }
        result.Write();
      }
    }
    module.FlushStatistics();
    run.EndRun();
    std::vector<std::vector<double>> files;
    // Only the values are kept, since the names differ from run to run. The table rows come first,
    // so front() below is the row of the first day.
    for (const TableRow& row : TableRows(name + ".txt")) files.push_back(row.values);
    for (const char* kind : {".sum", ".min", ".max"}) files.push_back(GridValues(name + kind));
    return files;
  };
  run.settings().end = {2013, 1, 3, 24};
  const auto plain = run_steps("plain", false, 1);
  EXPECT_EQ(run_steps("one", true, 1), plain);
  EXPECT_EQ(run_steps("four", true, 4), plain);

  const auto plain_part = run_steps("plain_part", false, 1, true);
  // Makes sure that the function changes the table; otherwise the two comparisons below would
  // prove no more than those above.
  EXPECT_NE(plain_part.front(), plain.front());
  EXPECT_EQ(run_steps("one_part", true, 1, true), plain_part);
  EXPECT_EQ(run_steps("four_part", true, 4, true), plain_part);
}

}  // namespace
}  // namespace brumo
