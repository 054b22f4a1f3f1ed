/*
 * Checks how regression regions are found, blended near their borders and refused if their codes
 * are invalid. The blending tests compare weights worked out by hand with the grids of a set-up.
 * The search behind the blending is compared with SearchCellByCell, a plain scan that serves as
 * its reference, on a random grid and for several radii. Both sides must settle ties alike, so the
 * order in which the scan visits cells is part of what is tested.
 */
#include <numeric>
#include <random>

#include "setup/region_search.h"
#include "setup/setup_run.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::FieldsAre;
using ::testing::Pointwise;

TEST(Regions, TwoAreBlendedLinearlyOverTheTransitionDistance) {
  Scenario scenario({{1, 1, 1, 1, 1, 1, 1, kNo}});
  scenario.AddStandardGrid("regression_regions", {{9, 9, 9, 9, 9, 9, 4, 7}});
  scenario.SetSection("region_transition_distance", "500");
  {
    // Ended before the next run, which writes into the same folder.
    SetupRun run(scenario);
    // An entry holds the code, the mean row and column, and the number of cells. Region 9 covers
    // columns 1 to 6, which gives 21 / 6 = 3.5. The 7 outside the catchment makes no region.
    EXPECT_THAT(run.module().context().regions,
                ElementsAre(FieldsAre(4, 1, 7, 1), FieldsAre(9, 1, 3.5, 6)));
    // The distance of 500 spans five cells, and a cell that is d cells from the other region keeps
    // the weight 0.5 + d / 10: 0.6 in column 6 and 1 in column 2. Column 2, with d = 5, still
    // names region 4 in $r2, but column 1, with d = 6, names none.
    EXPECT_THAT(GridValues("out/regression_regions.$w1"), ElementsAre(1, 1, .9, .8, .7, .6, .6, 0));
    EXPECT_THAT(GridValues("out/regression_regions.$w2"), ElementsAre(0, 0, .1, .2, .3, .4, .4, 0));
    EXPECT_THAT(GridValues("out/regression_regions.$r2"), ElementsAre(0, 4, 4, 4, 4, 4, 9, 0));
    EXPECT_EQ(run.module().FindGrid("regression_weights3"), nullptr);
  }

  scenario.SetSection("region_transition_distance", "0");
  EXPECT_THAT(SetupRun(scenario).Cells("regression_weights1"), Each(1));
}

TEST(Regions, ThreeAreBlendedByInverseDistance) {
  Scenario scenario({{1, 1, 1}});
  scenario.AddStandardGrid("regression_regions", {{1, 2, 3}});
  scenario.SetSection("region_transition_distance", "300");
  const SetupRun run(scenario);

  // The western cell has the lengths 2, 4 and 5, and the offset (0.9 - 0.5 cos 60°) / 6 = 13/120.
  // That leaves the shares 47, 17 and 11 in 120.
  const std::vector weights = {run.Cells("regression_weights1")[0],
                               run.Cells("regression_weights2")[0],
                               run.Cells("regression_weights3")[0]};
  // The inverse lengths 1/2, 1/4 and 1/5 are 60, 30 and 24 in 120. Less 13 each, they leave the
  // shares, whose sum 75 is the divisor that makes the weights add up to 1.
  EXPECT_THAT(weights, Pointwise(DoubleNear(1e-7), {47 / 75.0, 17 / 75.0, 11 / 75.0}));
  // The second region is the one met first, not the nearest: the eastern cell names region 1, two
  // cells away, before region 2 beside it.
  EXPECT_THAT(run.Cells("regression_regions2"), ElementsAre(2, 1, 1));
  EXPECT_THAT(run.Cells("regression_regions3"), ElementsAre(3, 3, 2));
}

