/*
 * Runs the whole program on small scenarios and reads back the point table it writes, or its
 * console output. Each test fills a Scenario first and then calls Run(), which works on what has
 * been set by then. In the table, every coordinate pair of every entity becomes one value column,
 * in the order listed.
 */
#include "support/scenario.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(PointOutput, SamplesInputAndDerivedGridsIntoTheOutputDirectory) {
  Scenario scenario({{1, 1}});
  scenario.SetElevation({{410, 420}});
  // CoordX gives 100 for the point at x = 150: the west edge of its cell, not the centre.
  scenario.SetSection("special_output", R"(1
$time
numfiles = 1;
gauges {
  header = ground; filename = points.txt;
  entity { ID = [elevation_model]; Symbol = z; Xcoords = 50, 150; Ycoords = 50, 50; }
  entity { ID = CoordX; Symbol = x; Xcoords = 150; Ycoords = 50; }
})");
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(TableRows("out/points.txt").at(0).values, ElementsAre(410, 420, 100));
}

TEST(PointOutput, FollowsAnInputAndAPeriodicGridFromStepToStep) {
  Scenario scenario;
  // 2004 is a leap year, so these are four daily steps, and the grid dated 1 March falls on the
  // third.
  scenario.SetPeriod({2004, 2, 28, 24}, {2004, 3, 2, 24});
  scenario.AddMeteo("temperature", {1, 2, 3, 4});
  scenario.AddStandardGrid("flood", 0, "periodicity = 2 M 1 persistent = 0 1");
  scenario.PutGrid("flood_2004030124", {{7}});
  scenario.SetSection("special_output", R"(1
$time
numfiles = 1;
series {
  header = steps; filename = points.txt;
  entity { ID = temperature; Symbol = T; Xcoords = 50; Ycoords = 50; }
  entity { ID = flood; Symbol = F; Xcoords = 50; Ycoords = 50; }
})");
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(TableColumn("out/points.txt", 0), ElementsAre(1, 2, 3, 4));
  EXPECT_THAT(TableColumn("out/points.txt", 1), ElementsAre(0, 0, 7, 0));
}

TEST(PointOutput, AMissingSectionIsReportedButTheRunGoesOn) {
  Scenario scenario;
  scenario.RemoveSection("special_output");
  const ProgramResult result = scenario.Run();
  EXPECT_TRUE(Succeeded(result));
  EXPECT_THAT(result.console,
              HasSubstr("error in control file, [special_output]; (EOF)not found!"));
}

}  // namespace
}  // namespace brumo
