// Steering whole runs: the Ctrl-C menu with a real SIGINT, and several control files in one call.
#include <filesystem>
#include <functional>

#include "support/evapotranspiration_model.h"
#include "support/interception_model.h"
#include "support/routing_model.h"
#include "support/snow_model.h"

namespace brumo {
namespace {

using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Key;
using ::testing::Not;
using ::testing::SizeIs;

using Files = std::map<std::string, std::string>;

// Counted apart from kQuestion, because a press in the last step prints this notice but brings no
// menu.
constexpr std::string_view kNotice = "\nCntr-C pressed! please wait...\n\n";
constexpr std::string_view kQuestion = "choose one of the above options: ";
// Seven spaces and the 13 letters of the name fill the 20 columns that ProgressLine also pads to,
// so counting this text counts the steps that have begun.
constexpr std::string_view kProgress = "       precipitation ";  // starts each step

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  // The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
  // twice in "aaa".
  for (auto at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
  return count;
}

/// Empties the output directory.
Files TakeOutputs() {
  // Reads the contents before removing anything. What the next run leaves in the directory is then
  // its own work and can be compared with this copy.
  Files files = Scenario::Outputs();
  for (const auto& [name, bytes] : files) std::filesystem::remove("out/" + name);
  return files;
}

/// Names the files that differ; their bytes would fill the screen.
void ExpectSameFiles(const Files& actual, const Files& expected) {
  // The loop below visits the expected names only, so a surplus file shows up just in this
  // comparison of the sizes.
  EXPECT_EQ(actual.size(), expected.size());
  for (const auto& [name, bytes] : expected) {
    // The test for the name comes first, since at() throws for a name that is missing.
    EXPECT_TRUE(actual.contains(name) && actual.at(name) == bytes) << name;
  }
}

/// A river with every sub-model, every kind of buffered output, and progress lines in each hourly
/// step.
class BusyRiver : public RiverScenario {
 public:
  /// One of each module that buffers rows.
  static constexpr std::array kTables = {
      "out/precipitation.txt", "out/mixed.txt",       "out/etr.txt",    "out/snow.txt",
      "out/glacier.txt",       "out/throughfall.txt", "out/excess.txt", "out/qg.txt",
      "out/discharge.txt",     "out/points.txt",      "out/depth.txt"};

  BusyRiver() {
    SetSection("output_interval", "1\n0\n1\n0\nWriteAsciiGrids = 1\nDefaultOutputDirectory = out/");
    AddStationMeteo("precipitation", {{-1000, 0, 0, {0, 3, 1, 0, 0}}, {9000, 900, 0, {2, 0, 5}}},
                    {.write_code = 3, .statistics_code = 2001});
    // The entity takes the precipitation grid with weight 1 and gives the grid "mixed" a table of
    // its own. The section special_output below refers to that grid by its ID.
    SetSection(
        "RegionalSuperposition",
        "1\n$time\nNumberOfEntities = 1;\n"
        "mixed { entityinputgrid = precipitation; regions = 1; weights = 1;\n"
        "outputgrid = mixed.asc; writecode = 3; outputtable = mixed.txt; statcode = 2001; }");
    AddMeteo("temperature", {-4, -2, 3, 6, 8, 5, 1});
    AddFairWeather(*this);
    AddStandardGrid("depth", 1, "statfile=depth.txt statcode=2001");
    SetElevation({{500, 1500, 2500}});
    SwitchOnRadiationCorrection(*this);
    SwitchOnEvapotranspiration(*this);
    SwitchOnSnowModel(*this, {{1, 2, 3}});
    // The third cell alone gets a glacier value, and it is also the highest, at 2500.
    SwitchOnGlaciers(*this, {{kNo, kNo, 1}});
    SetSection("interception_model", InterceptionSection(1));
    SetSection("infiltration_model", InfiltrationSection(0.1));
    SetSection("soil_model", SoilSection().Text({{1, 2, 3}}));
    SetRouting(
        {.descriptions = "TG 2 (AE=72, factor=1)\nfrom OL 1 (" + ChannelValues(11300, 1) + ")\n"});
    // Reads "mixed", so it depends on the section RegionalSuperposition above, and writes
    // points.txt, one of the kTables.
    SetSection("special_output",
               "1\n$time\nnumfiles = 1;\nrain { header = rain; filename = points.txt;\n"
               "entity { ID = mixed; Symbol = P; Xcoords = 50; Ycoords = 50; }\n}");
  }
};

/// The run prints far more than it can be ahead of the test, so it cannot end before a press.
class CtrlC : public ::testing::Test {
 protected:
  // January to June 2001 has 181 days, which makes 4344 hourly steps.
  CtrlC() { scenario_.SetPeriod({2001, 1, 1, 1}, {2001, 6, 30, 24}); }