TEST(Regions, CodesOutOfRangeOrTooManyRegionsEndTheRun) {
  const std::string kInvalid =
      "invalid region code in regression_regions!\n (codes has to be between 1 and 32767)!";
  const std::pair<Rows, std::string> refused[] = {
      {{{1, 0, 2}}, kInvalid},
      {{{1, 32768, 2}}, kInvalid},
      {{{1, kNo, 2}}, kInvalid},
      {{{1, 2.5, 2}}, kInvalid},
  };
  for (const auto& [codes, message] : refused) {
    Scenario scenario({{1, 1, 1}});
    scenario.AddStandardGrid("regression_regions", codes);
    EXPECT_TRUE(FailedWith(scenario.Run(), 3, message)) << codes[0][1];
  }

  // A region code may stand outside the catchment, and the highest code is allowed.
  Scenario allowed({{1, 1, kNo}});
  allowed.AddStandardGrid("regression_regions", {{32767, 1, 0}});
  EXPECT_TRUE(Succeeded(allowed.Run()));

  std::vector<double> thirty_one(31);
  std::iota(thirty_one.begin(), thirty_one.end(), 1);
  Scenario crowded({std::vector<double>(31, 1)});
  crowded.AddStandardGrid("regression_regions", {thirty_one});
  EXPECT_TRUE(FailedWith(crowded.Run(), 4, "too much zones in regression_regions, (max. 30)!"));
}

/// What `RegionSearch` must find, by visiting every cell of the circle.
NearbyRegions SearchCellByCell(const Matrix& codes, Position centre, double radius) {
  // Code 0 marks a region not found yet. Its distance starts at the radius, so the first cell
  // found within the circle is accepted.
  NearbyRegions found = {radius, {.distance = radius}, {.distance = radius}};
  auto& [border_distance, second, third] = found;
  for (int row = 1; row <= codes.nrows(); ++row) {
    for (int col = 1; col <= codes.ncols(); ++col) {
      const double distance = std::sqrt(Square(row - centre.row) + Square(col - centre.col));
      // Regions are compared by whole cells of distance, but the test against the radius uses the
      // exact distance.
      const NearbyRegion here = {Truncate(codes(row, col)), std::floor(distance), {row, col}};
      if (distance > radius || here.code == kNo || here.code == codes[centre]) continue;
      if (second.code == 0 || here.code == second.code) {
        // An equal distance does not stop the update, so of several nearest cells the last one in
        // row order is kept.
        if (here.distance > border_distance) continue;
        second = here;
        border_distance = here.distance;
      } else if (third.code == 0 || here.code == third.code) {
        // The third region follows the same rule for ties, but leaves border_distance alone.
        if (here.distance <= third.distance) third = here;
      } else if (third.distance > second.distance) {
        // A further region must be strictly nearer than the one it replaces. That is the third if
        // it is farther than the second, otherwise the second, and border_distance then stays as
        // it was.
        if (here.distance < third.distance) third = here;
      } else if (here.distance < second.distance) {
        second = here;
      }
    }
  }
  return found;
}

std::string Text(const NearbyRegions& nearby) {
  std::string text = Concat(nearby.border_distance);
  for (const auto& [code, distance, point] : {nearby.second, nearby.third}) {
    text += Concat("; ", code, " at ", distance, " in ", point.row, "/", point.col);
  }
  return text;
}

TEST(Regions, TheSearchByRunsFindsWhatASearchByCellsFinds) {
  // The fixed seed gives the same grid in each run. The code changes at about one cell in six and
  // carries over row ends, which makes runs of varied length, some of them gaps.
  std::mt19937 random(1);
  Rows codes(18, std::vector<double>(25));
  double code = 1;
  for (std::vector<double>& row : codes) {
    for (double& cell : row) {
      if (random() % 6 == 0) code = random() % 8 == 0 ? kNo : 1.0 + random() % 6;
      cell = code;
    }
  }
  TestRun run(codes);
  const Grid& grid = run.grid("[zone_grid]");
  const Matrix matrix = MatrixOf(codes);
  // The radius 0.5 reaches no other cell, 1.0 only the four direct neighbours, and 1e12 the whole
  // grid, although it exceeds a 32-bit integer.
  for (const double radius : {0.5, 1.0, 2.5, 5.0, 9.3, 1e12}) {
    const RegionSearch search(grid, radius);
    for (const Cell cell : run.domain().cells()) {
      const Position at = run.domain().PositionOf(cell);
      ASSERT_EQ(Text(search.Around(at, Truncate(grid[cell]))),
                Text(SearchCellByCell(matrix, at, radius)))
          << "radius " << radius << " at " << at.row << "/" << at.col;
    }
  }
}

}  // namespace
}  // namespace brumo
