/*
 * Checks the interpolation kernels against results worked out by hand, and the classes that
 * precompute weights or rankings against those same kernels on a random layout of stations. The
 * spline, the station mesh and the climate scenario are tested alone on small inputs. A station
 * without a value has kNo.
 */
#include "meteo/interpolation/kernels.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <span>

#include "meteo/climate_scenario.h"
#include "meteo/interpolation/cubic_spline.h"
#include "meteo/interpolation/idw_weights.h"
#include "meteo/interpolation/nearest_stations.h"
#include "meteo/interpolation/station_mesh.h"
#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Optional;

StationValues Values(std::vector<double> values) { return {std::move(values), {9998}}; }

// The stations lie 0, 2, 4 and 1 from the point, and the last has no value. A distance of 0 counts
// as 1: it gives the weight 1 in the first case and is beyond a reach of 0.5 in the last. The
// reach includes its end, and 2.0009 is taken as 2. A ratio of 0.5 halves distances along x, so 4
// becomes 2. With -5000 the farthest station within reach takes all, though 2 to the power of 5000
// overflows a double.
TEST(InverseDistance, WeighsByTheExponentWithinReach) {
  const struct {
    double exponent, max_distance, ratio, expected;
  } cases[] = {
      {2, 4, 1, (10 + 20 / 4. + 40 / 16.) / (1 + 1 / 4. + 1 / 16.)},
      {2.0009, 3.9, 1, (10 + 20 / 4.) / (1 + 1 / 4.)},
      {1, 4, 1, (10 + 20 / 2. + 40 / 4.) / (1 + 1 / 2. + 1 / 4.)},
      {3, 2, 1, (10 + 20 / 8.) / (1 + 1 / 8.)},
      {2, 2, 0.5, (10 + 20 / 4. + 40 / 4.) / (1 + 1 / 4. + 1 / 4.)},
      {-5000, 3, 1, 20},
      {2, 0.5, 1, kNo},
  };
  for (const auto& [exponent, max_distance, ratio, expected] : cases) {
    const InverseDistance idw({{0, 0}, {0, 2}, {4, 0}, {1, 0}}, exponent, max_distance, {0, ratio});
    EXPECT_NEAR(idw.IDW(Values({10, 20, 40, kNo}), {0, 0}), expected, 1e-12) << exponent;
  }
}

TEST(Thiessen, SettlesATieAsAsked) {
  const std::vector<MapPoint> stations = {{-1, 0}, {0, 0}, {1, 0}};
  EXPECT_EQ(Thiessen(stations, Values({1, kNo, 3}), {0, 0}, Tie::kEarlier), 0);
  EXPECT_EQ(Thiessen(stations, Values({1, kNo, 3}), {0, 0}, Tie::kLater), 2);
  EXPECT_EQ(Thiessen(stations, Values({kNo, kNo, kNo}), {0, 0}, Tie::kLater), std::nullopt);
}

// On the way up from 500 m, 10 loses 3.25 below the inversion at 1000 m and gains 1 above it,
// which makes 7.75. The way back must give 10 again. A value of 0 stays 0, where the rates would
// give -2.25.
TEST(ThiessenLapseRate, ChangesItsRateAtTheInversion) {
  const LapseRates rates = {-0.0065, 1000, 0.002, true};
  EXPECT_NEAR(ThiessenLapseRate(rates, 10, 500, 1500), 7.75, 1e-12);
  EXPECT_NEAR(ThiessenLapseRate(rates, 7.75, 1500, 500), 10, 1e-12);
  EXPECT_NEAR(ThiessenLapseRate(rates, 10, 500, 300), 11.3, 1e-12);
  EXPECT_NEAR(ThiessenLapseRate(rates, 10, 1200, 1700), 11, 1e-12);
  EXPECT_EQ(ThiessenLapseRate(rates, 0, 500, 1500), 0);
}

