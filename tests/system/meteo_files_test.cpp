// Station files, regression files and grid lists, sound and damaged.
#include <cstdint>

#include "support/scenario.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;

constexpr const char* kHeader = "title\nY M D H 100 200\nY M D H 0 900\nY M D H 0 0\nnames\n";
constexpr const char* kRows = "2001 1 1 24 1 2\n2001 1 2 24 1 2\n2001 1 3 24 1 2\n";

// The regression's constant is the day itself and its slope is 0, so the resulting series shows
// which rows were read.
std::string RegressionRow(int day) {
  return Concat("2001 1 ", day, " 24 ", day, " 0 9000 0 0 9000 0 0 -9999 0 0\n");
}

// A record is four 64-bit integers followed by eleven doubles, 120 bytes in the machine's own byte
// order. The month is fixed at 1 and the hour at 24.
std::string BinaryRecord(std::int64_t year, std::int64_t day, double value) {
  const std::int64_t date[] = {year, 1, day, 24};
  const double values[] = {value, 0, 9000, 0, 0, 9000, 0, 0, -9999, 0, 0};
  return std::string(reinterpret_cast<const char*>(date), sizeof date) +
         std::string(reinterpret_cast<const char*>(values), sizeof values);
}

/// One cell, right at the first station. The input "t" reads "a.dat" unless a test says otherwise.
class MeteoFiles : public ::testing::Test {
 protected:
  // Passes no stations, since each test writes its input files itself. The statistics code is set
  // here because Series reads the table out/t.txt.
  ProgramResult Run(MeteoSection section) {
    if (section.files.empty()) section.files = "a.dat";
    section.statistics_code = 2001;
    scenario_.AddStationMeteo("t", {}, section);
    return scenario_.Run();
  }
  // With a single cell, the column holds that cell's value for each step.
  static std::vector<double> Series() { return TableColumn("out/t.txt", 0); }

  Scenario scenario_;
};

TEST_F(MeteoFiles, AStationFileMayHaveExtraColumnsShortYearsAndGaps) {
  scenario_.SetPeriod({1995, 1, 1, 24}, {1995, 1, 4, 24});
  // Mixes line ends, blank lines, two-digit years and a last row without a line end. The words
  // after the second station's column must be ignored.
  PutFile("a.dat",
          "title\r\nY M D H flag\t100 200 info\r\nY M D H - 0 900 more\r\nY M D H - 0 0\r\n\r\n"
          "95 1 1 24 ok -50 2 checked\r\n\r\n95 1 2 24 ok 50.5 3\r\n1995 1 3 24 ok nan 4\r\n"
          "95 1 4 24 ok 50 inf");
  ASSERT_TRUE(
      Succeeded(Run({.method = 4, .files = "a.dat with AdditionalColumns=1", .nodata = 50})));
  // With a nodata value of 50, both -50 and 50 still count, while 50.5 and nan are gaps. On those
  // days the second station steps in with 3 and 4.
  EXPECT_THAT(Series(), ElementsAre(-50, 3, 4, 50));
}

TEST_F(MeteoFiles, ADamagedStationFileIsRefusedWithItsLine) {
  const std::string first = Concat(kHeader, "2001 1 1 24 1 2\n");
  // A row that is one value short must fail on its own line and not borrow the next line's year. A
  // sound file that starts too late gets code 51 instead of 49.
  const struct {
    std::string text;
    int code;
    const char* message;
  } cases[] = {
      {"", 49, "a.dat, line 0: the file ends"},
      {"title\nY M D\n", 49, "a.dat, line 2: expected 4 labels"},
      {"title\nY M D H 100 nan\n", 49, "a.dat, line 2: expected altitudes"},
      {"title\nY M D H 100 200\nY M D H 0\nY M D H 0 0\n", 49, "line 3: expected 2 x coordinates"},
      {Concat(kHeader, "2001 1 1 24 1\n2001 1 2 24 1 2\n"), 49, "a.dat, line 6: expected a number"},
      {first + "2001 1 2 24 1 n/a\n", 49, "a.dat, line 7: expected a number for station 2"},
      {first + "2001 l 2 24 1 2\n2001 1 3 24 1 2\n", 49, "a.dat, line 7: expected year"},
      {Concat(kHeader, "2001 1 2 24 1 2\n"), 51,
       "a.dat dosnt contain date 1.1.2001, hour 24(feof)!"},
  };
  // Has to run before the loop, which creates a.dat.
  EXPECT_TRUE(FailedWith(Run({}), 49, "error opening a.dat"));
  for (const auto& [text, code, message] : cases) {
    PutFile("a.dat", text);
    EXPECT_TRUE(FailedWith(Run({}), code, message)) << text;
  }
}

