/*
 * Checks slope and aspect, first as plain functions of gradients and directions, then as the grids
 * that a set-up derives from small terrains. Slopes are calculated at inner cells and spread from
 * there to the rim and beyond the catchment.
 */
#include "setup/terrain.h"

#include "setup/setup_run.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::ElementsAre;

TEST(Terrain, TheAspectPointsDownhillClockwiseFromNorth) {
  // The gradient points uphill, its first part to the east and its second to the north, so {0, -1}
  // falls to the north and gives 0. Flat ground gives 0 too.
  const std::pair<Gradient, double> cases[] = {
      {{0, 0}, 0},   {{0, -1}, 0},  {{-1, -1}, 45}, {{-1, 0}, 90},  {{-1, 1}, 135},
      {{0, 1}, 180}, {{1, 1}, 225}, {{1, 0}, 270},  {{1, -1}, 315},
  };
  for (const auto& [gradient, aspect] : cases) EXPECT_NEAR(SlopeAspect(gradient), aspect, 1e-9);
  EXPECT_NEAR(SlopeAngle({0.6, -0.8}), 45, 1e-9);
}

TEST(Terrain, DirectionsAreAveragedAcrossNorthOnlyWithinAHalfCircle) {
  // Directions that fit in a half circle across north are averaged with 360 added to the small
  // ones: {0, 190} gives (360 + 190) / 2 = 275. Otherwise the plain mean holds.
  const std::pair<std::vector<double>, double> cases[] = {
      {{350, 10}, 0},
      {{20, 300, 340}, 340},
      {{350, 50}, 20},
      {{170, 190}, 180},
      {{90, 270}, 180},  // two half circles hold them, and only one of them north
      {{0, 180}, 90},
      {{270, 0, 90}, 0},  // a half circle across north, its ends included
      {{0, 190}, 275},
      {{10, 100, 205}, 105},
      {{42}, 42},
      {{207.3, 203.2, 219.7, 26.0}, 164.05},  // the arc across north spans 182.8 degrees
      {{45, 180, 315}, 180},
  };
  // The pair is copied, so that MeanDirection gets a vector that is not const.
  for (auto [directions, mean] : cases) EXPECT_NEAR(MeanDirection(directions), mean, 1e-9);
}

Scenario& SwitchRadiationOn(Scenario& scenario) {
  scenario.SetSection("radiation_correction", "1");
  return scenario;
}

TEST(Terrain, APlaneHasOneSlopeUpToTheRimAndBeyondTheCatchment) {
  Scenario scenario({{1, 1, 1}, {1, 1, 1}, {1, 1, kNo}}, {.cellsize = 10});
  scenario.SetElevation({{0, 10, 20}, {0, 10, 20}, {0, 10, 20}});
  // Without the radiation correction no slopes are made.
  EXPECT_EQ(SetupRun(scenario).module().FindGrid("slope_angle"), nullptr);

  const SetupRun run(SwitchRadiationOn(scenario));
  // The ground rises by 10 per cell of 10 to the east, hence 45 degrees, facing west. Only the
  // middle cell is an inner one; the other eight are filled from it.
  EXPECT_THAT(GridValues("out/[elevation_model].$sl"), Each(DoubleNear(45, 1e-4)));
  EXPECT_THAT(GridValues("out/[elevation_model].$ex"), Each(DoubleNear(270, 1e-4)));
}

TEST(Terrain, GapsBesideANorthernRidgeFaceNorth) {
  // The two inner cells face 315 and 45 degrees.
  Scenario scenario({{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, {.cellsize = 10});
  scenario.SetElevation({{0, 20, 20, 0}, {10, 30, 30, 10}, {20, 40, 40, 20}});
  // A slope_angle given as input is kept and not written as a derived grid, while the aspect is
  // still calculated.
  scenario.AddVariableGrid("slope_angle", 3);
  const SetupRun run(SwitchRadiationOn(scenario));

  // The first row is filled from the west: 315, then the mean of 315, 315 and 405.
  const std::vector<double> aspects = run.Cells("slope_aspect");
  EXPECT_NEAR(aspects[0], 315, 1e-9);
  EXPECT_NEAR(aspects[1], 345, 1e-9);
  EXPECT_THAT(run.Cells("slope_angle"), Each(3));
  EXPECT_FALSE(Scenario::Outputs().contains("[elevation_model].$sl"));
}

TEST(Terrain, ARasterWithoutInnerCellsHasNoSlopes) {
  Scenario scenario({{1, 1}});
  EXPECT_THAT(SetupRun(SwitchRadiationOn(scenario)).Cells("slope_angle"), ElementsAre(kNo, kNo));
}

}  // namespace
}  // namespace brumo
