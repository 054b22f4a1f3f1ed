// What damaged inputs have brought to light, and what happens when the machine gives out.
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "support/evapotranspiration_model.h"
#include "support/routing_model.h"
#include "support/snow_model.h"

namespace brumo {
namespace {

using ::testing::ContainsRegex;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

/// Runs the scenario after the shell command `limit`. The console goes through a pipe, which no
/// limit on the size of files touches.
ProgramResult RunWithLimit(const Scenario& scenario, const std::string& limit) {
  // Write has to come first: the program started below reads the control file and the inputs from
  // disk.
  scenario.Write();
  // The limit holds only inside the parentheses, where exec puts the program in place of the
  // subshell. The echo that records the exit code and the cat that collects the console run
  // outside, so a limit on file size or memory cannot spoil the two files that the test reads
  // back.
  const std::string command =
      Concat("{ (", limit, "; exec '", BrumorunPath(), "' -diaglevel:WARNING ",
             Scenario::kControlFile, "); echo $? >code.txt; } 2>&1 | cat >console.txt");
  // The status of a pipeline is that of its last command, here cat. It is therefore 0 even when
  // the program fails, and the program's own code has to come from code.txt.
  EXPECT_EQ(std::system(command.c_str()), 0);
  return {std::stoi(FileText("code.txt")), FileText("console.txt")};
}

// The same gap on the second day passes while nothing stores the precipitation, and ends the run
// with code 25 once a soil model takes it up.
TEST(WeatherGaps, EndTheRunOnlyIfTheyReachAStorage) {
  Scenario scenario({{1, 1}});
  scenario.AddMeteo("precipitation", {4, kNo, 1});
  EXPECT_TRUE(Succeeded(scenario.Run()));

  SwitchOnSoilModel(scenario, {{1, 1}}, SoilSection::PassThrough());
  EXPECT_TRUE(FailedWith(scenario.Run(), 25, "precipitation has a gap on 2.1.2001"));

  // Given through a station with these limits, the same series no longer has a gap when it reaches
  // the soil: the second day counts as 0, which the runoff of 4, 0 and 1 mm shows.
  scenario.AddStationMeteo("precipitation", {{.series = {4, kNo, 1}}}, {.limits = "0\n0\n99\n99"});
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(TableColumn("out/qg.txt", 0), SeriesNear({4, 0, 1}));

  SwitchOnEvapotranspiration(scenario);
  AddFairWeather(scenario);
  scenario.AddStandardGrid("temperature", {{5, kNo}});
  EXPECT_TRUE(FailedWith(scenario.Run(), 25, "it is -9999 at row 1, column 2"));
  // Marks where a temperature starts to count as missing: the message names column 2 with -99.5,
  // so the -99 in column 1 has passed.
  scenario.AddStandardGrid("temperature", {{-99, -99.5}});
  EXPECT_TRUE(FailedWith(scenario.Run(), 25, "it is -99.5 at row 1, column 2"));

  scenario.AddStandardGrid("temperature", 5);
  // A gap in the sunshine is only reported. It lasts for two days, and the checks below want it
  // named on the first of them and not again on the next.
  scenario.AddMeteo("sunshine_duration", {0.5, kNo, kNo});
  const ProgramResult result = scenario.Run();
  EXPECT_TRUE(Succeeded(result));
  EXPECT_THAT(result.console, HasSubstr("sunshine_duration has a gap on 2.1.2001"));
  EXPECT_THAT(result.console, Not(HasSubstr("has a gap on 3.1.2001")));
}

TEST(WeatherGaps, AreFoundInTheirFirstCellOnAnyNumberOfThreads) {
  // One row of cells 100 m apart, in several blocks. A station reaches 250 cells to either side,
  // so that the stations leave out cell 1004, in the fourth block, and the last cell.
  constexpr int kCellCount = 2050;
  const Rows row = {std::vector<double>(kCellCount, 1)};
  Scenario scenario(row, {.cellsize = 100});
  std::vector<TestStation> stations;
  // The reach of 25050 m is 250.5 cells, half a cell more than needed, so no cell lies right on
  // the limit. Counted from 0, station 752 serves cells 502 to 1002 and station 1254 serves 1004
  // to 1504. That leaves out cell 1003, which is column 1004 in the message. Station 1798 ends at
  // 2048, one short of the last cell.
  for (const int cell : {0, 251, 752, 1254, 1755, 1798}) {
    stations.push_back({cell * 100.0, 0, 300, {1, 2, 3}});
  }
  scenario.AddStationMeteo("precipitation", stations,
                           {.parameters = "800 800 10 0 0", .max_distance = 25050});
  SwitchOnSoilModel(scenario, row, SoilSection::PassThrough());
  // With two gaps in different blocks, a later one may be found first when threads share the row.
  // The message must name column 1004 all the same, and not column 2050.
  for (const int threads : {1, 8}) {
    EXPECT_TRUE(FailedWith(scenario.Run(threads), 25, "at row 1, column 1004;")) << threads;
  }
}

// The inputs are finite and the overflow arises on the way to a file. The largest double is about
// 1.8e308, so 1e308 fits but two of them added do not. In 4-byte grids, of at most about 3.4e38,
// -1.36e40 is too large by itself, while 2e38 fits as a value and the two cells together, 4e38, do
// not.
TEST(NotFinite, NoOutputTakesIt) {
  const auto add_huge_grid = [](Scenario& scenario, double value, const std::string& keys) {
    scenario.AddMeteo("unused", 0);
    scenario.AddStandardGrid("huge", value, keys);
  };
  const std::pair<std::function<void(Scenario&)>, std::string> kCases[] = {
      {[&](Scenario& s) { add_huge_grid(s, 1e308, "writecode = 10"); },
       "out/huge.sum: the value inf at row 1, column 1"},
      {[&](Scenario& s) { add_huge_grid(s, 1e308, "statfile = huge.txt statcode = 2001"); },
       "out/huge.txt: a value of \"2001"},
      {[&](Scenario& s) {
         s.SetSection("output_interval", "24\n0\n0\n0");  // 4-byte grids
         add_huge_grid(s, -1.36e40, "writecode = 3");
       },
       "huge.asc: the value -1.36e+40 at row 1, column 1 is too large for the file's 4-byte "
       "values, of at most 3.40282e+38 in size"},
      {[&](Scenario& s) {
         s.SetSection("output_interval", "24\n0\n0\n0");
         add_huge_grid(s, 2e38, "writecode = 3");
       },
       "huge.asc: the sum or spread of its cells is too large for the file's 4-byte values"},
      {[](Scenario& s) {
         s.AddMeteo("precipitation", 1);
         SwitchOnSoilModel(s, {{1, 1}}, {.k_ELS_QD = 1e308});
       },
       "out/state.txt: a value of the state"},
  };
  // Each case gets a scenario of its own, since the sections and grids that one case sets would
  // otherwise stay for the next.
  for (const auto& [prepare, message] : kCases) {
    Scenario scenario({{1, 1}});
    prepare(scenario);
    EXPECT_TRUE(FailedWith(scenario.Run(), 103, "cannot write " + message)) << message;
  }
}

TEST(DamagedControlFile, AVariableGridWithoutItsReadCodeIsRefused) {
  Scenario scenario;
  scenario.SetSection("variable_grids", "1\na_file_with_a_long_name.asc storage 0 1\n3\nnone");
  EXPECT_TRUE(FailedWith(scenario.Run(), 17, "Readgrid for a variable grid"));
}

TEST(DamagedControlFile, ATimeIntervalBeyondItsLimitsIsRefused) {
  // One value lies just below the lower limit of 0.01 minutes and one just above the upper limit
  // of 527040, which is 366 days of 1440 minutes.
  for (const char* minutes : {"0", "0.009", "527041"}) {
    Scenario scenario;
    scenario.SetSection("radiation_correction", RadiationSection().Text(minutes));
    EXPECT_TRUE(FailedWith(scenario.Run(), 63, "expected 0.01 to 527040")) << minutes;
  }
}

TEST(DamagedControlFile, AFaultFoundWhileThreadsShareTheSetUpEndsTheRun) {
  // Enough cells for threads, which share the loops of the set-up once the zone grid is read.
  const Rows row = {std::vector<double>(2050, 1)};
  Scenario scenario(row);
  scenario.SetSection("radiation_correction", RadiationSection().Text("0"));
  // One thread and eight must end alike, with the code and message of the fault itself, although
  // it turns up inside work that the threads share.
  for (const int threads : {1, 8}) {
    EXPECT_TRUE(FailedWith(scenario.Run(threads), 63, "expected 0.01 to 527040")) << threads;
  }
}

TEST(DamagedControlFile, AMessageQuotesALongLineOnlyAroundItsUndefinedSymbol) {
  Scenario scenario;
  scenario.AppendToSection("zone_grid", std::string(1 << 20, 'w') + " $undefined");
  // The line, indented by one blank, has 2^20 + 2 bytes before the symbol, of which the last
  // 1024 - 11 show before its 11.
  EXPECT_TRUE(
      FailedWith(scenario.Run(), 17,
                 ":\n[1047565 bytes before] " + std::string(1012, 'w') + " $undefined\n\n\n---"));
  // The line alone is over a megabyte, so this bound fails as soon as any message in the
  // diagnostics quotes it whole.
  EXPECT_LT(std::filesystem::file_size(DiagStream::kDefaultFileName), 4096);
}

TEST(DamagedControlFile, NoMessageGrowsWithTheNameThatItQuotes) {
  Scenario scenario;
  // The name has 5 MiB. The console must still show its first 1000 characters, so that the user
  // can recognise it, and the diagnostics must say how many bytes were left out.
  const std::string name = "grid_" + std::string(5 << 20, 'g');
  scenario.SetSection("zone_grid", name);
  const ProgramResult result = scenario.Run();
  EXPECT_TRUE(FailedWith(result, 21, "error opening " + name.substr(0, 1000)));
  const std::string diagnostics = FileText(DiagStream::kDefaultFileName);
  EXPECT_THAT(diagnostics, ContainsRegex("level=\"0\" description= \"error opening grid_g+ \\["
                                         "[0-9]+ more bytes\\]\"/>"));
  EXPECT_LT(diagnostics.size(), 16 * 1024);
  EXPECT_LT(result.console.size(), 16 * 1024);
}

TEST(DamagedControlFile, AFaultySoilBlockIsQuotedOnlyInPart) {
  const std::string block = "{ method = MultipleHorizons; note = " + std::string(1 << 20, 'w') +
                            "; layers = 1; thickness = 0.2; ksat = 1e-5; theta_sat = 0.4;"
                            " theta_res = 0.05; alpha = 3; Par_n = 1.5;"
                            " GrainSizeDist = 0.5 0.3 0.1 0 0 0 0; }";
  Scenario scenario;
  scenario.AddStandardGrid("soil_types", 1);
  scenario.SetSection("soil_table", "1\n1 loam " + block);
  // The sum of the grain sizes is 0.9, and both messages show the first 1024 bytes of the block,
  // which ends with its line break.
  const std::string quoted =
      Concat(block.substr(0, 1024), " [", block.size() + 1 - 1024, " more bytes]");
  const ProgramResult result = scenario.Run();
  EXPECT_TRUE(FailedWith(result, 29, "must be 1.0\n soil type: 1\n" + quoted));
  EXPECT_TRUE(FailedWith(result, 29, "Soil table code 1: some values couldn't be read\n" + quoted));
  // Two quotations of 1024 bytes each fit well within this bound, but a block quoted whole, of
  // over a megabyte, would not.
  EXPECT_LT(std::filesystem::file_size(DiagStream::kDefaultFileName), 8192);
}

TEST(DamagedControlFile, ManySymbolsOfOneValueAreNotedInBoundedSpace) {
  Scenario scenario;
  std::string symbols;
  for (int i = 0; i < 2000; ++i) symbols += Concat("$set $v", i, " = same/file.txt\n");
  scenario.AppendToSection("zone_grid", symbols);
  const ProgramResult result = scenario.Run();
  ASSERT_TRUE(Succeeded(result));
  // 2000 symbols make 1,999,000 pairs, of which the first 100 are shown.
  EXPECT_THAT(result.console, HasSubstr("symbol $v0 is the same as symbol $v1,"));
  // 2000 · 1999 / 2 = 1,999,000 pairs, less the 100 shown, leaves 1,998,900. With a line for each
  // pair, the output would grow with the square of the number of symbols.
  EXPECT_THAT(result.console, HasSubstr("1998900 more pairs of symbols have the same content"));
  EXPECT_LT(std::filesystem::file_size(DiagStream::kDefaultFileName), 64 * 1024);
}

// Three faults show the order of the steps. The copy cannot be completed on a full disk (11). Then
// a directory takes its name, and the failure to open it (28) comes before the undefined symbol
// that is already in the control file. Only when the name is free again does the symbol itself end
// the run (17).
TEST(DamagedControlFile, TheCompiledCopyIsMadeBeforeItsLinesAreChecked) {
  Scenario scenario;
  PutOnFullDisk(std::string(Scenario::kControlFile) + "_0.$$$");
  EXPECT_TRUE(FailedWith(scenario.Run(), 11, "error closing run.ctl_0.$$$"));

  scenario.AppendToSection("zone_grid", "$undefined # a note");
  // The name is still on the full disk from the first run and must be freed before a directory can
  // take it.
  std::filesystem::remove("run.ctl_0.$$$");
  std::filesystem::create_directory("run.ctl_0.$$$");
  EXPECT_TRUE(FailedWith(scenario.Run(), 28, "error opening run.ctl_0.$$$"));
  std::filesystem::remove("run.ctl_0.$$$");
  // In place of the blank before the note, the line ends.
  EXPECT_TRUE(FailedWith(scenario.Run(), 17, ":\n $undefined\n\n\n---"));
  // A run refused for its control file leaves no copy behind.
  EXPECT_FALSE(std::filesystem::exists("run.ctl_0.$$$"));
}

/// A river that writes every kind of file.
class FullDisk : public ::testing::Test {
 protected:
  // The settings are chosen for the files they bring about, which the tests below name: writecode
  // 10 gives flow_times.sum, glacier method 11 the firn.stk, the branch AL 1 taken.txt, the
  // reservoir SP 1 dam.txt, and the special output points.txt. A setting removed here takes its
  // file out of the reach of these tests.
  FullDisk() {
    river_.SetRain({{1}, {2}, {3}});
    river_.AddMeteo("temperature", 5);
    SwitchOnSnowModel(river_, {{1, 2, 3}});
    SwitchOnGlaciers(river_, {{1, kNo, kNo}}, {.method = 11});
    river_.AddStandardGrid("flow_times", 1, "writecode = 10");
    river_.AddStandardGrid("patchy", {{1, kNo, 1}}, "fillcode = 1");
    river_.SetRouting({"TG 2 (AE=72, factor=1) OL 1 (" + ChannelValues() +
                           ")\nAL 1 (modus = extern taken.txt 0 1 1 mm)\n"
                           "SP 1 (file = dam.txt V0 = 0, C0 = 0 0 0 0 0 0 0 0 0)\n",
                       1, "100 101 1 200"});
    river_.SetSection("abstraction_rule_reservoir_1", "1\n1e12 0\n\n\n\n");
    river_.SetSection("special_output",
                      "1\n60\nnumfiles = 1;\nfile {\nheader = a;\nfilename = points.txt;\nentity { "
                      "ID = temperature; Symbol = T; Xcoords = 1; Ycoords = 1; }\n}");
  }