  // Returns with the program inside its first step. The fatal assertion needs a function without a
  // return value; when it fails, it leaves this helper only.
  void StartStepping() {
    scenario_.Write();
    // The optional delays the start of the program until the control file has been written.
    program_.emplace(std::vector<std::string>{Scenario::kControlFile});
    ASSERT_TRUE(program_->ReadUntil(kProgress)) << program_->console();
  }

  /// Presses until the menu asks, since a press is lost while a file is being written. The program
  /// then stands still. Returns the number of steps that it has done.
  std::size_t OpenMenu() {
    // The console keeps the earlier menus, so a new one shows only as a rise above this count.
    // That lets a test open the menu several times.
    const std::size_t asked = Count(program_->console(), kQuestion);
    while (Count(program_->console(), kQuestion) == asked) {
      program_->PressCtrlC();
      // An exception, because the ASSERT macros cannot be used in a function that returns a value.
      if (!program_->ReadMore()) throw std::runtime_error("the program ended without the menu");
    }
    // A step prints its progress line when it begins, and the menu comes between two steps, so the
    // lines seen are the steps done. After 3 lines the steps 0, 1 and 2 are done, and
    // StepDates().at(3) is the one that comes next.
    return Count(program_->console(), kProgress);
  }

  /// Returns once the next step has begun, from when on a press counts again.
  void AnswerAndGoOn(const std::string& answer) {
    // Taken before the answer is typed, while the program stands still. Taken later, the count
    // could already include the step that is waited for, and the loop would wait for one more.
    const std::size_t steps = Count(program_->console(), kProgress);
    program_->Type(answer + "\n");
    while (Count(program_->console(), kProgress) == steps) ASSERT_TRUE(program_->ReadMore());
  }

  /// The outputs so far equal those of a run of the scenario that nobody interrupts.
  void ExpectOutputsOfAnUndisturbedRun() {
    // Takes the results away before the second run, which writes to the same directory. A test
    // must therefore have finished its program, and done its own checks of the output files,
    // before it calls this.
    const Files interrupted = TakeOutputs();
    ASSERT_TRUE(Succeeded(scenario_.Run()));
    ExpectSameFiles(interrupted, TakeOutputs());
  }

