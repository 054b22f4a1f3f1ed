// A forecasting system keeps only the FATAL and ERROR entries of the diagnostics file, and must
// find there why a run failed: the closing lines of a failure do not say.
#include <functional>

#include "support/scenario.h"
#include "support/soil_model.h"

namespace brumo {
namespace {

/// Whether the run ended with `code` and its diagnostics file, kept at ERROR level, holds `cause`.
::testing::AssertionResult FailsNaming(const Scenario& scenario, int code, std::string_view cause) {
  scenario.Write();
  const ProgramResult result = RunBrumo({"-diaglevel:ERROR", Scenario::kControlFile});
  const std::string diagnostics = FileText("Brumo_Diag.xml");
  if (result.exit_code == code % 256 && Contains(diagnostics, XmlDescription(cause))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "exit code " << result.exit_code << ", diagnostics file:\n"
         << diagnostics;
}

constexpr const char* kStationHeader =
    "title\nY M D H 100 200\nY M D H 0 900\nY M D H 0 0\nnames\n";

/// The regions 3 and 8 have three cells each, and a superposition blends two inputs over them.
void AddSuperposition(Scenario& scenario, const std::string& regions, const std::string& weights) {
  scenario.AddStandardGrid("regression_regions", {{3, 3, 3, 8, 8, 8}});
  scenario.SetSection("region_transition_distance", "400");
  scenario.AddMeteo("west", 10);
  scenario.AddMeteo("east", 50);
  scenario.SetSection(
      "RegionalSuperposition",
      Concat(
          "1\n$time\nNumberOfEntities = 1;\nprecipitation {\n  entityinputgrid = west; regions = ",
          regions, "; weights = 1.0 0.25;\n  entityinputgrid = east; regions = 3 8; weights = 0 ",
          weights,
          ";\n  statcode = 0; outputtable = p.txt; outputgrid = p.asc; writecode = 0;\n}"));
}

/// A land use on the cell, and a station file whose second row has the date `row`. The daily
/// parameters of a step are those of the date of the step before.
void AddLanduseAndDate(Scenario& scenario, const std::string& row) {
  scenario.SetPeriod({2001, 1, 1, 24}, {2002, 12, 31, 24});
  scenario.AddStandardGrid("landuse", 1);
  scenario.AddVariableGrid("albedo", 0.2);
  PutFile("dates.dat",
          Concat(kStationHeader, "2001 1 1 24 1 2\n", row, " 24 1 2\n2002 1 1 24 1 2\n"));
  scenario.AddStationMeteo("t", {}, {.files = "dates.dat"});
}

TEST(FailureCauses, AreFatalOrErrorEntriesThatNameTheValueOrTheFile) {
  const struct {
    Rows zones;
    std::function<void(Scenario&)> prepare;
    int code;
    const char* cause;
  } cases[] = {
      {{{1}},
       [](Scenario& s) {
         s.SetSection("output_list", "1\n999");
         s.AddStationMeteo("wet", {{.series = {1}}}, {.statistics_code = 2001});
       },
       1,
       "[output_list] holds the code 999, which no zone of the statistics file out/wet.txt has"},
      {{{1}},
       [](Scenario& s) { s.SetSection("infiltration_model", InfiltrationSection(0.5)); },
       47,
       "[infiltration_model] is on, but [soil_model] is off"},
      {{{1}},
       [](Scenario& s) {
         PutFile("a.dat", Concat(kStationHeader, "2001 1 1 24 1 2\n2001 1 2 24 1 2\n"));
         PutFile("b.dat", Concat(kStationHeader, "2001 1 1 24 1 2\n2001 1 3 24 1 2\n"));
         s.AddStationMeteo("t", {}, {.method = 6, .files = "a.dat\nb.dat"});
       },
       73,
       "t: the station files a.dat and b.dat must have the same rows"},
      {{{1, 1, 1, 1, 1, 1}},
       [](Scenario& s) { AddSuperposition(s, "8 3", "0.75"); },
       134,
       "[RegionalSuperposition] precipitation, input grid west: region on position 1"},
      {{{1, 1, 1, 1, 1, 1}},
       [](Scenario& s) { AddSuperposition(s, "3 8", "0.7498"); },
       135,
       "[RegionalSuperposition] precipitation: the weights of region 8 add up to 0.9998; "
       "expected 1"},
      {{{1}},
       [](Scenario& s) { AddLanduseAndDate(s, "2001 13 9"); },
       150,
       "the date 9.13.2001 24. h falls on day 374 of its year"},
      {{{1}},
       [](Scenario& s) {
         SwitchOnSoilModel(s, {{1}});
         s.AddMeteo("precipitation", 1);
         s.AddStandardGrid("lake_codes", 1);
         s.AddStandardGrid("max_ponding_storage", 1);
         s.SetSection("lake_model", "1\n3\n0.1\n0.01\n0");
       },
       211,
       "the initialization method is 3; expected 1 or 2"},
  };
  for (const auto& [zones, prepare, code, cause] : cases) {
    Scenario scenario(zones);
    prepare(scenario);
    EXPECT_TRUE(FailsNaming(scenario, code, cause)) << cause;
  }
}

}  // namespace
}  // namespace brumo
