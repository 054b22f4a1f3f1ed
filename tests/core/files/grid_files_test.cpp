/*
 * Writes grids and stacks in text, float and double formats, reads them and zone grids back, and
 * damages files to see which failure code comes out. The fixture holds a domain of two rows by
 * three columns with its catchment in the first row, a module that reads and writes, and a grid
 * with values in both rows. The settings choose the format written, and the results are compared
 * as file text or through the cells they give.
 */
#include <csignal>
#include <cstring>
#include <thread>

#include "core/base/running_statistics.h"
#include "core/frame/module.h"
#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

template <typename Real>
std::string Bytes(const std::vector<Real>& values) {
  return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(Real)};
}

std::string AsciiGrid(std::string_view cells, std::string_view nodata = "-9999") {
  return Concat("ncols 3\nnrows 2\nxllcorner 1000.7\nyllcorner 0\ncellsize 25\nnodata_value ",
                nodata, "\n", cells);
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  // `from` must occur in the text, or replace throws. The first occurrence is the one changed.
  return text.replace(text.find(from), from.size(), to);
}

/// The catchment is the first row.
class GridFiles : public ::testing::Test {
 protected:
  int ReadFailure(std::string_view content) {
    PutFile("g", content);
    return FailureCode([&] { module_.ReadGrid("g", {}); });
  }

  // Comes first, because the module and the grid below are built from it.
  TestRun run_{{{1, 1, 1}, {kNo, kNo, kNo}}, {.xllcorner = 1000.25, .cellsize = 25}};
  modelobject module_{run_.context(), "snow"};
  const Grid& grid_ = run_.AddGrid("depth", {{2, 4, 6}, {0.5, 1234567, kNo}});
};

TEST_F(GridFiles, WritesAscii) {
  const std::string header =
      "ncols\t3\nnrows\t2\nxllcorner\t1000.25\nyllcorner\t0\ncellsize\t25\nnodata_value\t-9999\n";
  module_.grid_writer().WriteGrid("g", grid_);
  EXPECT_EQ(FileText("g"), header + "2\t4\t6\n0.5\t1.23457e+06\t-9999\n");
  module_.grid_writer().WriteGridMasked("g", grid_);
  EXPECT_EQ(FileText("g"), header + "2\t4\t6\n-9999\t-9999\t-9999\n");
}

TEST_F(GridFiles, WritesBinaryWithStatisticsAndLeavesTheGridAlone) {
  // The header has size, corner, cell size and nodata, then count 3, minimum 2, maximum 6, sum 12,
  // mean 4 and spread √(8 / 2) = 2 of the catchment cells. The second row goes out as nodata,
  // although the grid has values there.
  const std::vector<double> values = {3,  2, 1000.25, 0, 25, kNo, 3,   2,   6,
                                      12, 4, 2,       2, 4,  6,   kNo, kNo, kNo};
  run_.settings().write_ascii_grids = false;
  module_.grid_writer().WriteGrid("g", grid_);
  EXPECT_EQ(FileText("g"), Bytes(std::vector<float>(values.begin(), values.end())));
  run_.settings().write_double_grids = true;
  module_.grid_writer().WriteGrid("g", grid_);
  EXPECT_EQ(FileText("g"), Bytes(values));
  EXPECT_EQ(grid_.At({2, 1}), 0.5);
}

TEST_F(GridFiles, AStackHoldsTheLayersOfACellTogether) {
  // The values of a cell stand side by side, 7 from the first layer and then 2 from the second.
  // The last header value is the number of the last layer, counted from 0.
  module_.grid_writer().WriteStack("s", {Grid(run_.domain(), 7), grid_});
  EXPECT_EQ(FileText("s"),
            Bytes<float>({3, 2, 1000.25, 0, 25, kNo, 0,   0,   0,   0,       0,   1,
                          7, 2, 7,       4, 7,  6,   kNo, 0.5, kNo, 1234567, kNo, kNo}));
  const Stack stack = module_.ReadStack("s");
  ASSERT_EQ(stack.size(), 2u);
  EXPECT_THAT(CellsOf(stack[1]), ElementsAre(2, 4, 6));

  for (const float last_layer : {2.0F, 1e30F, -1.0F, NAN}) {
    std::string bytes = FileText("s");
    // Byte 44 is where the twelfth float of the header starts, the last layer. A 2 promises a
    // layer that the file does not have; the other three are no usable layer numbers.
    std::memcpy(bytes.data() + 44, &last_layer, 4);
    PutFile("damaged", bytes);
    EXPECT_EQ(FailureCode([&] { module_.ReadStack("damaged"); }), 22) << last_layer;
  }
}

