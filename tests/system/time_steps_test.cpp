// The rows of the meteorological files drive the run.
#include "support/scenario.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kEarlyEnd = "end-of-run grids were not written";

class TimeSteps : public ::testing::Test {
 protected:
  /// An input whose file holds `rows`, with daily statistics and a grid at the end of the run.
  void AddInput(const std::string& name, const std::string& rows) {
    // The rows go in unchanged below the station header, so a test can hand the reader damaged,
    // missing or misplaced lines.
    PutFile(name + ".rows", StationFileText({{0, 0, 0}}, {}) + rows);
    scenario_.AddStationMeteo(name, {},
                              {.files = name + ".rows", .write_code = 3, .statistics_code = 2001});
  }

  Scenario scenario_;
};

TEST_F(TimeSteps, RunFromTheStartDateToTheEndDate) {
  // The first and last rows lie outside the period and hold no usable value: a word on 31
  // December, nothing on 4 January. The run must pass over both, which leaves 1, 2, 3 in the table
  // and the 3 of the last day in the grid.
  AddInput("rain",
           "2000 12 31 24 damaged\n2001 1 1 24 1\n2001 1 2 24 2\n2001 1 3 24 3\n2001 1 4 24\n");
  scenario_.AddMeteo("temperature", {5, 6});
  const ProgramResult result = scenario_.Run();
  ASSERT_TRUE(Succeeded(result));
  EXPECT_THAT(TableColumn("out/rain.txt", 0), ElementsAre(1, 2, 3));
  EXPECT_THAT(GridValues("out/rain.asc"), ElementsAre(3));
  EXPECT_THAT(result.console, HasSubstr("         temperature 2.1.2001 24. h \n"));
  EXPECT_THAT(result.console, Not(HasSubstr(kEarlyEnd)));
}

TEST_F(TimeSteps, InputsThatEndTogetherEndTheRunWithAWarning) {
  // Rain ends at the row of zeros, so the sound row for 3 January below it must not count. Wind
  // ends at its blank line, and the word after its second value does no harm.
  AddInput("rain", "2001 1 1 24 1\n2001 1 2 24 2\n0 0 0 0\n2001 1 3 24 3\n");
  AddInput("wind", "2001 1 1 24 1\n2001 1 2 24 2 checked\n\nend of the data\n");
  ASSERT_TRUE(Succeeded(scenario_.Run()));
  EXPECT_THAT(TableColumn("out/wind.txt", 0), ElementsAre(1, 2));
  EXPECT_THAT(FileText("Brumo_Diag.xml"),
              ::testing::ContainsRegex(Concat("level=\"2\"[^>]*2.1.2001 24. h[^>]*", kEarlyEnd)));
  EXPECT_FALSE(std::filesystem::exists("out/rain.asc"));
}

TEST_F(TimeSteps, AnInputThatEndsAloneOrSkipsADateFailsTheRun) {
  const std::string whole = "2001 1 1 24 1\n2001 1 2 24 2\n2001 1 3 24 3\n";
  // After its first day the short file ends, has a row of zeros, or jumps from 1 to 3 January.
  for (const char* rest : {"", "0 0 0 0\n", "2001 1 3 24 3\n"}) {
    for (const bool first_is_short : {true, false}) {
      AddInput("rain", first_is_short ? Concat("2001 1 1 24 1\n", rest) : whole);
      AddInput("wind", first_is_short ? whole : Concat("2001 1 1 24 1\n", rest));
      // The message names wind, the input added second, even when rain is the short one.
      EXPECT_TRUE(FailedWith(scenario_.Run(), 52, "error in date columns of wind")) << rest;
    }
  }
}

}  // namespace
}  // namespace brumo
