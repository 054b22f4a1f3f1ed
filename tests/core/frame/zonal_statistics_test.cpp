/*
 * Checks the tables of zonal means that a module writes, from the choice of columns to the text of
 * the file. Creating a table writes its header, Record adds rows to a buffer, and they reach the
 * file on a flush or when the buffer is full. The last test covers the table for routing, which
 * gets its values by zone instead of by cell and closes with measures of fit.
 */
#include "core/frame/zonal_statistics.h"

#include "core/frame/module.h"
#include "core/frame/routing_statistics.h"
#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

/// Zone 3 has two cells, zones 7 and 12 one each.
class ZonalStatistics : public ::testing::Test {
 protected:
  zonalstatistic& Create(int code) {
    return module_.CreateStatistics({"stat.txt", code}, "depth", module_.zones());
  }

  TestRun run_{{{7, 3, kNo}, {3, 12, kNo}}};
  modelobject module_{run_.context(), "snow"};
  // The 99 stands on cells without a zone and would show in the averages if they counted. The
  // total is (10 + 1 + 2 + 20) / 4 = 8.25.
  const Grid& depth_ = run_.AddGrid("depth", {{10, 1, 99}, {2, 20, 99}});
};

TEST_F(ZonalStatistics, WritesHeaderAtOnceAndRowsOnFlush) {
  Create(2001).Record({2013, 3, 5, 24}, depth_);
  EXPECT_THAT(TableRows("stat.txt"), IsEmpty());
  module_.FlushStatistics();
  EXPECT_EQ(FileText("stat.txt"),
            "YY\tMM\tDD\tHH\t\"3\"\t\"7\"\t\"12\"\ttot_average\n"
            "depth_submodel:snow\n"
            "--\t--\t--\t--\t0.5000000\t0.2500000\t0.2500000\t1.0000\n"
            "2013\t 3\t 5\t24\t1.50000\t10.00000\t20.00000\t8.25000\n");
  EXPECT_THAT(run_.console(), HasSubstr("write stat.txt(64 of 2097152 buffer-bytes)\n"));
}

TEST_F(ZonalStatistics, EachModeChoosesItsColumnsAndCombinesSteps) {
  run_.settings().output_list = {7, 12};
  // The thousands choose the columns and whether steps are averaged or summed, and the final 2
  // joins two steps to one row. The totals 8.25 and 24.75 give the mean 16.5 and the sum 33. The
  // fifth step has no partner and gives no row.
  const std::pair<int, std::vector<double>> kCases[] = {
      {1002, {16.5}},         {2002, {3, 20, 40, 16.5}}, {3002, {33}}, {4002, {6, 40, 80, 33}},
      {5002, {20, 40, 16.5}}, {6002, {40, 80, 33}},      {7002, {33}}};
  for (const auto& [code, expected] : kCases) {
    SCOPED_TRACE(code);
    zonalstatistic& statistics = Create(code);
    for (int hour = 1; hour <= 5; ++hour) {  // Once and three times the grid, in turns.
      statistics.Record({2013, 1, 1, hour},
                        [&](Cell cell) { return depth_[cell] * (hour % 2 == 1 ? 1 : 3); });
    }
    statistics.Flush();
    const std::vector<TableRow> rows = TableRows("stat.txt");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].date.hour, 4);
    EXPECT_EQ(rows[1].values, expected);
  }
}

TEST_F(ZonalStatistics, WeighsByAreaAndLeavesOutCellsWithoutWeight) {
  // In the order of the cells: 2 for zone 7, 3 and 1 for zone 3, and 1 for zone 12. Zone 3 has (3
  // * 1 + 1 * 2) / 4, and the total is (2 * 10 + 3 + 2) / 6 without zone 12, whose weight is 0.
  run_.domain().SetAreas(std::vector{2.0, 3.0, 1.0, 1.0});
  zonalstatistic& statistics = Create(2001);
  const auto weight = [&](Cell cell) { return depth_[cell] == 20 ? 0.0 : 1.0; };
  statistics.RecordWeighted(
      {}, [&](Cell cell) { return depth_[cell]; }, weight);
  statistics.ResetStep();
  for (const Cell cell : run_.domain().cells())
    statistics.AddValue(cell, depth_[cell], weight(cell));
  statistics.EndStep({});
  statistics.Flush();
  ASSERT_EQ(TableRows("stat.txt").size(), 2u);
  for (const TableRow& row : TableRows("stat.txt")) {
    EXPECT_THAT(row.values, ElementsAre(1.25, 10, 0, 4.16667));  // 5/4; the total is 25/6
  }
}

