/*
 * Checks which read mode a number selects and whether that mode lets sections other than the soil
 * be read.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/files/storage_content_file.h"

namespace brumo {
namespace {

TEST(StorageReadMode, TwoAndFourReadOnlyTheSoilAndUnknownNumbersReadAll) {
  using enum StorageReadMode;
  struct Case {
    int number;
    StorageReadMode mode;
    bool reads_other_sections;
  };
  // 5 and -1 stand for the numbers without a mode of their own; they end up as 3 does. 4 is a
  // second number for the mode of 2.
  for (const Case& expected : std::initializer_list<Case>{{0, kNothing, false},
                                                          {1, kGridsAndSections, true},
                                                          {2, kSoilSectionOnly, false},
                                                          {3, kSections, true},
                                                          {4, kSoilSectionOnly, false},
                                                          {5, kSections, true},
                                                          {-1, kSections, true}}) {
    // The other settings keep their defaults, so the answer rests on the mode.
    const StorageSettings storage = {.read_mode = StorageReadModeOf(expected.number)};
    EXPECT_EQ(storage.read_mode, expected.mode) << expected.number;
    EXPECT_EQ(storage.ReadsOtherSections(), expected.reads_other_sections) << expected.number;
  }
}

}  // namespace
}  // namespace brumo