// The header statistics of a binary grid: values at or just above nodata stay out, and the
// spread needs weights that add up to more than 2.
TEST(RunningStatistics, SkipsNodataAndGivesTheSpreadOfThreeOrMore) {
  RunningStatistics statistics(kNo);
  EXPECT_EQ(statistics.GetStatistics().mean, kNo);
  // -9998.5 is 0.5 above nodata and stays out; -9997.9 is 1.1 above it and counts.
  for (const double value : {-9998.5, -9997.9, 1.9}) statistics.AddStatistics(value, 1);
  const RunningStatistics::Summary two = statistics.GetStatistics();
  EXPECT_EQ(two.count, 2);
  EXPECT_EQ(two.minimum, -9997.9);
  EXPECT_EQ(two.maximum, 1.9);
  EXPECT_DOUBLE_EQ(two.mean, -4998);  // (-9997.9 + 1.9) / 2
  EXPECT_EQ(two.standard_deviation, kNo);

  statistics.ResetStatistics(kNo);
  for (const double value : {5, 5, 5}) statistics.AddStatistics(value, 1);
  EXPECT_EQ(statistics.GetStatistics().standard_deviation, 0);
}

TEST(GridFilesOnMapCoordinates, EveryFormatReadsBack) {
  // A float of this size holds even whole numbers only, so the corner 32423457 becomes 32423456 in
  // the float format. The check against the domain has to let that pass.
  TestRun run({{1, kNo}}, {.xllcorner = 32423457, .yllcorner = 5423457.3, .cellsize = 33.3333333});
  const modelobject module(run.context(), "snow");
  for (const auto& [ascii, doubles] : {std::pair{true, false}, {false, true}, {false, false}}) {
    run.settings().write_ascii_grids = ascii;
    run.settings().write_double_grids = doubles;
    module.grid_writer().WriteGrid("g", Grid(run.domain(), 1.5));
    EXPECT_THAT(CellsOf(module.ReadGrid("g", {})), ElementsAre(1.5));
    module.grid_writer().WriteStack("s", {Grid(run.domain(), 1.5)});
    EXPECT_THAT(CellsOf(module.ReadStack("s")[0]), ElementsAre(1.5));
  }
}

TEST_F(GridFiles, RefusesWhatIsDamagedOrOfAnotherDomain) {
  // Cell 6 lies outside the catchment, so its nan is accepted; in cell 2 it is refused. Text that
  // is no number, such as the x in row 2, is refused even outside.
  EXPECT_EQ(ReadFailure(AsciiGrid("1 2 3 4 5 nan")), 0);
  EXPECT_EQ(ReadFailure(AsciiGrid("1 nan 3 4 5 6")), 22);
  EXPECT_EQ(ReadFailure(AsciiGrid("1 2 3 4 x 6")), 22);
  EXPECT_THAT(run_.console(), EndsWith("ascii grid g in ASCII-Format in row 2, col 2\n"));
  EXPECT_EQ(ReadFailure(AsciiGrid("1 2 3 4 5 6", "inf")), 22);
  EXPECT_EQ(ReadFailure("NCOLS 3"), 22);
  EXPECT_EQ(ReadFailure(Bytes<float>({3, 2, 1000, 0, 25, kNo, 0})), 22);
  EXPECT_THAT(run_.console(), EndsWith("error reading double value #8 from the header of g\n"));
  EXPECT_EQ(ReadFailure(Bytes<double>({3, 2, 1000, 0, 25, kNo, 0, 0, 0, 0, 0, 0, 1})), 22);

  // Corners match when rounded down to whole units; a text cell size matches only exactly.
  EXPECT_EQ(ReadFailure(Replaced(AsciiGrid("1 2 3 4 5 6"), "1000.7", "1001")), 24);
  EXPECT_EQ(ReadFailure(Replaced(AsciiGrid("1 2 3 4 5 6"), "cellsize 25", "cellsize 25.000001")),
            24);
  EXPECT_EQ(ReadFailure(AsciiGrid("1 2 3 4 5 6", "-1")), 24);
  EXPECT_THAT(run_.console(),
              EndsWith("g has not the specified grid measures (in snow)!\nzones.asc g\n"
                       "3 3\n2 2\n1000.25 1000\n0 0\n25 25\n-9999 -1\n"));
}

TEST_F(GridFiles, AZoneGridHeaderCannotClaimMoreThanTheFileHolds) {
  // The sizes promise far more cells than the three in the file, do not fit an int, or give a
  // plausible product of 1 from two negative numbers.
  for (const char* size : {"ncols 2e9 nrows 2e9", "ncols 1e300 nrows 1", "ncols -1 nrows -1"}) {
    PutFile("z", Concat(size, " x 0 y 0 cellsize 1 nodata -9999 1 1 1"));
    EXPECT_EQ(FailureCode([&] { ReadZoneGridFile(run_.diag(), "z"); }), 22) << size;
  }
}

