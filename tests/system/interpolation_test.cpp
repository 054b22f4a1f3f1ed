// Every interpolation method, on fields whose answer is known.
#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>
#include <sstream>

#include "support/scenario.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Pointwise;

// South-west corner of the raster in map coordinates. Fields work in metres from this corner, so
// Mesh adds both values back, and a trend fitted over map coordinates gets a very large constant
// term.
constexpr double kWest = 4500000;
constexpr double kSouth = 5300000;
constexpr double kCellSize = 100;

/// A value from the metres east and north of the raster's corner, and the elevation.
using Field = std::function<double(double east, double north, double z)>;

// Spans 3 to 10 over the 6 by 6 raster. It ignores the elevation, so the altitudes of the Mesh
// stations, which do not follow Terrain, cannot disturb it.
double Plane(double east, double north, double /*z*/) { return 5 + 0.01 * east - 0.004 * north; }
double LapseRate(double /*east*/, double /*north*/, double z) { return 15 - 0.006 * z; }
// Both branches give 8 at 800 m, so the field has a bend there but no jump.
double Inversion(double /*east*/, double /*north*/, double z) {
  return z < 800 ? 0.01 * z : 8 - 0.005 * (z - 800);
}
// Runs from 200 to 1450 m on the 6 by 6 raster, which puts cells on both sides of the 800 m bend
// of Inversion.
double Terrain(double east, double north, double /*z*/) { return 200 + 2 * east + 0.5 * north; }
Field Constant(double value) {
  return [value](double, double, double) { return value; };
}

// Pointwise also fails when the two lists differ in length, so a grid with too few cells cannot
// match.
auto Near(const std::vector<double>& expected) { return Pointwise(DoubleNear(1e-3), expected); }

/// A slope of square size. The input is called "t", and its last step is written as a grid.
class Interpolation : public ::testing::Test {
 protected:
  // Raster needs both size_ and the grid shape held by scenario_, so the elevation can be set only
  // in the body, once both exist.
  explicit Interpolation(int size = 6)
      : size_(size),
        scenario_(Rows(size, std::vector<double>(size, 1)),
                  {.xllcorner = kWest, .yllcorner = kSouth, .cellsize = kCellSize}) {
    scenario_.SetElevation(Raster(Terrain));
  }

  /// At the cells' south-west corners.
  Rows Raster(const Field& field) const {
    Rows rows = scenario_.Uniform(0);
    for (int row = 0; row < size_; ++row) {
      for (int col = 0; col < size_; ++col) {
        const double east = col * kCellSize;
        // Row 0 is the northern edge: with 6 rows it lies 500 m north and row 5 at 0.
        const double north = (size_ - 1 - row) * kCellSize;
        // The elevation passed on is that of Terrain, even when a test has given the scenario a
        // slightly different one.
        rows[row][col] = field(east, north, Terrain(east, north, 0));
      }
    }
    return rows;
  }
  // Flattens the rows from north to south, each from west to east, for a position by position
  // comparison with GridValues.
  std::vector<double> Cells(const Field& field) const {
    std::vector<double> cells;
    for (const auto& row : Raster(field)) cells.insert(cells.end(), row.begin(), row.end());
    return cells;
  }

  /// 5 by 5 stations around the raster, column by column from the south-west.
  std::vector<TestStation> Mesh(const Field& field, double degrees = 0) const {
    const double angle = degrees * std::numbers::pi / 180;
    std::vector<TestStation> stations;
    for (int i = 0; i < 25; ++i) {
      // With size_ 6 the columns are 300 m apart and the stations within a column 600 m. Station
      // 12 has 0 for both offsets and therefore sits at 300, 300 whatever the angle or the size.
      const double along = (i / 5 - 2) * 50.0 * size_;
      const double across = (i % 5 - 2) * 100.0 * size_;
      const double east = 300 + along * std::cos(angle) - across * std::sin(angle);
      const double north = 300 + along * std::sin(angle) + across * std::cos(angle);
      // As 7 and 25 share no factor, the 25 stations get 25 different altitudes from 50 to 1730 m,
      // in an order unrelated to their position.
      const double z = 50 + (i * 7 % 25) * 70;
      stations.push_back({kWest + east, kSouth + north, z, {field(east, north, z)}});
    }
    return stations;
  }

