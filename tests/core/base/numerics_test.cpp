/*
 * Pins down the results of small numeric helpers, above all for input without a regular answer,
 * such as equal points, zero weights or numbers beyond the range of int.
 */
#include "core/base/numerics.h"

#include <gtest/gtest.h>

namespace brumo {
namespace {

TEST(Numerics, InterpolateAndMix) {
  EXPECT_DOUBLE_EQ(LinearInterpolation(1, 10, 3, 20, 2), 15);
  EXPECT_DOUBLE_EQ(LinearInterpolation(1, 10, 3, 20, 5), 30);  // beyond the points
  // Both points lie at 1, so there is no slope, and the first value comes back.
  EXPECT_DOUBLE_EQ(LinearInterpolation(1, 10, 1, 20, 5), 10);
  EXPECT_DOUBLE_EQ(Product(3, 4), 12);
  EXPECT_DOUBLE_EQ(WeightedMean(10, 20, 1, 3), 17.5);  // (10·1 + 20·3) / 4
  EXPECT_DOUBLE_EQ(WeightedMean(10, 20, 1, -1), 0);
  // The weights count by size: (10·1 + 20·3) / 4.
  EXPECT_DOUBLE_EQ(MixWeighted(10, 20, 1, -3), 17.5);
  EXPECT_DOUBLE_EQ(MixWeighted(10, 20, 0, 0), 0);
  EXPECT_DOUBLE_EQ(ScaledRatio(2, 5, 3), 5);  // 2·5 / (5 − 3)
  EXPECT_DOUBLE_EQ(ScaledRatio(2, 5, 5), 0);
}

TEST(Numerics, WholeNumbersOnlyWhereTheyFit) {
  EXPECT_EQ(Truncate(-2.7), -2);
  EXPECT_EQ(Truncate(1e300), std::numeric_limits<int>::max());
  // NaN takes the lowest int, while too large a number stops at the highest.
  EXPECT_EQ(Truncate(std::nan("")), std::numeric_limits<int>::lowest());
  EXPECT_EQ(WholeNumber(7.0), 7);
  EXPECT_EQ(WholeNumber(7.5), std::nullopt);
  EXPECT_EQ(WholeNumber(1e10), std::nullopt);
}

}  // namespace
}  // namespace brumo