TEST_F(MeteoFiles, TwoStationFilesMustMatch) {
  PutFile("a.dat", Concat(kHeader, kRows));
  // The first two files have no dated rows, so the stations must be compared before any date is
  // read. The third skips day 2 and the fourth ends after day 1.
  const std::pair<std::string, const char*> cases[] = {
      {StationFileText({{0, 0, 100}}, {}), "different number of stations \n(1 and 2, resp.)"},
      {StationFileText({{0, 0, 100}, {900, 1, 200}}, {}), "coordinates of station 2 are different"},
      {Concat(kHeader, "2001 1 1 24 1 2\n2001 1 3 24 1 2\n"),
       "b.dat: YYYY=2001, MM=1, DD=3, HH=24"},
      {Concat(kHeader, "2001 1 1 24 1 2\n"), "error reading date from stationfiles"},
  };
  for (const auto& [text, message] : cases) {
    PutFile("b.dat", text);
    EXPECT_TRUE(FailedWith(Run({.method = 6, .files = "a.dat\nb.dat"}), 73, message));
  }
}

TEST_F(MeteoFiles, ARegressionFileIsTextOrBinary) {
  const auto run = [&](const std::string& content) {
    PutFile("a.reg", content);
    return Run({.method = 2, .parameters = "a.reg"});
  };
  const std::string text = "jr\tmo tg\n" + RegressionRow(1);
  // The period has three steps but the file only two. Its end closes the run without an error, and
  // the row of zeros adds no value.
  ASSERT_TRUE(Succeeded(run(text + RegressionRow(2) + "0 0 0 0\n")));
  EXPECT_THAT(Series(), ElementsAre(1, 2));
  EXPECT_TRUE(
      FailedWith(run(text + "2001 1 2 24 1 2 3\n" + RegressionRow(3)), 49, "a.reg, line 3"));

  // The first record's year does not fit into 32 bits and has to be passed over as another date.
  // The second writes 2001 as 101, counted from 1900.
  const std::string binary = BinaryRecord(1LL << 40, 1, 9) + BinaryRecord(101, 1, 4);
  ASSERT_TRUE(Succeeded(run(binary + BinaryRecord(2001, 2, -9999) + BinaryRecord(2001, 3, 6))));
  EXPECT_THAT(Series(), ElementsAre(4, -9999, 6));
  // Cuts the third record to 100 of its 120 bytes.
  EXPECT_TRUE(FailedWith(run(binary + BinaryRecord(2001, 2, 5).substr(0, 100)), 49, "record 3"));
  EXPECT_TRUE(FailedWith(run(""), 51, "EOF reached: a.reg, date 1.1.2001, 24. h not found!"));
}

TEST_F(MeteoFiles, WithMethod3TheStationsDecideTheEnd) {
  PutFile("a.dat", Concat(kHeader, kRows));
  const auto run = [&](std::initializer_list<int> days) {
    std::string text = "jr mo\n";
    for (const int day : days) text += RegressionRow(day);
    PutFile("a.reg", text);
    // An IDW fraction of 0 leaves the regression alone, so the series shows the day numbers.
    return Run({.method = 3, .parameters = "a.reg", .idw_fraction = 0});
  };
  // The regression's fourth day has no station row and is not used.
  ASSERT_TRUE(Succeeded(run({1, 2, 3, 4})));
  EXPECT_THAT(Series(), ElementsAre(1, 2, 3));
  // A day missing inside the regression file and one missing at its end are both errors here,
  // because the stations still have values for them.
  EXPECT_TRUE(FailedWith(run({1, 3}), 52, "regres file a.reg:\n3.1.2001 24 h"));
  EXPECT_TRUE(FailedWith(run({1, 2}), 52, "for IDW*Regress"));
}

TEST_F(MeteoFiles, TheStationsAreLaidOutBeforeTheRegressionFileIsOpened) {
  PutFile("a.dat", Concat(kHeader, kRows));
  // The file a.reg does not exist yet. Getting the slope's code 54 shows that the slope is checked
  // before the file is opened.
  const MeteoSection section = {.method = 3, .parameters = "a.reg", .anisotropy_slope = 95};
  EXPECT_TRUE(FailedWith(Run(section), 54, "anisotropy slope has to range from -90 to +90"));

  PutFile("a.reg", "jr mo\n" + RegressionRow(1) + RegressionRow(2) + RegressionRow(3));
  const ProgramResult result = Run({.method = 3, .parameters = "a.reg"});
  ASSERT_TRUE(Succeeded(result));
  const std::size_t spacing = result.console.find("avg. vertical   distance: ");
  const std::size_t regression =
      result.console.find("looking for starting date 1.1.2001 for t in a.reg");
  ASSERT_NE(regression, std::string::npos);
  // If the spacing line were absent, find would return npos, the largest possible value, and this
  // comparison would fail too.
  EXPECT_LT(spacing, regression);
}

