#include "support/scenario.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

TEST(Setup, AModelWithEverythingOffWritesItsDerivedGrids) {
  const Scenario scenario({{1, kNo, 2}, {kNo, 2, 2}},
                          {.xllcorner = 1000, .yllcorner = 5000, .cellsize = 100});
  const ProgramResult result = scenario.Run();
  ASSERT_TRUE(Succeeded(result));

  EXPECT_THAT(FilesIn("out"), ElementsAre("zones.$csx", "zones.$csy", "zones.$cx", "zones.$cy",
                                          "zones.$rca", "zones.$w1"));
  EXPECT_THAT(GridValues("out/zones.$csy"), ElementsAre(100, kNo, 100, kNo, 100, 100));
  EXPECT_THAT(GridValues("out/zones.$rca"), ElementsAre(1, kNo, 1, kNo, 1, 1));
  EXPECT_THAT(GridValues("out/zones.$cx"), ElementsAre(1000, kNo, 1200, kNo, 1100, 1200));
  EXPECT_THAT(GridValues("out/zones.$cy"), ElementsAre(5100, kNo, 5100, kNo, 5000, 5000));
  EXPECT_THAT(GridValues("out/zones.$w1"), ElementsAre(1, kNo, 1, 0, 1, 1));
  EXPECT_THAT(FilesIn("."), IsSupersetOf({"run.ctl_0.$$$"}));
  EXPECT_THAT(result.console, HasSubstr("ice-grid not found in memory (at position 8)"));
}

}  // namespace
}  // namespace brumo
