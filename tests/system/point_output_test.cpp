#include "support/scenario.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(PointOutput, SamplesInputAndDerivedGridsIntoTheOutputDirectory) {
  Scenario scenario({{1, 1}});
  scenario.SetElevation({{410, 420}});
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