  // The section is a copy, so callers can reuse theirs. Its write code is always replaced by 3,
  // because Result reads the grid out/t.asc afterwards.
  void Add(const std::vector<TestStation>& stations, MeteoSection section) {
    section.write_code = 3;
    scenario_.AddStationMeteo("t", stations, section);
  }
  std::vector<double> Result(const std::vector<TestStation>& stations,
                             const MeteoSection& section) {
    Add(stations, section);
    // ASSERT_TRUE would need a function returning void, so a failed run is recorded here and the
    // grid is read all the same.
    EXPECT_TRUE(Succeeded(scenario_.Run()));
    return GridValues("out/t.asc");
  }

  /// The section of any method, with a gradient of 0 and a regression of 7 as its further files.
  MeteoSection SectionFor(int method) const {
    // The files written here hold one row per step, so a test that changes the period has to do so
    // before this call. One that wants another gradient overwrites g.dat after it.
    PutFile("g.dat", StationFileText(Mesh(Constant(0)), scenario_.StepDates()));
    scenario_.PutGrid("seven.asc", scenario_.Uniform(7));
    std::string regression = "jr mo\n";
    std::string list = "\n\n\n\n\n";
    for (const Date& date : scenario_.StepDates()) {
      // Each elevation layer is 7 with a slope of 0, so the result does not depend on the layer a
      // cell falls into.
      regression += Concat("2001 1 ", date.day, " 24  7 0 0  7 0 0  7 0  -9999 0 0\n");
      // The word "extra" fills the one column that AdditionalColumns=1 declares, ahead of the
      // grid's name.
      list += Concat("2001 1 ", date.day, " 24 extra seven.asc\n");
    }
    PutFile("t.reg", regression);
    PutFile("t.list", list);
    return {.method = method,
            .files = method == 6 || method == 8 ? "t.dat\ng.dat"
                     : method == 9              ? "t.list AdditionalColumns=1"
                                                : "",
            .parameters = method < 10   ? "t.reg"
                          : method < 12 ? "800 800 10 0 0"
                                        : "0",
            .statistics_code = 2001};
  }
  void RunOneStep() { scenario_.SetPeriod(scenario_.start(), scenario_.start()); }

  int size_;
  Scenario scenario_;
};

TEST_F(Interpolation, EveryMethodKeepsAConstantDespiteAGap) {
  RunOneStep();
  std::vector<TestStation> stations = Mesh(Constant(7));
  // With a nodata value of 99, 1e6 counts as missing. If it were used as a value, the cells would
  // be far from 7.
  stations[12].series = {1e6};
  for (int method = 1; method <= 12; ++method) {
    MeteoSection section = SectionFor(method);
    section.nodata = 99;
    EXPECT_THAT(Result(stations, section), Each(DoubleNear(7, 1e-3))) << method;
    EXPECT_THAT(FileText("out/t.txt"), HasSubstr("\t7.000\t7.000\n"));
  }
}

TEST_F(Interpolation, WithoutAnyValueTheMissingMarkerMeetsTheLimits) {
  std::vector<TestStation> stations = Mesh(Constant(0));
  // The first step still has values, so the test also shows that nothing of them is carried into
  // the last step, the one Result reads.
  for (TestStation& station : stations) station.series = {3, kNo, kNo};
  // Methods 2 and 9 are left out because they take their 7 from the regression file and the grid
  // list, not from the stations.
  for (const int method : {1, 3, 4, 5, 6, 7, 8, 10, 11, 12}) {
    MeteoSection section = SectionFor(method);
    section.scaling_factor = 2;
    // The marker lies below the lower limit 0 and is replaced by -1, the value given for that
    // case.
    section.limits = "0\n-1\n100\n100";
    EXPECT_THAT(Result(stations, section), Each(-1)) << method;
  }
}

TEST_F(Interpolation, BilinearKeepsAPlaneOnAStraightAndOnATurnedMesh) {
  // The farthest cell, at 0, 0, is about 424 m from the mesh's centre, and the mesh reaches at
  // least 600 m to each side. So every cell stays inside at any angle.
  for (const double degrees : {0, 20, -30}) {
    EXPECT_THAT(Result(Mesh(Plane, degrees), {.method = 5}), Near(Cells(Plane))) << degrees;
  }
  // Method 6 adds the second file's values per metre of elevation.
  const MeteoSection section = SectionFor(6);
  // SectionFor has just written g.dat with a gradient of 0, so this has to follow it. The cell at
  // 0, 0, 200 m high, then expects 5 + 0.01 * 200 = 7.
  PutFile("g.dat", StationFileText(Mesh(Constant(0.01)), scenario_.StepDates()));
  EXPECT_THAT(Result(Mesh(Plane), section),
              Near(Cells([](double x, double y, double z) { return Plane(x, y, z) + 0.01 * z; })));
}

