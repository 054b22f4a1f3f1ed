#include "setup/derived_grid.h"
#include "setup/setup_run.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;

TEST(DerivedGrids, AreNamedAfterTheirSource) {
  EXPECT_EQ(DerivedFileName("in/zone.v2.asc", "$cx"), "in/zone.v2.$cx");
  EXPECT_EQ(DerivedFileName("zone", "$cx"), "zone.$cx");
  EXPECT_EQ(DerivedFileName("../grids/zone", "$cx"), "..$cx");
}

TEST(CellSizes, AreCompletedFromThoseThatAreSupplied) {
  const std::string identifiers[] = {"CellSizeX", "CellSizeY", "RelCellArea"};
  const std::string files[] = {"zones.$csx", "zones.$csy", "zones.$rca"};
  // A 0 stands for a grid that is not supplied.
  const std::pair<std::array<double, 3>, std::array<double, 3>> cases[] = {
      {{0, 0, 4}, {200, 200, 4}},
      {{50, 400, 0}, {50, 400, 2}},
      {{50, 0, 2}, {50, 400, 2}},
      {{0, 50, 2}, {400, 50, 2}},
      {{50, 0, 0}, {50, 100, 0.5}},
      {{0, 300, 0}, {100, 300, 3}},
      {{0, 0, kNo}, {kNo, kNo, kNo}},
      {{kNo, kNo, 0}, {kNo, kNo, kNo}},
      {{50, 200, 1.000009}, {50, 200, 1.000009}},
  };
  for (const auto& [supplied, completed] : cases) {
    Scenario scenario;
    for (int i = 0; i < 3; ++i) {
      if (supplied[i] != 0) scenario.AddVariableGrid(identifiers[i], supplied[i]);
    }
    SetupRun run(scenario);
    for (int i = 0; i < 3; ++i) {
      EXPECT_THAT(run.Cells(identifiers[i]), ElementsAre(completed[i])) << identifiers[i];
      EXPECT_EQ(Scenario::Outputs().contains(files[i]), supplied[i] == 0) << files[i];
    }
  }
}

TEST(CellSizes, WeightTheMeansButNotTheSharesOfTheZones) {
  Scenario scenario({{1, 2}});
  scenario.AddStandardGrid("RelCellArea", {{1, 3}});
  scenario.AddStandardGrid("a", {{10, 50}}, "statfile=a.st statcode=2001");
  SetupRun run(scenario);
  run.Step({2001, 1, 1, 24});
  run.module().FlushGridStatistics();
  EXPECT_THAT(TableRows("out/a.st").at(0).values, ElementsAre(10, 50, 40));
  EXPECT_EQ(run.module().zones()[1].share, 0.5);
}

TEST(Coordinates, AddUpTheCellSizesFromTheSouthWest) {
  Scenario scenario({{1, 1, 1}, {1, kNo, 1}},
                    {.xllcorner = 1000, .yllcorner = 5000, .cellsize = 100});
  scenario.AddStandardGrid("CellSizeX", {{10, 20, 30}, {40, 50, 60}});
  scenario.AddStandardGrid("CellSizeY", {{1, 2, 3}, {4, 5, 6}});
  SetupRun run(scenario);
  EXPECT_THAT(run.Cells("CoordX"), ElementsAre(1000, 1010, 1030, 1000, 1140));
  EXPECT_THAT(run.Cells("CoordY"), ElementsAre(5100, 5100, 5006, 5000, 5000));
}

}  // namespace
}  // namespace brumo