TEST(Precomputed, WeightsAndRankingsAgreeWithTheKernelsWhicheverStationsDropOut) {
  Rows zones(23, std::vector<double>(37, 1));
  zones[4][7] = kNo;
  TestRun run(zones);
  Grid& x = run.AddGrid("x", 0);
  Grid& y = run.AddGrid("y", 0);
  for (const Cell cell : run.domain().cells()) {
    x[cell] = run.domain().PositionOf(cell).col;
    y[cell] = run.domain().PositionOf(cell).row;
  }
  const CellPlaces cells = {&x, &y};
  std::mt19937 random(1);
  std::vector<MapPoint> stations(30);  // on whole numbers, so that there are ties
  for (MapPoint& station : stations) station = {random() % 40 * 1.0, random() % 25 * 1.0};
  const InverseDistance kernel(stations, 1.5, 7, {0, 0.6});

  for (const unsigned percent_missing : {0, 30, 90, 100}) {
    std::vector<double> row(stations.size());
    for (double& value : row) value = random() % 100 < percent_missing ? kNo : random() % 50 * 1.0;
    const StationValues values = Values(row);
    for (const std::size_t budget : {0, 10000, 10000000}) {
      // The blocks end within strips of 8 cells, and are handed over whole all the same.
      const std::span<const CellRange> blocks = run.domain().blocks();
      ASSERT_GT(blocks.size(), 1);
      ASSERT_NE(blocks[1].first % 8, 0);
      Grid result(run.domain(), 0);
      std::vector<int> handed_over(run.domain().cell_count());
      // When a block is handed over, its cells must already have their final values. The counts
      // show that no cell comes twice or is left out.
      const auto then = [&](std::size_t block, CellRange done) {
        EXPECT_EQ(done.first, blocks[block].first);
        EXPECT_EQ(done.past_last, blocks[block].past_last);
        for (const Cell cell : done) {
          ++handed_over[cell.index];
          ASSERT_EQ(result[cell], kernel.IDW(values, cells[cell])) << budget;
        }
      };
      IdwWeights(kernel, cells, budget).Interpolate(values, result, then);
      EXPECT_THAT(handed_over, Each(1));
      for (const Cell cell : run.domain().cells()) {
        // The comparison is exact, so precomputed weights must be summed with the same rounding as
        // in the kernel, whatever the budget.
        ASSERT_EQ(result[cell], kernel.IDW(values, cells[cell])) << budget;
      }
    }
    for (const Tie tie : {Tie::kEarlier, Tie::kLater}) {
      const NearestStations nearest(stations, cells, tie);
      for (const Cell cell : run.domain().cells()) {
        ASSERT_EQ(nearest.Of(cell, values), Thiessen(stations, values, cells[cell], tie));
      }
    }
  }

  SharedIdwWeights shared;
  const IdwWeights* first = &shared.For(kernel, cells);
  // Another reach needs other weights. The first set must survive that at its old address, since
  // For hands out references.
  EXPECT_NE(&shared.For({stations, 1.5, 8, {0, 0.6}}, cells), first);
  EXPECT_EQ(&shared.For(kernel, cells), first);
}

TEST(CubicSpline, IsNaturalAndBreaksAtGaps) {
  const std::vector<double> x = {0, 1, 3, 4, 5, 6, 7};
  const CubicSpline spline(x, {0, 1, 1, 0, std::nullopt, 2, 4});
  // By symmetry both inner second derivatives are M, and 6·M + 2·M = -6.
  EXPECT_THAT(spline.Evaluate(2), Optional(DoubleNear(1 + 0.75 * 4 / 8, 1e-12)));
  EXPECT_THAT(spline.Evaluate(0.5), Optional(DoubleNear(0.5 + 0.375 * 0.75 / 6, 1e-12)));
  EXPECT_THAT(spline.Evaluate(6.25), Optional(2.5));
  // The last point of a piece, here 4 and 7, is already outside, and 5.5 lies in the gap around
  // the missing value at 5.
  for (const double outside : {-0.1, 4.0, 5.5, 7.0}) EXPECT_FALSE(spline.Evaluate(outside));
}

TEST(StationMesh, FindsItsOrientationAndSpacing) {
  // A rectangular mesh turned by 90 degrees has the same axes, so 80 is found as -10 and 90 as 0.
  for (const auto& [turned_by, slope] : {std::pair(0, 0), {10, 10}, {-3, -3}, {80, -10}, {90, 0}}) {
    const Rotation turn({0, 0}, {-1.0 * turned_by, 0.5});
    std::vector<MapPoint> stations;
    stations.reserve(20);
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 5; ++col) stations.push_back(turn({col * 1000.0, row * 1500.0}));
    }
    const Anisotropy found = FindMeshOrientation(stations);
    EXPECT_NEAR(found.slope, slope, 1e-9);
    EXPECT_EQ(found.ratio, slope == 0 ? 1 : 0.995);
  }
  const std::vector<MapPoint> stations = {{10, 0}, {0, 20}, {11, 20}, {0, 0}};
  const StationSpacing spacing = CalcStationSpacing(stations);
  EXPECT_NEAR(spacing.horizontal, 10.5, 1e-12);
  // Of the station at 10, 0 the nearest to the north is the one at 11, 20.
  EXPECT_NEAR(spacing.vertical, (std::sqrt(401.0) + 20) / 2, 1e-12);
  // Columns go from west to east and, within each, from north to south. The stations at x = 10 and
  // 11 share one, being much closer than the spacing of 10.5.
  EXPECT_THAT(StationMesh(stations, spacing).Columns(),
              ElementsAre(ElementsAre(1, 3), ElementsAre(2, 0)));
}

TEST(ClimateScenario, ADayLiesBetweenTheMiddlesOfTwoMonths) {
  const ScenarioPoint point = {.monthly = {31, 28, 56, 87, 0, 0, 0, 0, 0, 0, 0, 62}};
  // 1 March takes 13 parts of March and 15 of February out of 28: (13 · 56 + 15 · 28) / 28 = 41.
  // 16 March is one step of 31 on the way from 56 to 87. At the turn of the year December and
  // January of the same table are neighbours: (16 · 31 + 15 · 62) / 31 = 46.
  EXPECT_DOUBLE_EQ(ValueOfDay(point, {2004, 3, 1, 24}), 13 * 2 + 15);
  EXPECT_DOUBLE_EQ(ValueOfDay(point, {2004, 3, 16, 24}), 57);
  EXPECT_DOUBLE_EQ(ValueOfDay(point, {2004, 1, 1, 24}), 16 + 15 * 2);
  EXPECT_DOUBLE_EQ(ValueOfDay(point, {2004, 12, 31, 24}), 16 + 15 * 2);
}

}  // namespace
}  // namespace brumo
