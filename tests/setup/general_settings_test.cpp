/*
 * Checks how the setup turns the general sections of the control file into RunSettings, including
 * the fallbacks for values out of range and the correction of impossible dates. Each test fills a
 * Scenario, runs the setup and looks at the settings that come out.
 */
#include "setup/setup_run.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::FieldsAre;

TEST(GeneralSettings, AreReadWithTheirLabelsAndKeys) {
  Scenario scenario;
  // The first four lines are read by position, and words after a number are ignored. The lines
  // after them are known by their key, one to a line, so the WriteDoubleGrids behind
  // WriteAsciiGrids has no effect. Neither has the last line, since the blank one ends the
  // section.
  scenario.SetSection("output_interval",
                      "3 hours\n2 warn\n1 unit\n30.5 minutes\nfree text\n"
                      "WriteAsciiGrids = 1 WriteDoubleGrids = 1\nWriteAsciiGrids = 7\n"
                      "  DefaultOutputDirectory=out/ label\nInitialStateDirectory = ./\n"
                      " \t\nWriteDoubleGrids = 1");
  scenario.SetSection("output_list", "3\n1 first\n5\n9");
  scenario.SetSection("coordinates", "47.5 north\n-8 east\n15\n1");
  scenario.SetSection("meteo_data_count", "2 inputs");
  scenario.SetSection("meteo_names", "rain gauges\nwind\nunused");

  // Copies the settings, because the temporary SetupRun is gone after this statement.
  const RunSettings settings = SetupRun(scenario).settings();
  EXPECT_EQ(settings.output_interval, 3);
  EXPECT_TRUE(settings.search_warning);
  EXPECT_EQ(settings.discharge_unit, DischargeUnit::kCubicMetresPerSecond);
  EXPECT_EQ(settings.min_to_int_end, 30.5);
  EXPECT_TRUE(settings.write_ascii_grids);
  EXPECT_FALSE(settings.write_double_grids);
  EXPECT_EQ(settings.output_directory, "out/");
  EXPECT_EQ(settings.input_directory, "./");
  EXPECT_THAT(settings.output_list, ElementsAre(1, 5, 9));
  EXPECT_THAT(settings.position, FieldsAre(47.5, -8, 15, 1));
  // The count of 2 drops the third name, and a name ends at the first blank.
  EXPECT_THAT(settings.meteo_names, ElementsAre("rain", "wind"));
}

TEST(GeneralSettings, ValuesOutOfRangeFallBack) {
  Scenario scenario;
  scenario.SetSection("output_interval", "3\nnone\n2\n-30");
  const RunSettings settings = SetupRun(scenario).settings();
  EXPECT_FALSE(settings.search_warning);
  EXPECT_EQ(settings.discharge_unit, DischargeUnit::kMillimetresPerStep);
  EXPECT_EQ(settings.min_to_int_end, 0);
}

TEST(ModelTime, BothDaysAreCheckedAgainstTheFebruaryOfTheEndYear) {
  struct Case {
    Date start, end, checked_start, checked_end;
  };
  // Years below 1000 are counted from 1900, so 99 becomes 1999 and 999 becomes 2899. Months and
  // days are moved to the nearest that exists; the hour stays, even 99.
  const Case cases[] = {
      {{2003, 2, 29, 0}, {2004, 2, 29, 24}, {2003, 2, 29, 0}, {2004, 2, 29, 24}},
      {{2003, 2, 30, 0}, {2000, 2, 29, 24}, {2003, 2, 29, 0}, {2000, 2, 29, 24}},
      {{2003, 2, 29, 0}, {2005, 2, 29, 24}, {2003, 2, 28, 0}, {2005, 2, 28, 24}},
      // A leap day at the start is not moved for a common year at the end.
      {{2004, 2, 29, 0}, {2005, 2, 29, 24}, {2004, 2, 29, 0}, {2005, 2, 28, 24}},
      {{2000, 2, 30, 0}, {1900, 2, 29, 24}, {2000, 2, 29, 0}, {1900, 2, 28, 24}},
      {{0, 2, 29, 1}, {99, 4, 31, 99}, {1900, 2, 28, 1}, {1999, 4, 30, 99}},
      {{1000, 0, 0, 1}, {999, 13, 40, 1}, {1000, 1, 1, 1}, {2899, 12, 31, 1}},
  };
  Scenario scenario;
  for (const Case& dates : cases) {
    scenario.SetPeriod(dates.start, dates.end);
    const RunSettings settings = SetupRun(scenario).settings();
    EXPECT_EQ(DateText(settings.start), DateText(dates.checked_start));
    EXPECT_EQ(DateText(settings.end), DateText(dates.checked_end));
  }
}

}  // namespace
}  // namespace brumo