  RiverScenario river_;
};

TEST_F(FullDisk, UnderAnyResultFailsTheRun) {
  // The run must succeed on a sound disk first, or the failures in the loop would prove nothing
  // about the full one.
  ASSERT_TRUE(Succeeded(river_.Run()));
  for (const std::string path :
       {"run.ctl_0.$$$", "modell.log", "modell_0.log", "out/zones.$cx", "out/sd.grd",
        "out/flow_times.sum", "out/firn.stk", "out/qg.txt", "out/discharge.txt", "out/taken.txt",
        "out/dam.txt", "out/points.txt"}) {
    PutOnFullDisk(path);
    const ProgramResult result = river_.Run();
    // The codes differ from file to file, so only failure is asked for here, together with the
    // path on the console and diagnostics that are properly closed.
    EXPECT_GT(result.exit_code, 0) << path;
    EXPECT_THAT(result.console, HasSubstr(path)) << path;
    EXPECT_THAT(FileText("Brumo_Diag.xml"), EndsWith("</Diag>\n")) << path;
    // Frees the path, so that the next run meets only its own full file.
    std::filesystem::remove(path);
  }
}

TEST_F(FullDisk, UnderTheDiagnosticsLeavesTheRunAlone) {
  PutOnFullDisk("Brumo_Diag.xml");
  EXPECT_TRUE(Succeeded(river_.Run()));
  // One value for each of the four time steps: the run has gone to its end.
  EXPECT_EQ(river_.Discharge(1).size(), 4u);
}

// Unlike the files listed in the first test, a stage table that cannot be written does not fail
// the run, but a message of level 0 to 2 must name it.
TEST_F(FullDisk, UnderAStageTableIsOnlyReported) {
  PutOnFullDisk("wq_table.001");
  EXPECT_TRUE(Succeeded(river_.Run()));
  EXPECT_THAT(FileText("Brumo_Diag.xml"), ContainsRegex("level=\"[012]\"[^\n]*wq_table.001"));
}

TEST_F(FullDisk, InTheMiddleOfATableFailsTheRun) {
  // A month of hourly steps makes the tables outgrow the limit, so that the write fails part of
  // the way through and not at the opening.
  river_.SetPeriod({2001, 1, 1, 1}, {2001, 1, 31, 24});
  // A file that passes the limit brings the signal XFSZ, which would kill the process. An ignored
  // signal stays ignored across exec, so the program gets a failed write instead and can report
  // it.
  const ProgramResult result = RunWithLimit(river_, "trap '' XFSZ; ulimit -f 32");  // 16 kB
  EXPECT_TRUE(FailedWith(result, 18, "write error out/"));
}

TEST_F(FullDisk, UnderTheStateEndsTheRunWithACodeAndLeavesTheOldOne) {
  // Holds for both ways of failing below: the run ends with code 18, its tables are complete, and
  // no temporary file is left in the output directory.
  const auto expect_all_but_the_state = [&](const ProgramResult& result) {
    EXPECT_TRUE(FailedWith(result, 18, "couldn´t open file \"out/state.txt\""));
    EXPECT_THAT(result.console, HasSubstr("\nProgram aborted with exit code 18\n"));
    EXPECT_EQ(river_.Discharge(2).size(), 4u);
    EXPECT_THAT(FilesIn("out"), Not(::testing::Contains(EndsWith(".new"))));
    EXPECT_THAT(FilesIn("out"), Not(::testing::Contains(::testing::StartsWith(".brumo-"))));
    // Found by a forecasting system that reads only the errors.
    EXPECT_THAT(FileText("Brumo_Diag.xml"),
                ContainsRegex("level=\"1\"[^\n]*the state of this run is not kept, since "
                              "out/state.txt cannot be written"));
    // Its end-of-run grids are of the state too, so they are not put in place either.
    EXPECT_FALSE(std::filesystem::exists("out/sd.grd"));
  };
  // A step of 9000 sub-intervals makes the routing's section longer than the 16 kB allowed.
  river_.SetRouting({"TG 2 (AE=72, factor=1) OL 1 (" + ChannelValues() + ")", 1, "100 101 1 9000"});
  PutFile("out/state.txt", "the old state");
  // The new state breaks off at the size limit, and the old one must still be there unchanged,
  // byte for byte.
  expect_all_but_the_state(RunWithLimit(river_, "trap '' XFSZ; ulimit -f 32"));
  EXPECT_EQ(FileText("out/state.txt"), "the old state");

  // The file has to go before a directory can take its name. The entry inside keeps that directory
  // from being empty, so neither a rename nor a simple removal can replace it. This time the state
  // itself can be written, but not put in its place.
  std::filesystem::remove("out/state.txt");
  std::filesystem::create_directories("out/state.txt/old");
  expect_all_but_the_state(river_.Run());
  EXPECT_TRUE(std::filesystem::is_directory("out/state.txt/old"));
}

TEST_F(FullDisk, UnderTheStateStopsTheControlFilesThatFollow) {
  // The next one would start from the old state; here it would write its own and end with 0.
  river_.Write();
  std::string next = FileText(Scenario::kControlFile);
  // The 11 characters are the name state.txt with its two line breaks. If the control file no
  // longer held this line, find would give npos and replace would throw, so the test cannot go on
  // with two equal control files.
  next.replace(next.find("\nstate.txt\n"), 11, "\nnext.txt\n");
  PutFile("next.ctl", next);
  std::filesystem::create_directories("out/state.txt");
  const ProgramResult result = RunBrumo({Scenario::kControlFile, "next.ctl"});
  EXPECT_TRUE(FailedWith(result, 18, "couldn´t open file \"out/state.txt\""));
  EXPECT_THAT(result.console, Not(HasSubstr("next.ctl")));
  // The second run would have written its state here, so the absence of the file shows that it was
  // never carried out.
  EXPECT_FALSE(std::filesystem::exists("out/next.txt"));
}

TEST(LackOfMemory, EndsTheRunInGoodOrder) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer cannot start within a limit on the address space";
#endif
  Scenario scenario;
  // The zone grid must exist by now, as resize_file does not create one, and Write, called later
  // in RunWithLimit, must leave it alone. The limit of 500000 kB is about half the size the file
  // is given here.
  std::filesystem::resize_file("zones.asc", 1'000'000'000);  // sparse: it takes no room
  EXPECT_TRUE(FailedWith(RunWithLimit(scenario, "ulimit -v 500000"), 81,
                         "memory allocation error in ModellApplication"));
  EXPECT_THAT(FileText("Brumo_Diag.xml"), EndsWith("</Diag>\n"));
}

TEST(LackOfMemory, RefusesFirnLayersWithTheBytesTheyNeed) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer cannot start within a limit on the address space";
#endif
  // 10⁷ layers and their sum of one cell each are far beyond 500 MB of address space.
  const Rows one_cell = {{1}};
  Scenario scenario(one_cell);
  SwitchOnSnowModel(scenario, one_cell);
  SwitchOnGlaciers(scenario, one_cell, {.method = 11, .firn = "10000000 3000 1"});
  scenario.AddMeteo("temperature", 3);
  scenario.AddMeteo("precipitation", 0);
  // The refusal gives the count, 10000000 + 1 = 10000001, and so points to the setting to change,
  // where the test above gets a general allocation error.
  EXPECT_TRUE(FailedWith(RunWithLimit(scenario, "ulimit -v 500000"), 81,
                         "firn_levels 10000000 and the sum give 10000001 layers of 1 cells"));
}

TEST(LackOfMemory, TheChannelsCountWhatTheProcessHoldsAlready) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer cannot start within a limit on the address space";
#endif
  // A channel of 6e10 m, with its two copies for the filling, needs some 330 MB, a little less than
  // the limit of 340,000,000 bytes, but the libraries, threads and grids of the program take part.
  RiverScenario river(1);
  river.SetRouting({"TG 2 (AE=72, factor=1)\nOL 1 (" + ChannelValues(6e10) + ")\n"});
  // The shell counts in units of 1024 bytes: 332031 · 1024 = 339,999,744, just under 340,000,000.
  const ProgramResult result = RunWithLimit(river, "ulimit -v 332031");
  EXPECT_EQ(result.exit_code, 81);
  // The matches point into the console text, so it has to stay in a named result for as long as
  // they are used.
  std::smatch figures;
  ASSERT_TRUE(std::regex_search(
      result.console, figures,
      std::regex("the channels need ([0-9]+) MB for their storage elements, and ([0-9]+) MB can "
                 "still be held; the largest, OL 1 in TG 2")))
      << result.console;
  // The two bounds belong together. The channels alone would stay below the limit, yet they need
  // more than can still be held, so the refusal must come from the memory already in use.
  EXPECT_LT(std::stoi(figures[1]), 340);
  EXPECT_LT(std::stoi(figures[2]), std::stoi(figures[1]));
}

}  // namespace
}  // namespace brumo