TEST_F(MeteoFiles, AGridListNamesAGridPerStep) {
  scenario_.PutGrid("one.asc", {{1}});
  scenario_.PutGrid("two.asc", {{2}});
  // Five heading lines, then a date and a grid name per line. Text after the name is ignored.
  const std::string list = "1\n2\n3\n4\n5\n2001 1 1 24 one.asc\n2001 1 2 24 two.asc a label\n";
  PutFile("a.dat", list);
  ASSERT_TRUE(Succeeded(Run({.method = 9, .scaling_factor = 10})));
  EXPECT_THAT(Series(), ElementsAre(10, 20));
  // The added line is the eighth and has a date but no grid name.
  PutFile("a.dat", list + "2001 1 3 24\n");
  EXPECT_TRUE(FailedWith(Run({.method = 9}), 49, "a.dat, line 8"));
}

TEST_F(MeteoFiles, AFaultySectionIsRefused) {
  PutFile("a.dat", Concat(kHeader, kRows));
  // Method numbers end at 12, so 13 is the first one beyond them.
  EXPECT_TRUE(FailedWith(Run({.method = 13}), 53, "(here: 13)"));
  // The section's grids come before the check of the method: the scenario grid is read first.
  PutFile("m.asc", "no grid");
  std::string months = "1\n5\n";
  for (int month = 1; month <= 12; ++month) months += "m.asc\n";
  EXPECT_TRUE(FailedWith(Run({.method = 13, .scenario = months}), 22, "file format"));
  // With a readable grid the same section gets as far as the method check.
  scenario_.PutGrid("m.asc", {{1}});
  EXPECT_TRUE(FailedWith(Run({.method = 13, .scenario = months}), 53, "(here: 13)"));
  EXPECT_TRUE(FailedWith(Run({.files = "a.dat AdditionalColumns=-1"}), 49, "AdditionalColumns"));
  // Two numbers give a rate and an elevation but not the rate above it.
  EXPECT_TRUE(FailedWith(Run({.method = 12, .parameters = "0.01 800"}), 49, "\"lapse rate\""));
  EXPECT_TRUE(FailedWith(Run({.method = 10, .parameters = "1 2 3 4"}), 49, "5 or 6 regression"));
  // The point has two coordinates and three monthly values, so the fourth month, column 6, is the
  // first one missing.
  EXPECT_TRUE(FailedWith(Run({.scenario = "1\n1\n1\n0 0 1 2 3"}), 48, "row 1, column 6 in t"));
  EXPECT_TRUE(FailedWith(Run({.scenario = "1\n5\na.asc"}), 17, "scenario grid for month 2 in t"));
}

TEST_F(MeteoFiles, ABlankLineIsAFileNameThatIsMissing) {
  PutFile("a.dat", Concat(kHeader, kRows));
  PutFile("b.dat", Concat(kHeader, kRows));
  const std::string station_line = "error reading station data file name nr. ";
  // File names are counted from 0, so the blank first line is number 0. In the next case the blank
  // line between the two names is number 1.
  EXPECT_TRUE(FailedWith(Run({.files = "\na.dat"}), 49, station_line + "0 for interpolation of t"));
  EXPECT_TRUE(FailedWith(Run({.method = 6, .files = "a.dat\n\nb.dat"}), 49, station_line + "1"));

  scenario_.PutGrid("m.asc", {{1}});
  std::string months = "1\n5\n";
  // Only March is blank. Were the line skipped, April's name would move up and the list would run
  // out at month 12 instead.
  for (int month = 1; month <= 12; ++month) months += month == 3 ? "\n" : "m.asc\n";
  EXPECT_TRUE(FailedWith(Run({.scenario = months}), 17, "scenario grid for month 3 in t"));
}

TEST_F(MeteoFiles, OnlyANumberRightAfterTheKeyCountsExtraColumns) {
  // With one extra column, the first station's column is taken for that, and the second is left.
  PutFile("a.dat", Concat(kHeader, kRows));
  // Text may stand before the key and a plus sign before the number. A blank or a word right after
  // the equals sign leaves no extra column, so the first station's 1 remains.
  const std::pair<const char*, double> cases[] = {
      {"a.dat AdditionalColumns=1 comment", 2}, {"a.dat comment AdditionalColumns=+1", 2},
      {"a.dat AdditionalColumns= 1", 1},        {"a.dat AdditionalColumns=", 1},
      {"a.dat AdditionalColumns=one", 1},
  };
  for (const auto& [line, value] : cases) {
    ASSERT_TRUE(Succeeded(Run({.method = 4, .files = line}))) << line;
    EXPECT_THAT(Series(), ElementsAre(value, value, value)) << line;
  }
}

}  // namespace
}  // namespace brumo