  // Members are destroyed in reverse order, so the running program goes before its scenario.
  BusyRiver scenario_;
  std::optional<RunningBrumo> program_;
};

TEST_F(CtrlC, Answer0AndAnyUnlistedAnswerLeaveTheRunAsItIs) {
  StartStepping();
  // One listed answer that changes nothing, two numbers outside the list, and a text that is no
  // number.
  for (const char* answer : {"0", "7", "-1", "abc"}) {
    OpenMenu();
    AnswerAndGoOn(answer);
  }
  OpenMenu();  // This one meets the end of the input.
  const ProgramResult result = program_->Finish();
  ASSERT_TRUE(Succeeded(result));
  // Four answered menus and the last one make 5. The count is exact, so a press that OpenMenu
  // repeats without success must not print a notice either.
  EXPECT_EQ(Count(result.console, kNotice), 5);
  EXPECT_EQ(Count(result.console, kQuestion), 5);
  EXPECT_THAT(FileText("Brumo_Diag.xml"), Not(HasSubstr("Ctrl-C: cancel")));
  ExpectOutputsOfAnUndisturbedRun();
}

TEST_F(CtrlC, Answer1MakesTheNextStepTheEndOfTheRun) {
  StartStepping();
  // Serves as the index of the step that follows the menu, which answer 1 turns into the last one.
  const std::size_t steps = OpenMenu();
  // Returns when that last step has begun, so the press below falls into it.
  AnswerAndGoOn("1");
  program_->PressCtrlC();  // too late to count
  const ProgramResult result = program_->Finish();
  // The run ends in good order, but the exit code 99 tells it from one that reached its planned
  // end.
  ASSERT_TRUE(FailedWith(result, 99, "end of simulation reached successfully!"));
  EXPECT_THAT(FileText("Brumo_Diag.xml"),
              HasSubstr("level=\"1\" description= \"the run ends after the step of " +
                        DateText(scenario_.StepDates().at(steps)) +
                        " through choice 1 of the Ctrl-C menu"));
  // The notice from the menu is the only one: the late press adds none.
  EXPECT_EQ(Count(result.console, kNotice), 1);
  EXPECT_THAT(result.console, Not(HasSubstr("grids were not written")));
  EXPECT_THAT(Scenario::Outputs(), Contains(Key("state.txt")));

  // Shortens the period to the steps really made, so that the undisturbed run ends by itself at
  // the same date. With a menu after 3 steps, both runs cover hours 1 to 4.
  scenario_.SetPeriod(scenario_.start(), scenario_.StepDates().at(steps));
  ExpectOutputsOfAnUndisturbedRun();
}

TEST_F(CtrlC, Answer2StopsAtOnceAndWritesNothingMore) {
  StartStepping();
  const std::size_t steps = OpenMenu();
  // The program waits at the menu, so this copy is stable, and whatever is written after the
  // answer will differ from it.
  const Files before = Scenario::Outputs();
  // Typed directly, since AnswerAndGoOn would wait for a next step that must not come.
  program_->Type("2\n");
  const ProgramResult result = program_->Finish();
  EXPECT_EQ(result.exit_code, 98);
  const std::string date = DateText(scenario_.StepDates().at(steps));
  // Matching the end of the console also shows that nothing is printed after these lines.
  EXPECT_THAT(result.console,
              EndsWith("program manually killed by pressing Ctrl-C and selecting 2!\n"
                       "the run was aborted before the step of " +
                       date +
                       " through choice 2 of the Ctrl-C menu: the rows that it had buffered and "
                       "its state are not written\n"
                       "Exception in Modellapplication::run() caught!\n"
                       "Execption 98 caught at top level!\n"
                       "Program aborted with exit code 98\n"));
  // No further step has begun since the menu.
  EXPECT_EQ(Count(result.console, kProgress), steps);
  // "[^>]*" keeps the level and its text within one tag, and the single line break demands that
  // the second message stands on the very next line.
  EXPECT_THAT(FileText("Brumo_Diag.xml"),
              ::testing::ContainsRegex("level=\"2\"[^>]*manually killed[^\n]*\n"
                                       "[^\n]*level=\"0\"[^>]*aborted before the step of " +
                                       date));
  // Rows that were flushed late, or a state file, would show here as a changed or additional file.
  ExpectSameFiles(Scenario::Outputs(), before);
}

TEST_F(CtrlC, Answer3WritesTheBufferedRowsAndGoesOn) {
  StartStepping();
  const std::size_t steps = OpenMenu();
  AnswerAndGoOn("3");
  // The second menu makes the program stand still, so the tables are not read while it writes to
  // them.
  OpenMenu();
  // At least one row for each step done before answer 3. More are allowed, because the run has
  // gone on since then.
  for (const char* table : BusyRiver::kTables) EXPECT_GE(TableRows(table).size(), steps) << table;
  program_->Type("0\n");
  ASSERT_TRUE(Succeeded(program_->Finish()));
  // Writing the rows early must neither repeat, drop nor reorder any of them in the final files.
  ExpectOutputsOfAnUndisturbedRun();
}

TEST(CtrlCInTheLastStep, IsNotedOnceAndOnlyChangesTheExitCode) {
  // The only step warns of each of its cells, and so takes until the test has read all that.
  Scenario scenario(Rows(60, std::vector<double>(60, 1)));
  // The same date for start and end leaves a single step, after which there is no step for a menu
  // to precede.
  scenario.SetPeriod(scenario.start(), scenario.start());
  scenario.SetSection("output_interval", "24\n1\n0\n0\nDefaultOutputDirectory = out/");
  // The station lies outside the grid and may serve a distance of 1 only, so none of the 3600
  // cells finds a station.
  scenario.AddStationMeteo("rain", {{-500, 0, 0, {1}}}, {.write_code = 3, .max_distance = 1});
  scenario.Write();

  RunningBrumo program({Scenario::kControlFile});
  // The first warning proves that the only step is under way. An earlier press would not be one
  // during the last step.
  ASSERT_TRUE(program.ReadUntil("no station within"));
  program.PressCtrlC();
  // Waits until the first press has been noticed, so that the next one is a second press and does
  // not merge with it.
  ASSERT_TRUE(program.ReadUntil(kNotice));
  program.PressCtrlC();
  const ProgramResult result = program.Finish();
  EXPECT_TRUE(FailedWith(result, 1, "end of simulation reached successfully!"));
  EXPECT_THAT(FileText("Brumo_Diag.xml"),
              HasSubstr("level=\"1\" description= \"Ctrl-C was pressed during the last step, of "
                        "1.1.2001 24. h, too late for the menu"));
  EXPECT_EQ(Count(result.console, kNotice), 1);
  EXPECT_EQ(Count(result.console, kQuestion), 0);
  // All 60 x 60 cells are there, so the press did not cut the output short.
  EXPECT_THAT(GridValues("out/rain.asc"), SizeIs(3600));
}

/// A wet channel of 199,000 hours fills in as many passes, each over as many storage elements:
/// about half a minute, unless Ctrl-C cuts it short.
class CtrlCWhileFilling : public ::testing::Test {
 protected:
  CtrlCWhileFilling() : river_(3) {
    river_.SetRouting({"TG 1 (AE=36, factor=1)\nZL 1 (modus = constant 5, " + ChannelValues(1) +
                       ")\nTG 2 (AE=72, factor=1) OL 1 (" + ChannelValues(9e8) + ")\n"});
    // The files must exist before the program starts in the next line, and the filling begins
    // without any further call from the test.
    river_.Write();
    program_.emplace(std::vector<std::string>{Scenario::kControlFile});
  }