TEST_F(GridFiles, AZoneGridIsReadInEveryFormatAndTakenAsItIs) {
  const auto read = [&](const std::string& content) {
    PutFile("z", content);
    const ZoneGridFile file = ReadZoneGridFile(run_.diag(), "z");
    EXPECT_EQ(file.geometry.ncols, 2);
    EXPECT_EQ(file.geometry.nrows, 1);
    EXPECT_EQ(file.geometry.cellsize, 10);
    return std::vector(file.codes.values().begin(), file.codes.values().end());
  };
  // A text size is cut to a whole number, 2.9 to 2, and the nodata value of -1 stays in the codes
  // as it is.
  EXPECT_THAT(read("ncols 2.9\nnrows 1\nx 0\ny 0\ncellsize 10\nnodata -1\n3 -1"),
              ElementsAre(3, -1));
  EXPECT_THAT(read(Bytes<double>({2, 1, 0, 0, 10, kNo, 0, 0, 0, 0, 0, 0, 4, kNo})),
              ElementsAre(4, kNo));
  EXPECT_THAT(read(Bytes<float>({2, 1, 0, 0, 10, kNo, 0, 0, 0, 0, 0, 0, 5, kNo})),
              ElementsAre(5, kNo));

  // In a binary file, -1 as nodata is not accepted, and the format counts as unknown.
  PutFile("z", Bytes<float>({2, 1, 0, 0, 10, -1, 0, 0, 0, 0, 0, 0, 5, -1}));
  EXPECT_EQ(FailureCode([&] { ReadZoneGridFile(run_.diag(), "z"); }), 22);
  EXPECT_THAT(run_.console(),
              EndsWith("could not recognise file format (ascii, double or double) for z\n"));
}

TEST_F(GridFiles, FillsHolesFromOriginalValuesOnlyWhateverTheNodataValue) {
  for (const char* nodata : {"-9999", "-99999"}) {
    PutFile("g", AsciiGrid(Concat("5 ", nodata, " ", nodata, " 7 8 9"), nodata));
    const Grid filled = module_.ReadGrid("g", {.fill = FillMode::kNeighbour});
    // The second cell takes the 5 before it. The third has a hole before it, whose filled 5 may
    // not be passed on, so it takes the next value in the file, the 7, although that belongs to
    // row 2 outside the catchment.
    EXPECT_THAT(CellsOf(filled), ElementsAre(5, 5, 7));
    EXPECT_EQ(filled.At({2, 1}), kNo);
    EXPECT_THAT(CellsOf(module_.ReadGrid("g", {.fill = FillMode::kValue, .fill_value = 3})),
                ElementsAre(5, 3, 3));
  }
  EXPECT_THAT(FileText("modell_0.log"),
              HasSubstr("y: 1 x: 3  in g -9999.000000 replaced by 7.000000!\n"
                        "in g: 2 nodata values replaced!\n\n"));

  PutFile("g", AsciiGrid("-9999 -9999 -9999 -9999 -9999 -9999"));
  EXPECT_EQ(FailureCode([&] { module_.ReadGrid("g", {.fill = FillMode::kNeighbour}); }), 25);
}

TEST_F(GridFiles, WaitsAWhileForAFile) {
  PutFile("draft", AsciiGrid("1 2 3 4 5 6"));
  const std::jthread supplier([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Renaming puts the complete file in place at once; one written under its final name could be
    // read half done.
    std::filesystem::rename("draft", "late");
  });
  EXPECT_THAT(CellsOf(module_.ReadGrid("late", {})), ElementsAre(1, 2, 3));
  EXPECT_EQ(FailureCode([&] { module_.ReadGrid("never", {}); }), 21);
  EXPECT_THAT(run_.console(),
              EndsWith("(retriesleft = 1)\nstill error opening never - no retry.\n"));
}

TEST_F(GridFiles, ReportsWhatCannotBeWritten) {
  PutOnFullDisk("g");
  // Code 27 is for a file that opens but cannot take the data, 18 for too many layers, and 26 for
  // a file that cannot be created.
  EXPECT_EQ(FailureCode([&] { module_.grid_writer().WriteGrid("g", grid_); }), 27);
  EXPECT_EQ(FailureCode([&] { module_.grid_writer().WriteStack("g", Stack(9999, grid_)); }), 18);
  EXPECT_EQ(FailureCode([&] { module_.grid_writer().WriteGrid("missing/g", grid_); }), 26);
}

TEST_F(GridFiles, CtrlCIsStillNotedAfterAGridWasRead) {
  PutFile("g", AsciiGrid("1 2 3 4 5 6"));
  SetCtrlCState(CtrlCState::kRunning);
  module_.ReadGrid("g", {});
  // raise returns after the handler has run, so the state can be checked at once. If reading had
  // put back the default action, the signal would end the test program.
  std::raise(SIGINT);
  EXPECT_EQ(GetCtrlCState(), CtrlCState::kPressed);
  SetCtrlCState(CtrlCState::kNoRun);
}

}  // namespace
}  // namespace brumo
