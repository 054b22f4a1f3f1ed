/*
 * Checks how finely the table divides a lake's depth and that level and volume convert into each
 * other.
 */
#include "routing/water_works/level_volume_table.h"

#include <gtest/gtest.h>

namespace brumo {
namespace {

TEST(LevelVolumeTable, GetsCoarserWithDepth) {
  // The counts fit steps of 1 cm for 4 m, 2 cm for the next 10 m and 5 cm below: 20 m give 400 +
  // 500 + 120, plus one for the end.
  const std::pair<double, std::size_t> kCases[] = {
      {0.004, 2}, {2.5, 251}, {6, 400 + 100 + 1}, {20, 400 + 500 + 120 + 1}};
  for (const auto& [depth, entries] : kCases) {
    EXPECT_EQ(LevelVolumeTable({500 - depth}, 500, 1).entries().size(), entries) << depth;
  }
}

TEST(LevelVolumeTable, ConvertsBothWaysAndBeyondTheTop) {
  const LevelVolumeTable table({498, 480, 495}, 500, 100);
  const std::pair<double, double> kCases[] = {{480, 0},    {480.02, 2}, {490.333, 1033.3},
                                              {496, 1700}, {500, 2700}, {501, 3000}};
  for (const auto& [level, volume] : kCases) {
    EXPECT_NEAR(table.VolumeFromLevel(level), volume, 1e-7);
    EXPECT_NEAR(table.LevelFromVolume(volume), level, 1e-9);
  }
}

}  // namespace
}  // namespace brumo