TEST_F(Interpolation, SplinesKeepAPlaneButAreTakenTwoCellsFurtherEast) {
  // The cell at 0, 0 expects the plane's value at 200, 0, which is 7 and not 5. On the turned
  // mesh, one cell east and one north change the plane by 1 + 0.4, which the tolerance of 1.5
  // covers.
  const auto shifted = [](double x, double y, double z) { return Plane(x + 2 * kCellSize, y, z); };
  EXPECT_THAT(Result(Mesh(Plane), {.method = 7}), Near(Cells(shifted)));
  // The lattice of a turned mesh does not match the cells, so a value may be a cell's slope off.
  EXPECT_THAT(Result(Mesh(Plane, 10), {.method = 7}), Pointwise(DoubleNear(1.5), Cells(shifted)));

  const MeteoSection section = SectionFor(8);
  PutFile("g.dat", StationFileText(Mesh(Constant(0.01)), scenario_.StepDates()));
  // Only the plane is shifted. The gradient is multiplied by the elevation of the cell itself.
  EXPECT_THAT(
      Result(Mesh(Plane), section),
      Near(Cells([&](double x, double y, double z) { return shifted(x, y, z) + 0.01 * z; })));
}

TEST_F(Interpolation, NextToAGapInTheMeshIdwTakesOver) {
  std::vector<TestStation> stations = Mesh(Plane);
  stations[12].series = {kNo};  // at 300, 300
  const std::vector<double> idw = Result(stations, {.nodata = 99});
  const std::size_t corner = 5 * 6;  // the cell at 0, 0
  for (const int method : {5, 7}) {
    const std::vector<double> result = Result(stations, {.method = method, .nodata = 99});
    // The cell at 100, 0 lies between the stations at 0 and 300 east and -300 and 300 north, so
    // the mesh cell around it lacks its corner at 300, 300. The value must then equal that of IDW
    // exactly.
    EXPECT_EQ(result[corner + 1], idw[corner + 1]) << method;
    // The band from -1 to 15 is wide, but it shuts out the nodata value 99.
    EXPECT_THAT(result, Each(DoubleNear(7, 8)));
  }
}

TEST(InterpolationBesideTheMesh, IdwTakesOverWhateverTheNodataValueOfTheGrids) {
  Scenario scenario({{1, 1, 1, 1}}, {.cellsize = 100, .nodata = -99});
  // The last two cells would take their splines east of the mesh. They are in reach of its eastern
  // stations only.
  scenario.AddStationMeteo(
      "t", {{-50, -200, 0, {1}}, {-50, 300, 0, {1}}, {300, -200, 0, {8}}, {300, 300, 0, {8}}},
      {.method = 7, .write_code = 3, .max_distance = 310});
  ASSERT_TRUE(Succeeded(scenario.Run()));
  // Between 1 at -50 and 8 at 300 the splines are straight: at 150 they give 1 + 7 * 200 / 350 =
  // 5, at 250 they give 7. The third cell is 320 m from the nearest western station, beyond the
  // 310 m allowed, so IDW sees only 8.
  EXPECT_THAT(GridValues("out/t.asc"), Near({5, 7, 8, 8}));
}

TEST_F(Interpolation, SplinesNeedAMesh) {
  std::vector<TestStation> stations = Mesh(Plane);
  // Leaves four stations in the last column against five in the others.
  stations.pop_back();
  Add(stations, {.method = 7});
  EXPECT_TRUE(FailedWith(scenario_.Run(), 70, "equal number"));
  // The two stations differ in their x coordinate, so each forms a column of its own with a single
  // station.
  Add({{0, 0, 0, {1}}, {100, 0, 0, {2}}}, {.method = 7});
  EXPECT_TRUE(FailedWith(scenario_.Run(), 70, "at least two stations"));
  // The middle column is cut in two, which makes two columns at one abscissa.
  stations.clear();
  for (const double east : {-10000, 0, 10000}) {
    for (const double north : {0, 1000}) stations.push_back({kWest + east, kSouth + north, 0, {1}});
  }
  // The gap from 1000 to 2400 m cuts the column. Both halves have two stations like the outer
  // columns, so the check for equal numbers passes and the one for the abscissa is reached.
  for (const double north : {2400, 3400}) stations.push_back({kWest, kSouth + north, 0, {1}});
  Add(stations, {.method = 7});
  EXPECT_TRUE(FailedWith(scenario_.Run(), 70, "two columns of stations meet"));
}

