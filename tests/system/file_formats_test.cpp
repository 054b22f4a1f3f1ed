// Grid files as a run reads and writes them.
#include <cmath>
#include <cstring>

#include "support/scenario.h"

namespace brumo {
namespace {

using ::testing::DoubleEq;
using ::testing::ElementsAre;
using ::testing::Pointwise;

/// The count, minimum, maximum, sum, mean and spread in the header of a grid of doubles.
std::vector<double> HeaderStatistics(const std::string& path) {
  const std::string bytes = FileText(path);
  std::vector<double> statistics(6);
  std::memcpy(statistics.data(), bytes.data() + 6 * sizeof(double), 6 * sizeof(double));
  return statistics;
}

TEST(FileFormats, AGridValueThatIsNotFiniteIsRefusedInTheCatchmentOnly) {
  for (const double odd : {NAN, INFINITY, -INFINITY}) {
    Scenario scenario({{1, kNo}});
    scenario.AddMeteo("unused", 0);
    scenario.AddStandardGrid("depth", {{2, odd}}, "writecode = 3 outname = depth.grd");
    ASSERT_TRUE(Succeeded(scenario.Run())) << odd;
    EXPECT_THAT(GridValues("out/depth.grd"), ElementsAre(2, kNo));

    scenario.AddStandardGrid("depth", {{odd, 2}}, "writecode = 3 outname = depth.grd");
    EXPECT_TRUE(FailedWith(scenario.Run(), 22,
                           "error reading depth.asc: the value in row 1, col 1 is not a finite "
                           "number"))
        << odd;
  }
}

// A cell outside the catchment but between two of its cells has no relative area. It counts
// with the weight 1, so that the figures stay those of the values.
TEST(FileFormats, BinaryHeaderStatisticsWeighACellBetweenCatchmentCellsBy1) {
  Scenario scenario({{1, kNo, 1}});
  scenario.WriteExactGrids();
  scenario.AddMeteo("unused", 0);
  scenario.AddStandardGrid("RelCellArea", {{3, kNo, 1}});
  scenario.AddStandardGrid("depth", {{2, 5, 4}}, "writecode = 3 outname = depth.grd");
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(GridValues("out/depth.grd"), ElementsAre(2, 5, 4));
  // Weights 3, 1 and 1: the sum is 2·3 + 5 + 4, the squares add up to 4·3 + 25 + 16 = 53, and
  // the variance is (53 − 15²/5) / (5 − 1) = 2.
  EXPECT_THAT(HeaderStatistics("out/depth.grd"),
              Pointwise(DoubleEq(), {5.0, 2.0, 5.0, 15.0, 3.0, std::sqrt(2.0)}));
}

}  // namespace
}  // namespace brumo
