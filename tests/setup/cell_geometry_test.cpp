/*
 * Checks the grids that the setup derives from the zone grid: cell widths, heights, relative areas
 * and coordinates. A Scenario holds the supplied grids, a SetupRun carries out the setup, and the
 * tests then look at the cells in memory and at the files written. The two can differ, since a
 * supplied grid stays in use even where a derived one is written.
 */
#include "setup/derived_grid.h"
#include "setup/setup_run.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;

// Whatever follows the last dot of the whole path gives way to the new extension; a name without a
// dot gets one.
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
      // A file is written for a derived grid but not for a supplied one.
      EXPECT_EQ(Scenario::Outputs().contains(files[i]), supplied[i] == 0) << files[i];
    }
  }
}

TEST(CellSizes, AZeroSizeOrADisagreeingAreaEndsTheRun) {
  // The zero lies in row 2, column 3; a width of 0 is refused before a height is looked at.
  const Rows zero_in_the_last = {{50, 50, 50}, {50, 50, 0}};
  const Rows fifties = {{50, 50, 50}, {50, 50, 50}};
  struct Case {
    std::vector<std::pair<std::string, Rows>> supplied;
    std::string message;
  };
  const Case cases[] = {
      {{{"CellSizeX", zero_in_the_last}, {"CellSizeY", zero_in_the_last}},
       "cell size in x direction is zero at row 2, column 3,\nread from file CellSizeX\n"},
      {{{"CellSizeY", zero_in_the_last}},
       "cell size in y direction is zero at row 2, column 3,\nread from file CellSizeY"},
      {{{"CellSizeY", zero_in_the_last}, {"RelCellArea", fifties}},
       "cell size in y direction is zero at row 2, column 3"},
      // 50 · 200 / 100² = 1, which 1.00002 misses by more than 0.00001.
      {{{"CellSizeX", fifties},
        {"CellSizeY", Rows(2, std::vector<double>(3, 200))},
        {"RelCellArea", Rows(2, std::vector<double>(3, 1.00002))}},
       "from RelCellArea) by more than 0.001%%"},
  };
  for (const Case& c : cases) {
    Scenario scenario({{1, 1, 1}, {1, 1, 1}});
    for (const auto& [identifier, rows] : c.supplied) scenario.AddStandardGrid(identifier, rows);
    EXPECT_TRUE(FailedWith(scenario.Run(), 66, c.message)) << c.message;
  }
}

TEST(CellSizes, WeightTheMeansButNotTheSharesOfTheZones) {
  Scenario scenario({{1, 2}});
  scenario.AddStandardGrid("RelCellArea", {{1, 3}});
  scenario.AddStandardGrid("a", {{10, 50}}, "statfile=a.st statcode=2001");
  SetupRun run(scenario);
  run.Step({2001, 1, 1, 24});
  run.module().FlushGridStatistics();
  // The last value is the mean of both zones, weighted by area: (1 · 10 + 3 · 50) / 4 = 40, not
  // 30. The share below counts cells, one of two.
  EXPECT_THAT(TableRows("out/a.st").at(0).values, ElementsAre(10, 50, 40));
  EXPECT_EQ(run.module().zones()[1].share, 0.5);
}

TEST(Coordinates, AddUpTheCellSizesFromTheSouthWest) {
  Scenario scenario({{1, 1, 1}, {1, kNo, 1}},
                    {.xllcorner = 1000, .yllcorner = 5000, .cellsize = 100});
  scenario.AddStandardGrid("CellSizeX", {{10, 20, 30}, {40, 50, 60}});
  scenario.AddStandardGrid("CellSizeY", {{1, 2, 3}, {4, 5, 6}});
  SetupRun run(scenario);
  // Five values for six cells, because the one without a zone is left out. It still takes up the
  // nominal width in its row: the last x is 1000 + 40 + 100.
  EXPECT_THAT(run.Cells("CoordX"), ElementsAre(1000, 1010, 1030, 1000, 1140));
  EXPECT_THAT(run.Cells("CoordY"), ElementsAre(5100, 5100, 5006, 5000, 5000));
}

TEST(Coordinates, AreMadeAndWrittenEvenWhenSupplied) {
  Scenario scenario({{1, 1}}, {.xllcorner = 1000, .yllcorner = 5000, .cellsize = 100});
  scenario.AddVariableGrid("CoordX", 7);
  SetupRun run(scenario);
  // The run goes on with the supplied 7, while the file gets the coordinates derived from the
  // raster.
  EXPECT_THAT(run.Cells("CoordX"), ElementsAre(7, 7));
  EXPECT_THAT(GridValues("out/zones.$cx"), ElementsAre(1000, 1100));
}

}  // namespace
}  // namespace brumo