TEST_F(Interpolation, RegressionsAndLapseRatesFollowTheElevation) {
  const auto with_gap = [&](const Field& field) {
    std::vector<TestStation> stations = Mesh(field);
    // The other 24 stations follow the same relation, so the gap must not change the fit.
    stations[12].series = {kNo};
    return stations;
  };
  // A second rate of -9999 leaves the first in force above 800 m too: at 1450 m, 15 - 0.006 * 1450
  // = 6.3. With P-type, stations at 0 keep the cells at 0 although both rates differ from 0.
  const struct {
    Field field;
    MeteoSection section;
  } cases[] = {
      {LapseRate, {.method = 10, .parameters = "600 1200 0 1 0"}},
      {Inversion, {.method = 10, .parameters = "800 900 50 0 0 -9999"}},
      {Inversion, {.method = 11, .parameters = "800 900 50 0 0", .idw_fraction = 0}},
      {LapseRate, {.method = 12, .parameters = "-0.006 per metre"}},
      {LapseRate, {.method = 12, .parameters = "-0.006 800 -9999"}},
      {Inversion, {.method = 12, .parameters = "0.01 800 -0.005"}},
      {Constant(0), {.method = 12, .parameters = "0.01 800 -0.005 P-type"}},
  };
  for (const auto& [field, section] : cases) {
    EXPECT_THAT(Result(with_gap(field), section), Near(Cells(field))) << section.parameters;
  }

  // The fitted trend plane holds although its c0, at map coordinate 0, is about -23800: below -N.
  std::vector<TestStation> level = with_gap(Plane);
  // With all stations at one altitude, only their position can explain the values. The constant
  // term is 5 - 0.01 * 4500000 + 0.004 * 5300000 = -23795.
  for (TestStation& station : level) station.altitude = 300;
  for (const int method : {10, 11}) {
    const MeteoSection section = {
        .method = method, .parameters = "600 1200 0 1 0", .nodata = 99, .idw_fraction = 0};
    EXPECT_THAT(Result(level, section), Near(Cells(Plane))) << method;
  }
}

TEST_F(Interpolation, ARegressionFileGivesLayersAndTrendAndBlendsWithIdw) {
  RunOneStep();
  // The middle layer is empty, as both its bounds are 800. The upper one, 12 - 0.005 * z, meets
  // the lower at 8. The trend gives -4497 + 0.001 * 4500000 = 3 at the western edge.
  PutFile("t.reg", "jr mo\n2001 1 1 24  0 0.01 800  0 0 800  12 -0.005  -4497 0.001 0\n");
  const auto regression = [](double x, double y, double z) {
    return Inversion(x, y, z) + 3 + 0.001 * x;
  };
  // The cells at 300, 0 and 200, 400 would lie exactly at 800 m, the bound of the empty layer. A
  // millimetre more lifts them off it and changes the result far less than Near allows.
  scenario_.SetElevation(
      Raster([](double x, double y, double) { return Terrain(x, y, 0) + 0.001; }));
  EXPECT_THAT(Result({}, {.method = 2, .parameters = "t.reg"}), Near(Cells(regression)));

  scenario_.SetSection("output_interval",
                       "24\n1\n0\n0\nWriteAsciiGrids = 1\nDefaultOutputDirectory = out/");
  const MeteoSection section = {
      .method = 3, .parameters = "t.reg", .idw_fraction = 0.25, .max_distance = 100};
  EXPECT_THAT(Result({{kWest, kSouth, 0, {20}}}, section),
              Near(Cells([&](double x, double y, double z) {
                // Only the cells at 0, 0, at 100, 0 and at 0, 100 are within 100 m of the station.
                // They get 0.25 * 20 = 5 plus three quarters of the regression: at 0, 0 that is 5
                // + 0.75 * 5 = 8.75. The others get the regression undiluted.
                return x + y <= 100 ? 5 + 0.75 * regression(x, y, z) : regression(x, y, z);
              })));
  // The cell named is the north-western one, 500 m north of the corner.
  EXPECT_THAT(
      scenario_.Run().console,
      HasSubstr("at x=4.5e+06, y=5.3005e+06 no station within the specified search radius!"));
}