TEST_F(ZonalStatistics, FlushesByItselfWhenTheBufferIsFull) {
  zonalstatistic& statistics = Create(2001);
  // A row takes 8 bytes for each of its 4 columns and 32 more, so 32768 rows fit. The row after
  // them forces the write and stays in the buffer itself.
  const std::size_t rows_per_buffer = 2097152 / (4 * 8 + 32);
  for (std::size_t step = 0; step < rows_per_buffer + 1; ++step) statistics.Record({}, depth_);
  EXPECT_EQ(TableRows("stat.txt").size(), rows_per_buffer);
}

TEST_F(ZonalStatistics, IsOffUpToCode1000) {
  Create(1000).Record({}, depth_);
  module_.Release();
  EXPECT_THAT(FilesIn("."), ElementsAre("diag.xml"));
}

TEST_F(ZonalStatistics, ReportsWhatCannotBeWritten) {
  // Created while the disk still takes the header, so that the failure comes with the flush.
  zonalstatistic& statistics = Create(2001);
  PutOnFullDisk("stat.txt");
  for (int step = 0; step < 1000; ++step) statistics.Record({}, depth_);
  EXPECT_EQ(FailureCode([&] { statistics.Flush(); }), 18);
  EXPECT_EQ(FailureCode([&] { Create(2001); }), 16);

  run_.settings().output_directory = "missing/";
  EXPECT_EQ(FailureCode([&] { Create(2001); }), 15);
  // The directory is still missing, so code 1 instead of 15 means that the zones are checked
  // before the file is opened.
  run_.settings().output_list = {5};
  EXPECT_EQ(FailureCode([&] { Create(5001); }), 1);
}

TEST_F(ZonalStatistics, RoutingFileHasNoTotalAndEndsWithTheGoodnessOfFit) {
  routstatistic statistics(run_.diag(), module_.zones(),
                           {.path = "q.txt", .code = 5001, .output_list = {3, 12}},
                           {0, 1.5, 2.5, 3.5});
  statistics.WriteHeader("Q", "routing", run_.context().statistics);
  // The first number belongs to no column. Zones 3, 7 and 12 stand at 1 to 3, so the output list
  // picks 4 and 6.
  statistics.EndStepRouting({2013, 1, 1, 24}, {0, 4, 5, 6});

  // The observations have the variance 4 and the errors are all 1: 1 - (3/2)/4 = 0.625.
  EfficiencySums linear(3);
  for (const double observed : {2, 4, 6}) linear.at(1, 0).Add(observed + 1, observed);
  statistics.WriteEfficiencyTable(linear, EfficiencySums(3));

  const std::string text = FileText("q.txt");
  EXPECT_THAT(text, StartsWith("YY\tMM\tDD\tHH\t\"3\"\t\"12\"\nQ_submodel:routing\n"
                               "--\t--\t--\t--\t1.5000000\t3.5000000\n"
                               "2013\t 1\t 1\t24\t4.00000\t6.00000\n"
                               "----------------------\nlin. R-square\t-10\t1.0000\t1.0000\n"));
  EXPECT_THAT(text, HasSubstr("\nLIN. R-SQUARE\t0\t0.6250\t1.0000\nlin. R-square\t1\t"));
  EXPECT_THAT(text, HasSubstr("\nCOEFF.VAR.LIN\t0\t1.0000\t1.0000\n"));
  EXPECT_THAT(text, EndsWith("coeff.var.log\t10\t1.0000\t1.0000\n----------------------\n"));
  // Four lines up to the data row, four tables of 21 offsets from -10 to 10, each under a
  // separator, and the closing separator.
  EXPECT_EQ(std::ranges::count(text, '\n'), 4 + 4 * 22 + 1);
}

}  // namespace
}  // namespace brumo
