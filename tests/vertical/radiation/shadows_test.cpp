/*
 * Checks the shadow caster against walls whose shadows can be worked out by hand and against a
 * simple reference that follows one ray at a time. ShadowsOf runs the caster for a single sun;
 * ShadowsRayByRay walks rays from the two raster edges nearest the sun across the grid. The masks
 * hold one entry per catchment cell, so cells outside do not appear in the expected values.
 */
#include "vertical/radiation/shadows.h"

#include <cmath>
#include <random>

#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;

ShadowMask ShadowsOf(const Grid& elevation, const SunPosition& sun) {
  ShadowMask mask(elevation.cells().size());
  const ShadowCaster::Request request = {sun, &mask};
  ShadowCaster(elevation).Cast({&request, 1});
  return mask;
}

/// The plain way: one whole ray after the other, each overwriting what came before.
ShadowMask ShadowsRayByRay(const Grid& elevation, const SunPosition& sun) {
  const Domain& domain = elevation.domain();
  const Matrix ground = elevation.ToMatrix();
  const double north = std::cos(sun.azimuth);
  const double east = std::sin(sun.azimuth);
  // The steps lead away from the sun. Row 1 is the northern edge, so a sun in the north sends the
  // rays down the rows.
  const int down = north > 0 ? 1 : -1;
  const int right = east > 0 ? -1 : 1;
  const bool along_rows = std::abs(north) < std::abs(east);
  const int steps = along_rows ? domain.ncols() : domain.nrows();
  const int increment =
      Truncate(std::abs(along_rows ? steps * north / east : steps * east / north));
  // The ray's fall per main step. With the sun due east at 45° it is 100 m for cells of 100 m; at
  // an azimuth of 45° the way is longer and it is 141 m.
  const double drop =
      std::abs(domain.cellsize() / (along_rows ? east : north)) * std::tan(sun.elevation);

  ShadowMask mask(domain.cell_count());
  const auto follow = [&](Position at) {
    double height = ground[at];
    // Spreads the sideways moves evenly over the main steps. With 20 steps and an increment of 8
    // the error starts at -2, and the ray moves sideways on steps 2, 4, 7 and 9, which makes 8
    // times in 20.
    for (int error = increment - steps / 2;; error += increment) {
      height -= drop;
      if (along_rows || error >= 0) at.col += right;
      if (!along_rows || error >= 0) at.row += down;
      if (error >= 0) error -= steps;
      if (!ground.Contains(at.row, at.col)) return;
      // Ground outside the catchment neither gets a mask entry nor lifts the ray, so beyond the
      // starting cell it casts no shadow.
      if (const std::optional<Cell> cell = domain.CellAt(at)) {
        mask[cell->index] = height > ground[at];
        // Must follow the comparison, or no cell could lie below the ray.
        height = std::max(height, ground[at]);
      }
    }
  };
  const int row = down > 0 ? 1 : domain.nrows();
  const int col = right > 0 ? 1 : domain.ncols();
  // The order decides where rays share a cell, as the last one wins. The rays nearest the corner
  // towards the sun come last in each loop, and the corner itself is followed once, in the second.
  for (int i = domain.nrows() - 1; i > 0; --i) follow({row + i * down, col});
  for (int i = domain.ncols() - 1; i >= 0; --i) follow({row, col + i * right});
  return mask;
}

TEST(Shadows, AWallShadesTheSideAwayFromTheSun) {
  // A wall of 250 m under a sun of 45° reaches two cells of 100 m.
  const std::vector<double> line = {0, 0, 0, 250, 0, 0, 0};
  const auto before = ElementsAre(0, 1, 1, 0, 0, 0, 0);
  const auto behind = ElementsAre(0, 0, 0, 0, 1, 1, 0);
  {
    TestRun run({std::vector(7, 1.0)});
    const Grid& west_to_east = run.AddGrid("elevation", Rows{line});
    EXPECT_THAT(ShadowsOf(west_to_east, {kPi / 2, kPi / 4}), before);
    EXPECT_THAT(ShadowsOf(west_to_east, {3 * kPi / 2, kPi / 4}), behind);
  }
  Rows column;
  for (const double height : line) column.push_back({height, height});
  // The second column lies outside the catchment, which leaves seven cells in the mask.
  TestRun run(Rows(7, {1, kNo}));
  const Grid& north_to_south = run.AddGrid("elevation", column);
  EXPECT_THAT(ShadowsOf(north_to_south, {kPi, kPi / 4}), before);
  EXPECT_THAT(ShadowsOf(north_to_south, {0, kPi / 4}), behind);
}

TEST(Shadows, OutsideTheCatchmentOnlyTheEdgeCastsOneIfItHasAnElevation) {
  TestRun run({{9999, 9999, 1, 1}, {9999, 9999, 1, 1}, {9999, 9999, 1, 1}},
              {.cellsize = 100, .nodata = 9999});
  const Grid& ground = run.AddGrid("elevation", {{250, 0, 0, 0}, {0, 900, 0, 0}, {9999, 0, 0, 0}});
  // In the first row the edge of 250 m reaches the first catchment cell at 50 m and the next at
  // -50 m. The 900 m in the second row are not on the edge, and 9999 in the third means no
  // elevation.
  EXPECT_THAT(ShadowsOf(ground, {3 * kPi / 2, kPi / 4}), ElementsAre(1, 0, 0, 0, 0, 0));
}

TEST(Shadows, AreThoseOfSingleRaysForAnySunAndShapeOfRaster) {
  std::mt19937 random(1);
  for (const auto& [nrows, ncols] : {std::pair(1, 1), {2, 3}, {21, 20}, {9, 270}, {131, 30}}) {
    Rows zones(nrows, std::vector(ncols, 1.0));
    Rows heights = zones;
    // Starts at 1 so that the first cell stays in the catchment, even in the raster of one cell.
    for (int i = 1; i < nrows * ncols; ++i) {
      if (random() % 5 == 0) zones[i / ncols][i % ncols] = kNo;
      heights[i / ncols][i % ncols] = random() % 40 == 0 ? 600 : random() % 30;
    }
    TestRun run(zones);
    const Grid& ground = run.AddGrid("elevation", heights);
    for (double azimuth = 0.01; azimuth < 2 * kPi; azimuth += 0.13) {
      const SunPosition sun = {azimuth, 0.02 + (random() % 100) * 0.006};
      ASSERT_EQ(ShadowsOf(ground, sun), ShadowsRayByRay(ground, sun))
          << nrows << " x " << ncols << ", azimuth " << azimuth;
    }
  }
}

}  // namespace
}  // namespace brumo