  /// Reads the first progress line of the filling, and presses until the menu asks.
  std::string OpenMenu() {
    constexpr std::string_view kLine = "routing_model filling the channels: pass ";
    EXPECT_TRUE(program_->ReadUntil(kLine)) << program_->console();
    const std::size_t start = program_->console().rfind(kLine);
    // The console may end in the middle of the progress line. Its last words must have arrived
    // before the line is copied.
    EXPECT_TRUE(program_->ReadUntil("to go\n"));
    const std::string line = program_->console().substr(start);
    // Looks for any question at all, without a count as in CtrlC::OpenMenu, so it serves for the
    // first menu of a program only.
    while (program_->console().find(kQuestion) == std::string::npos) {
      program_->PressCtrlC();
      if (!program_->ReadMore()) throw std::runtime_error("the program ended without the menu");
    }
    // More output may have arrived behind the line by the time it was copied, so it is cut at its
    // own end.
    return line.substr(0, line.find('\n'));
  }

  RiverScenario river_;
  std::optional<RunningBrumo> program_;
};

TEST_F(CtrlCWhileFilling, ProgressLinesNameTheChannelAndTheTimeLeft) {
  // The number of passes may lie anywhere from 199000 to 199999, and the time left may be given in
  // seconds or minutes.
  EXPECT_THAT(OpenMenu(), ::testing::MatchesRegex(
                              "routing_model filling the channels: pass [0-9]+ of 199[0-9]{3} "
                              "\\([0-9]+ %\\), OL 1 in TG 2, about [0-9]+ (s|min) to go"));
  // 1 ends the filling, and the run after its first step, as at any step.
  program_->Type("1\n");
  const ProgramResult result = program_->Finish();
  EXPECT_TRUE(FailedWith(result, 99, "end of simulation reached successfully!"));
  // One row of discharge: the run made its first step and no other.
  EXPECT_THAT(RiverScenario::Discharge(1), SizeIs(1));
  EXPECT_THAT(Scenario::Outputs(), Contains(Key("state.txt")));
}

TEST_F(CtrlCWhileFilling, Answer2StopsTheSetUp) {
  OpenMenu();
  program_->Type("2\n");
  const ProgramResult result = program_->Finish();
  EXPECT_EQ(result.exit_code, 98);
  // The set-up precedes all steps, so the message names the first step of the run, and init()
  // reports the exception where run() does so during the steps.
  EXPECT_THAT(result.console,
              EndsWith("program manually killed by pressing Ctrl-C and selecting 2!\n"
                       "the run was aborted before the step of 1.1.2001 1. h through choice 2 of "
                       "the Ctrl-C menu: the rows that it had buffered and its state are not "
                       "written\n"
                       "exceptions in ModellApplication::init() caught!\n"
                       "Execption 98 caught at top level!\n"
                       "Program aborted with exit code 98\n"));
}

/// Each of `lines` begins a line of `text`, in this order.
void ExpectLinesInOrder(std::string_view text, const std::vector<std::string>& lines) {
  // Everything before this position has been used up by the lines already found.
  std::size_t at = 0;
  for (const std::string& line : lines) {
    // The line break ties the match to the start of a line, so the very first line of a text is
    // found only if the caller puts a break in front of it. What follows the given words on the
    // line is not compared, and other lines may stand in between.
    const std::size_t found = text.find("\n" + line, at);
    ASSERT_NE(found, text.npos) << "missing, or out of order: " << line;
    // Goes on just behind the match, its line break included. An entry that is listed twice, such
    // as the build line of meteoint, thus needs two lines in the text.
    at = found + line.size() + 1;
  }
}

// Leaves out what follows "compiled at", which changes with each build.
std::string BuildLine(std::string_view unit) { return Concat("file ", unit, ", compiled at "); }

/// The start of the line that a module writes when it begins a step.
std::string ProgressLine(std::string_view module, std::string_view date) {
  constexpr std::size_t kWidth = 20;
  // Right-aligns the name: "snow_model" gets 10 spaces and "radiation_correction", with 20
  // letters, none. A longer name would make the unsigned difference wrap round, so kWidth is the
  // limit for callers.
  return Concat(std::string(kWidth - module.size(), ' '), module, " ", date, " ");
}

/// Every module that is released says so, in this order, after the meteorological inputs.
const std::vector<std::string> kReleases = {"meteointerpolators are freed...",
                                            "deleting module routing_model",
                                            "deleting module soil_model",
                                            "deleting module interception_model",
                                            "deleting module snow_model",
                                            "deleting module evapotranspiration",
                                            "deleting module radiation_correction",
                                            "deleting module RegionalSuperposition",
                                            "deleting module precipitation_correction",
                                            "deleting module tracer_ini",
                                            "deleting module defaults"};

TEST(WholeRun, BuildsStepsAndReleasesItsModulesInTheirFixedOrder) {
  BusyRiver scenario;
  scenario.SetHours(1, 2);
  const ProgramResult result = scenario.Run();
  ASSERT_TRUE(Succeeded(result));

  // A module that is switched on announces itself first and then prints its build line. The line
  // of meteoint comes once for each of the two interpolators.
  ExpectLinesInOrder(result.console, {BuildLine("modappli"),
                                      BuildLine("defltuzr"),
                                      BuildLine("meteoint"),
                                      "initializing interpolator for precipitation",
                                      BuildLine("meteoint"),
                                      "initializing interpolator for temperature",
                                      "initializing module RegionalSuperposition",
                                      "initializing module radiation_correction",
                                      BuildLine("expokorr"),
                                      "initializing module evapotranspiration",
                                      BuildLine("etpetr"),
                                      "initializing module snow_model",
                                      BuildLine("snowmod"),
                                      "ranking zones from zonegrid_soilmodel for snow_model",
                                      "initializing module interception_model",
                                      BuildLine("interzep"),
                                      "initializing module soil_model",
                                      BuildLine("bodenmod"),
                                      "ranking zones from zonegrid_soilmodel for soil_model",
                                      "initialisieren infiltration_model",
                                      BuildLine("infilt"),
                                      "initializing module routing_model",
                                      BuildLine("abfluss"),
                                      "initializing module special_output",
                                      BuildLine("teilmod")});
  // The water goes from the sky to the gauge, in both steps.
  for (const std::string date : {"1.1.2001 1. h", "1.1.2001 2. h"}) {
    // Each call searches from the top of the console again, and it is the date within the lines
    // that ties them to one step.
    ExpectLinesInOrder(
        result.console,
        {ProgressLine("precipitation", date), ProgressLine("temperature", date),
         ProgressLine("radiation_correction", date), ProgressLine("pot. evaptranspir.", date),
         ProgressLine("snow_model", date), ProgressLine("snow_evaporation", date),
         ProgressLine("interception_model", date), ProgressLine("infiltration_model", date),
         ProgressLine("soil_model", date), ProgressLine("real evapotranspir.", date),
         ProgressLine("routing_model", date)});
  }
  ExpectLinesInOrder(result.console, kReleases);
  // The modules add their sections to the state in the order of their release.
  ExpectLinesInOrder("\n" + FileText("out/state.txt"),
                     {"[routing_model]", "[soil_model]", "[snow_model]"});
}

TEST(WholeRun, ModulesThatAreOffAreBuiltAndReleasedButDoNothing) {
  Scenario scenario;
  scenario.SetSection("output_interval", "1\n0\n0\n0\nDefaultOutputDirectory = out/");
  scenario.AddMeteo("precipitation", {4, 0, 2});
  scenario.AddMeteo("temperature", 3);
  const ProgramResult result = scenario.Run();
  ASSERT_TRUE(Succeeded(result));

  // A module that is off still announces its set-up. The build lines, checked next, are what it
  // leaves out.
  ExpectLinesInOrder(
      result.console,
      {"initializing module radiation_correction", "initializing module evapotranspiration",
       "initializing module snow_model", "initializing module interception_model",
       "initializing module soil_model", "initialisieren infiltration_model",
       "initializing module routing_model", "initializing module special_output"});
  for (const char* unit :
       {"expokorr", "etpetr", "snowmod", "interzep", "bodenmod", "infilt", "abfluss", "teilmod"}) {
    EXPECT_THAT(result.console, Not(HasSubstr(BuildLine(unit)))) << unit;
  }
  EXPECT_THAT(result.console, HasSubstr(ProgressLine("precipitation", "3.1.2001 24. h")));
  EXPECT_THAT(result.console, Not(HasSubstr("(time of meteo data)")));
  ExpectLinesInOrder(result.console, kReleases);
  EXPECT_THAT(FilesIn("out"), Not(Contains("state.txt")));

  // Its step must still reach from a time stamp to the end of its step.
  scenario.SetSection("output_interval", "1\n0\n0\n1440\nDefaultOutputDirectory = out/");
  // The leading 0 switches the module off, yet its step of 60 is still checked against the 1440
  // set above, and the run fails.
  scenario.SetSection("snow_model", "0\n60");
  EXPECT_TRUE(FailedWith(scenario.Run(), 63, "the module snow_model"));
}

TEST(WholeRun, AModuleThatLacksAGridItNeedsNamesItAndTheModule) {
  struct Case {
    const char* what;
    std::function<void(Scenario&)> switch_on;
    int code;
    std::string message;
  };
  // The message has a line break in the middle and names first the grid and then the module that
  // asked for it.
  const auto needed = [](std::string_view grid, std::string_view module) {
    return Concat(grid, " not found in memory,\nThese data are needed within ", module);
  };
  const Case kCases[] = {
      {"snow without precipitation", [](Scenario& scenario) { SwitchOnSnowModel(scenario, {{1}}); },
       33, needed("precipitation", "snow_model")},
      {"daily snow, when the radiation correction is told of shorter steps",
       [](Scenario& scenario) {
         SwitchOnSnowModel(scenario, {{1}});
         // With precipitation supplied, the set-up gets past the grid that stopped the case above
         // and fails at temperature_night instead.
         scenario.AddMeteo("precipitation", 1);
         scenario.SetSection("radiation_correction", "0\n720");
       },
       33, needed("temperature_night", "snow_model")},
      {"interception without evapotranspiration",
       [](Scenario& scenario) {
         // Supplies the other inputs of the model, so that the potential transpiration is the
         // first thing found missing. The cases below are built in the same way.
         scenario.AddStandardGrid("landuse", 1);
         scenario.AddVariableGrid("albedo", 0.2);
         scenario.SetSection("interception_model", InterceptionSection(1));
       },
       33, needed("pot_transpiration0", "interception_model")},
      {"evapotranspiration without a soil",
       [](Scenario& scenario) {
         scenario.SetSection("evapotranspiration", EvapotranspirationSection{}.Text());
         scenario.AddStandardGrid("landuse", 1);
         scenario.AddStandardGrid("soil_types", 1);
         scenario.AddVariableGrid("albedo", 0.2);
         AddFairWeather(scenario);
       },
       33, needed("soil_storage", "evapotranspiration")},
      {"routing without a soil model",
       [](Scenario& scenario) {
         scenario.AddStandardGrid("zonegrid_soilmodel", 1);
         scenario.SetSection("routing_model", RoutingSection{}.Text());
       },
       43, "No valid discharges for discharge routing!"},
  };
  for (const Case& test : kCases) {
    // A new scenario for each case, so that no grid of one case can satisfy the next.
    Scenario scenario;
    scenario.AddMeteo("temperature", 3);
    test.switch_on(scenario);
    EXPECT_TRUE(FailedWith(scenario.Run(), test.code, test.message)) << test.what;
  }
}

TEST(SeveralControlFiles, GiveTheOutputsOfSeparateCalls) {
  BusyRiver scenario;
  std::vector<std::string> control_files;
  // Each run has its own weather, and its own directory for the results.
  const auto add_run = [&](const std::string& name, double east, const std::string& lines = "") {
    PutFile(name + ".dat", StationFileText({{-1000, 0, 0, {0, 3, 1}}, {east, 900, 0, {2, 0}}},
                                           scenario.StepDates()));
    for (const auto& [input, series] :
         std::map<std::string, std::vector<double>>{{"temperature", {-3, 4, 7}},
                                                    {"wind_speed", {2}},
                                                    {"air_humidity", {0.7}},
                                                    {"sunshine_duration", {0.6, 0.2}}}) {
      // The name of the run is part of the file name, for example "first.temperature", so the
      // inputs of all three runs exist side by side when one call needs them together.
      const std::string file = Concat(name, ".", input);
      PutFile(file, StationFileText({{0, 0, 0, series}}, scenario.StepDates()));
      scenario.AddStationMeteo(input, {}, {.files = file});
    }
    scenario.AddStationMeteo("precipitation", {},
                             {.files = name + ".dat", .write_code = 3, .statistics_code = 2001});
    std::filesystem::create_directory(name);
    scenario.SetSection("output_interval",
                        Concat("1\n0\n1\n0\nDefaultOutputDirectory = ", name, "/\n", lines));
    scenario.Write();
    // Write() uses the same file name each time. Without the renaming, the next run would replace
    // this control file.
    std::filesystem::rename(Scenario::kControlFile, control_files.emplace_back(name + ".ctl"));
  };
  scenario.SetHours(1, 12);
  add_run("first", 4000, "WriteAsciiGrids = 1");

  // Other hours, parameters and grid format.
  scenario.SetHours(13, 24);
  scenario.SetSection("soil_model", SoilSection{.m = 0.02}.Text({{1, 2, 3}}));
  add_run("second", 15000);

  // Another time step and fewer sub-models.
  scenario.SetTimeStep(1440);
  // Four daily steps, from 30 December to 2 January, that cross the turn of a year.
  scenario.SetPeriod({1999, 12, 30, 24}, {2000, 1, 2, 24});
  for (const char* section : {"snow_model", "interception_model", "routing_model"}) {
    scenario.SetSection(section, "0\n$time");
  }
  add_run("third", 9000);

  const auto take_outputs = [] {
    Files files;
    for (const std::string directory : {"first/", "second/", "third/"}) {
      // The third run must write this table too, although three of its sub-models are off. The
      // check also keeps two empty sets of files from passing as equal.
      EXPECT_THAT(FilesIn(directory), Contains("qg.txt")) << directory;
      for (const std::string& name : FilesIn(directory)) {
        // The directory is part of the key, because the runs use the same file names.
        files[directory + name] = FileText(directory + name);
        // Without the removal, files left from the separate calls could pass for results of the
        // joint call.
        std::filesystem::remove(directory + name);
      }
    }
    return files;
  };
  for (const std::string& file : control_files) ASSERT_TRUE(Succeeded(RunBrumo({file}))) << file;
  const Files separate = take_outputs();
  // One call now works through all three files in turn. Anything that a run leaves behind in the
  // program and that affects the next one would show as a difference from the separate results.
  ASSERT_TRUE(Succeeded(RunBrumo(control_files)));
  ExpectSameFiles(take_outputs(), separate);
}

}  // namespace
}  // namespace brumo