TEST(InterpolationOutOfReach, WarnsOfTheCellsInTheirOrderOnAnyNumberOfThreads) {
  // One row of cells 100 m apart, enough of them for several threads. A station reaches 250 cells
  // to either side, so that the stations leave out the first cell, cell 1003 and the last cell.
  constexpr int kCellCount = 2050;
  Scenario scenario({std::vector<double>(kCellCount, 1)}, {.cellsize = 100});
  scenario.SetSection("output_interval", "24\n1\n0\n0\nDefaultOutputDirectory = out/");
  std::vector<TestStation> stations;
  // The reach of 25050 m covers cells 1 to 501, 502 to 1002, 1004 to 1504, 1505 to 2005 and 1548
  // to 2048.
  for (const int cell : {251, 752, 1254, 1755, 1798}) {
    stations.push_back({cell * 100.0, 0, 300 + cell / 2.0, {cell / 100.0}});
  }
  for (const auto& [method, start] : {std::pair(1, " at x="), {11, "at x="}}) {
    scenario.AddStationMeteo(
        "t", stations, {.method = method, .parameters = "800 800 10 0 0", .max_distance = 25050});
    std::vector<std::string> expected;
    // Each step warns again, so nine lines are expected, sorted by step and then by cell.
    for (int step = 0; step < 3; ++step) {
      for (const char* x : {"0", "100300", "204900"}) {
        expected.push_back(
            Concat(start, x, ", y=0 no station within the specified search radius!"));
      }
    }
    // Both runs are held against the same list, so the order may not depend on which thread
    // finishes first.
    for (const int threads : {1, 8}) {
      const ProgramResult result = scenario.Run(threads);
      ASSERT_TRUE(Succeeded(result));
      std::vector<std::string> warnings;
      std::istringstream console(result.console);
      for (std::string line; std::getline(console, line);) {
        if (Contains(line, "search radius")) warnings.push_back(line);
      }
      EXPECT_THAT(warnings, ElementsAreArray(expected)) << method << " on " << threads;
    }
  }
}

TEST_F(Interpolation, AnisotropyStretchesTheReachAlongItsAxis) {
  RunOneStep();
  MeteoSection section = {.max_distance = 60, .anisotropy_slope = 45, .anisotropy_ratio = 0.1};
  // Along the diagonal, distances count a tenth: 400, 400 is 566 m away and counts as 57, within
  // 60, while 500, 500 counts as 71. The cell at 100, 0 is already 71 m off the axis and drops
  // out.
  EXPECT_THAT(Result({{kWest, kSouth, 0, {3}}}, section),
              Near(Cells([](double x, double y, double) { return x == y && x <= 400 ? 3 : kNo; })));
  // One slope beyond 90 degrees, then a ratio of 0 and one above 1, each refused by itself.
  for (const auto& [slope, ratio] : {std::pair(90.5, 1.0), {0, 0}, {0, 1.2}}) {
    Add(Mesh(Plane), {.method = 4, .anisotropy_slope = slope, .anisotropy_ratio = ratio});
    EXPECT_TRUE(FailedWith(scenario_.Run(), 54));
  }
}

TEST_F(Interpolation, RotatedCellsTakeTheirGridEntriesBeforeTheAnisotropyIsChecked) {
  // 985 further grids leave room for everything of this run but the two rotated cell grids.
  for (int i = 0; i < 985; ++i) scenario_.AddStandardGrid(Concat("filler", i), 0);
  const auto run = [&](double slope, double ratio) {
    Add(Mesh(Plane), {.method = 4, .anisotropy_slope = slope, .anisotropy_ratio = ratio});
    return scenario_.Run();
  };
  // A ratio of 1 needs no rotated cells, so this run shows that the fillers alone still fit.
  ASSERT_TRUE(Succeeded(run(0, 1)));
  const std::string full = "no more free grids in memeory, (max. 1000)!";
  // The last three pairs are invalid as well, yet they must report the full grid table and not
  // code 54.
  for (const auto& [slope, ratio] : {std::pair(0.0, 0.5), {0, 0}, {0, -1}, {95, 0.5}}) {
    EXPECT_TRUE(FailedWith(run(slope, ratio), 12, full)) << slope << " " << ratio;
  }
  // A ratio above 1 turns nothing, so the check comes first.
  EXPECT_TRUE(FailedWith(run(0, 1.5), 54, "ratio of anisotropy"));
}

TEST_F(Interpolation, StationsThatAgreeFillEveryCellFromTheSecondStepOn) {
  // Only the cell at the station is within 1 m. In the first step the other 35 fall to the lower
  // limit 0, so the mean is 36 / 36 = 1.
  Add({{kWest, kSouth, 0, {36}}},
      {.statistics_code = 2001, .max_distance = 1, .limits = "0\n0\n99\n99"});
  ASSERT_TRUE(Succeeded(scenario_.Run()));
  EXPECT_THAT(TableColumn("out/t.txt", 0), ElementsAre(1, 36, 36));
  EXPECT_THAT(
      FileText("out/t.txt"),
      HasSubstr("\nt interpolated with idw from t.dat, zones from zones.asc, weighting =  2.0,"
                "  maxentf =        1, control file run.ctl_0.$$$, additional columns: "
                "0_submodel:\n"));
}

TEST_F(Interpolation, ScenariosChangeTheLimitedResult) {
  // The two steps lie in different months, so the last one has to use February's values.
  scenario_.SetPeriod({2001, 1, 31, 24}, {2001, 2, 1, 24});
  const auto points = [](int method) {
    std::string text = Concat("1\n", method, "\n2\n");
    for (const auto& [east, value] : {std::pair(0, " 10"), {400, " 20"}}) {
      text += Printf("%.0f %.0f", kWest + east, kSouth);
      for (int month = 0; month < 12; ++month) text += value;
      text += " a label\n";
    }
    return text;
  };
  const auto grids = [&](int method) {
    scenario_.PutGrid("january.asc", scenario_.Uniform(2));
    scenario_.PutGrid("february.asc", scenario_.Uniform(3));
    std::string text = Concat("1\n", method, "\njanuary.asc\nfebruary.asc");
    // A name is required for every month, but these grids do not exist: the run succeeds only if
    // they are not opened.
    for (int month = 3; month <= 12; ++month) text += "\nunread.asc";
    return text;
  };
  // The station's 60, doubled, is cut to 100 before the scenario applies. So 10 gives 110 when
  // added or taken as per cent and 1000 as a factor, and February's 3 gives 103 or 300.
  const struct {
    std::string text;
    double west, east;
  } cases[] = {{points(1), 110, 120}, {points(3), 110, 120}, {points(2), 1000, 2000},
               {grids(5), 300, 300},  {grids(6), 103, 103},  {"1\n0\n0", 0, 0},
               {"2", 100, 100}};
  for (const auto& test : cases) {
    const MeteoSection section = {.scaling_factor = 2,
                                  .statistics_code = 2001,
                                  .limits = "0\n0\n100\n100",
                                  .scenario = test.text};
    // The points lie at 0 and 400 m east. The cells at 200 are equally far from both and take the
    // second.
    const std::vector<double> expected =
        Cells([&](double x, double, double) { return x < 200 ? test.west : test.east; });
    EXPECT_THAT(Result({{0, 0, 0, {60}}}, section), Near(expected)) << test.text;
    // The statistics, too, are taken after the scenario.
    const double mean = std::accumulate(expected.begin(), expected.end(), 0.0) / expected.size();
    EXPECT_THAT(TableColumn("out/t.txt", 0).back(), DoubleNear(mean, 1e-3)) << test.text;
  }
}

/// Large enough for threads.
class LargeInterpolation : public Interpolation {
 protected:
  // Makes 2500 cells. Mesh grows with the size and still surrounds them.
  LargeInterpolation() : Interpolation(50) {}
};

TEST_F(LargeInterpolation, GivesTheSameBytesOnAnyNumberOfThreads) {
  std::vector<TestStation> stations = Mesh(Inversion);
  // Stations 0, 4, 8 and so on up to 24 lose their value from the second step on, so both full and
  // broken meshes occur in one run.
  for (std::size_t i = 0; i < stations.size(); i += 4) stations[i].series.push_back(kNo);
  for (int method = 1; method <= 12; ++method) {
    MeteoSection section = SectionFor(method);
    const std::string name = Concat("t", method);
    // Gives methods 6 and 8 their own station file, such as "t6.dat", while g.dat stays shared.
    // The "t.list" of method 9 does not match and is kept.
    if (section.files.starts_with("t.dat")) section.files.replace(0, 1, name);
    section.write_code = 11;
    scenario_.AddStationMeteo(name, stations, section);
  }
  scenario_.SetSection("output_interval",
                       "24\n0\n0\n0\nWriteDoubleGrids = 1\nDefaultOutputDirectory = out/");
  ASSERT_TRUE(Succeeded(scenario_.Run(1)));
  // Has to be taken before the second run, which writes to the same directory.
  const auto on_one_thread = Scenario::Outputs();
  ASSERT_TRUE(Succeeded(scenario_.Run(4)));
  EXPECT_TRUE(Scenario::Outputs() == on_one_thread);
}

}  // namespace
}  // namespace brumo
