// The state that one run leaves for the next: whole, whatever ends the run that writes it.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "support/routing_model.h"
#include "support/snow_model.h"

namespace brumo {
namespace {

namespace fs = std::filesystem;

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr const char* kStrace = "/usr/bin/strace";
// A sanitized build cannot look for leaks while it is traced, and would fail for that alone.
constexpr const char* kTraced = "ASAN_OPTIONS=detect_leaks=0 /usr/bin/strace";

/// The calls at which a kill can leave the files of the state in another shape.
constexpr const char* kFileCalls[] = {"openat", "write",    "fsync",    "fdatasync",
                                      "close",  "rename",   "renameat", "renameat2",
                                      "unlink", "unlinkat", "fchmod"};

/// Two subbasins with snow, soil storages and a channel that delays, in hourly steps. The state is
/// read from the folder that it is written to, as in a chain of forecasts. `Write` makes
/// "first.ctl" (a cold start in hours 1 to 4), "middle.ctl" (5 to 8) and "last.ctl" (9 to 12).
class ForecastChain {
 public:
  ForecastChain() {
    river_.SetPeriod({2001, 1, 1, 1}, {2001, 1, 1, 12});
    river_.SetRain({{0, 4, 6, 1, 0, 2}, {3, 0, 5}});
    river_.AddMeteo("temperature", {-3, -1, 2, 4, 1, -2, 3});
    SwitchOnSnowModel(river_, {{1, 2}});
    river_.SetRouting(
        {"TG 2 (AE=72, factor=1) OL 1 (" + ChannelValues(20000, 3) + ")", 1, "100 101 1 1"});
    river_.SetSection("output_interval",
                      "24\n0\n1\n0\nWriteAsciiGrids = 1\nDefaultOutputDirectory = out/\n"
                      "InitialStateDirectory = out/");
  }

  void Write() {
    river_.Write();  // the station files, for the whole period
    std::map<std::string, std::string> stations;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
      if (entry.path().extension() == ".dat") stations[entry.path()] = FileText(entry.path());
    }
    WriteControlFile("first.ctl", 1, 4, /*warm=*/false);
    WriteControlFile("middle.ctl", 5, 8, /*warm=*/true);
    WriteControlFile("last.ctl", 9, 12, /*warm=*/true);
    // Reads the state of "out/" as "last.ctl" does, and writes its own to "reader/".
    river_.SetSection("output_interval",
                      "24\n0\n1\n0\nWriteAsciiGrids = 1\nDefaultOutputDirectory = reader/\n"
                      "InitialStateDirectory = out/");
    WriteControlFile("reader.ctl", 9, 12, /*warm=*/true);
    for (const auto& [path, text] : stations) PutFile(path, text);
    // All grids but the zone grid are read under the folder of the state.
    fs::create_directories("out");
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
      if (entry.path().extension() == ".asc") fs::copy_file(entry.path(), "out" / entry.path());
    }
  }

 private:
  void WriteControlFile(const std::string& name, int first_hour, int last_hour, bool warm) {
    river_.SetHours(first_hour, last_hour);
    SoilSection soil = {.SHmax = 20, .SDini = 5, .read_mode = warm ? 1 : 0};
    river_.SetSection("soil_model", soil.Text({{1, 2}}));
    river_.SetSection("snow_model", SnowSection{.reads_storage = warm}.Text());
    river_.Write();
    fs::rename(Scenario::kControlFile, name);
  }

  RiverScenario river_{4, 2};
};

/// The shell's exit code of `command`, run with its output in "console.txt".
int RunShell(const std::string& command) {
  const int status =
      std::system(Concat("OMP_NUM_THREADS=1 ", command, " >console.txt 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunControlFile(const std::string& control_file, const std::string& before = "") {
  return RunShell(Concat(before, " '", BrumorunPath(), "' -diaglevel:ERROR ", control_file));
}

void CopyFolder(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

/// For each call, how often the run makes it in all, and before the first draft of its state.
struct CallCounts {
  int before_end = 0;
  int total = 0;
};

std::map<std::string, CallCounts> CountCalls(const std::string& trace) {
  std::map<std::string, CallCounts> counts;
  std::ifstream lines(trace);
  bool at_end = false;
  const std::regex call("^([a-z0-9_]+)\\(");
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, call)) continue;
    // The stage tables of the set-up are drafted too, beside the control file; the end begins
    // with the first draft of the state.
    at_end = at_end || line.find("/out/.brumo-") != std::string::npos;
    CallCounts& count = counts[match[1]];
    ++count.total;
    if (!at_end) ++count.before_end;
  }
  return counts;
}

/// A chain whose first run has left its state in "out/", and a copy of it in "old/".
class AfterTheFirstRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kStrace)) GTEST_SKIP() << "needs " << kStrace << " to act at chosen calls";
    chain_.Write();
    ASSERT_EQ(RunControlFile("first.ctl"), 0) << FileText("console.txt");
    CopyFolder("out", "old");
  }

  /// Whether the set-up of this fixture has gone through.
  bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

  ForecastChain chain_;
};

/// Runs "middle.ctl" once for each file call of its end, each time from the first run's state,
/// with that call made to kill or to fail, and then "last.ctl" from what it left.
class EndOfTheMiddleRun : public AfterTheFirstRun {
 protected:
  void SetUp() override {
    AfterTheFirstRun::SetUp();
    if (!Ready()) return;
    from_old_ = OutputsOfTheLast();
    CopyFolder("old", "out");
    std::string calls;
    for (const char* name : kFileCalls) calls += Concat(calls.empty() ? "" : ",", name);
    ASSERT_EQ(RunControlFile("middle.ctl", Concat(kTraced, " -o trace.txt -e trace=", calls)), 0);
    counts_ = CountCalls("trace.txt");
    from_new_ = OutputsOfTheLast();
    ASSERT_NE(from_old_, from_new_);
  }

  /// `action` is strace's, such as "signal=KILL". `check` sees the exit code of the middle run.
  void ActAtEachCall(std::string_view action, const std::function<void(int)>& check) {
    for (const auto& [call, count] : counts_) {
      for (int number = count.before_end + 1; number <= count.total; ++number) {
        SCOPED_TRACE(Concat(action, " at ", call, " number ", number, " of ", count.total));
        CopyFolder("old", "out");
        check(RunControlFile(
            "middle.ctl", Concat(kTraced, " -o /dev/null -e trace=", call, " -e inject=", call, ":",
                                 action, ":when=", number)));
        // Whatever happened, what it left can be completed or set aside.
        ASSERT_EQ(RunControlFile("last.ctl"), 0) << FileText("console.txt");
        const std::map<std::string, std::string> outputs = Scenario::Outputs();
        EXPECT_TRUE(outputs == from_old_ || outputs == from_new_);
        EXPECT_THAT(FilesIn("out"), Not(Contains(StartsWith(".brumo-"))));
        EXPECT_THAT(FilesIn("out"), Not(Contains(".brumo.journal")));
        EXPECT_THAT(FilesIn("."), Not(Contains(StartsWith(".brumo-"))));  // of the stage tables
      }
    }
  }

 private:
  static std::map<std::string, std::string> OutputsOfTheLast() {
    EXPECT_EQ(RunControlFile("last.ctl"), 0) << FileText("console.txt");
    return Scenario::Outputs();
  }

  std::map<std::string, CallCounts> counts_;
  std::map<std::string, std::string> from_old_;
  std::map<std::string, std::string> from_new_;
};

TEST_F(EndOfTheMiddleRun, AKillAtAnyCallLeavesTheOldStateOrTheNew) {
  int kills = 0;
  ActAtEachCall("signal=KILL", [&](int code) { kills += code != 0 ? 1 : 0; });
  EXPECT_GT(kills, 100);
}

/// The causes in the diagnostics file, without the lines that close every failed run.
std::string Causes() {
  const std::regex entry("level=\"[01]\" description= \"([^\"]*)\"");
  const std::string diag = FileText("Brumo_Diag.xml");
  std::string causes;
  for (std::sregex_iterator at(diag.begin(), diag.end(), entry), end; at != end; ++at) {
    const std::string text = (*at)[1];
    if (text.find("caught") == std::string::npos && text.find("aborted") == std::string::npos) {
      causes += text + "\n";
    }
  }
  return causes;
}

TEST_F(EndOfTheMiddleRun, AFailedCallIsNamedWithItsReason) {
  int failures = 0;
  ActAtEachCall("error=EIO", [&](int code) {
    if (code == 0) return;
    ++failures;
    const std::string causes = Causes();
    EXPECT_THAT(causes, HasSubstr("out/"));
    EXPECT_THAT(causes, Not(HasSubstr("Success")));  // an errno that a later call replaced
  });
  EXPECT_GT(failures, 50);
}

TEST(WarmState, TakesAnyNameAndLinkThatTheFileSystemAllows) {
  RiverScenario river;
  river.SetRain({{1, 2}, {0}, {3}});
  const std::string long_name(250, 's');  // a draft with the name and a suffix would not fit
  river.SetSection("soil_model", SoilSection{.storage_file = long_name}.Text(Rows{{1, 2, 3}}));
  ASSERT_TRUE(Succeeded(river.Run()));
  EXPECT_THAT(FileText("out/" + long_name), StartsWith("[soil_model]\n"));

  fs::create_directory("states");
  fs::create_symlink("../states/today.txt", "out/state.txt");  // to a file that is not there yet
  river.SetSection("soil_model", SoilSection{}.Text(Rows{{1, 2, 3}}));
  ASSERT_TRUE(Succeeded(river.Run()));
  EXPECT_TRUE(fs::is_symlink("out/state.txt"));
  EXPECT_THAT(FileText("states/today.txt"), StartsWith("[soil_model]\n"));
  EXPECT_THAT(FilesIn("out"), Not(Contains(StartsWith(".brumo-"))));
  EXPECT_THAT(FilesIn("states"), Not(Contains(StartsWith(".brumo-"))));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

int CountRenames(const std::string& trace) {
  return static_cast<int>(std::ranges::count_if(
      Lines(FileText(trace)), [](const std::string& line) { return line.starts_with("rename("); }));
}

// The journal names files of the output folder only, so the next run cannot complete one named
// elsewhere, and the message must not promise it.
TEST(WarmState, AFailedRenameOutsideTheJournalSaysThatTheFileKeepsItsOldContents) {
  if (!fs::exists(kStrace)) GTEST_SKIP() << "needs " << kStrace << " to act at chosen calls";
  RiverScenario river;
  river.SetRain({{1, 2}, {0}, {3}});
  fs::create_directory("elsewhere");
  river.SetSection("soil_model",
                   SoilSection{.storage_file = "../elsewhere/state.txt"}.Text(Rows{{1, 2, 3}}));
  ASSERT_TRUE(Succeeded(river.Run()));
  ASSERT_EQ(
      RunControlFile(Scenario::kControlFile, Concat(kTraced, " -o trace.txt -e trace=rename")), 0);
  // The state file is put in place after those that the journal lists.
  const int renames = CountRenames("trace.txt");
  EXPECT_EQ(RunControlFile(
                Scenario::kControlFile,
                Concat(kTraced,
                       " -o /dev/null -e trace=rename -e inject=rename:error=EIO:when=", renames)),
            18);
  const std::string console = FileText("console.txt");
  EXPECT_THAT(console, HasSubstr("elsewhere/state.txt in place"));
  EXPECT_THAT(console, HasSubstr("no later run completes it: it keeps its old contents"));
  EXPECT_THAT(console, Not(HasSubstr("The next run completes")));
  EXPECT_THAT(FilesIn("elsewhere"), Contains(StartsWith(".brumo-")));
  // What the journal listed is in place: the next run finds nothing to complete.
  ASSERT_TRUE(Succeeded(river.Run()));
  EXPECT_THAT(FilesIn("out"), Not(Contains(".brumo.journal")));
}

/// The text of a journal with one entry for each group of four fields.
std::string JournalOf(const std::vector<std::string>& fields) {
  std::string text = "brumo: drafts and the files they replace\n";
  for (const std::string& field : fields) text += field + '\0';
  return text + "end\n";
}

TEST(WarmState, RemovesOnlyItsOwnDraftsAndRefusesAJournalThatLeavesItsFolder) {
  RiverScenario river;
  const std::string leftover = "out/.brumo-0123456789abcdef-3.draft";
  const std::vector<std::string> kept = {
      "out/deficit.asc.20210129.new",          // a user's file, as older versions' drafts looked
      "out/.brumo-0123456789abcdef-3.draft~",  // a draft's name is exact
      "out/.brumo-0123456789ABCDEF-3.draft"};
  PutFile(leftover, "a draft of a run that was killed before its commit");
  for (const std::string& file : kept) PutFile(file, "not a draft of this program");
  ASSERT_TRUE(Succeeded(river.Run()));
  EXPECT_FALSE(fs::exists(leftover));
  for (const std::string& file : kept) EXPECT_TRUE(fs::exists(file)) << file;

  // Each journal would replace a file outside the state folder if it were followed.
  fs::create_directory("outside");
  PutFile("outside/x", "a file of the user");
  PutFile("outside/.brumo-0123456789abcdef-1.draft", "new");
  PutFile("out/.brumo-0123456789abcdef-1.draft", "new");
  const std::string draft = ".brumo-0123456789abcdef-1.draft";
  const std::string sum = "a4e4fa0d0b4a7e06";  // no file has it
  const std::string absolute_x = fs::absolute("outside/x");
  const struct {
    std::string journal;
    std::string message;
  } cases[] = {
      {JournalOf({"output", absolute_x, draft, sum}), "is damaged"},
      {JournalOf({"output", "../outside/x", draft, sum}), "is damaged"},
      {JournalOf({"output", "state.txt", "../outside/" + draft, sum}), "is damaged"},
      {JournalOf({"input", "state.txt", draft, sum}), "is damaged"},
      {JournalOf({"output", "state.txt", "state.txt.123.new", sum}), "is damaged"},
      {JournalOf({"output", "state.txt", draft, "123"}), "is damaged"},
      // a draft of other bytes than it wrote, and one that is gone while its target is old
      {JournalOf({"output", "state.txt", draft, sum}), "which is not the draft that it wrote"},
      {JournalOf({"output", "state.txt", ".brumo-0123456789abcdef-2.draft", sum}), "is missing"},
      {JournalOf({"output", "state.txt", draft, sum}).substr(1), "is damaged"},
  };
  for (const auto& [journal, message] : cases) {
    SCOPED_TRACE(journal);
    PutFile("out/.brumo.journal", journal);
    EXPECT_TRUE(FailedWith(river.Run(), 71, message));
    EXPECT_EQ(FileText("outside/x"), "a file of the user");
    EXPECT_TRUE(fs::exists("outside/.brumo-0123456789abcdef-1.draft"));
    EXPECT_TRUE(fs::exists("out/.brumo-0123456789abcdef-1.draft"));  // nothing removed either
  }
  // Its size is looked at before it is read.
  fs::resize_file("out/.brumo.journal", std::uintmax_t{4} << 30U);
  EXPECT_TRUE(FailedWith(river.Run(), 71, "bytes, where a journal has at most 1048576"));
}

// The snow's section takes its name from the soil model, and the routing needs the soil too.
TEST(WarmState, WithoutTheSoilNoStorageContentFileIsWrittenEvenWithTheSnowOn) {
  Scenario scenario;
  scenario.AddMeteo("precipitation", 2);
  scenario.AddMeteo("temperature", -1);
  SwitchOnSnowModel(scenario, {{1, 2, 3}});
  ASSERT_TRUE(Succeeded(scenario.Run()));
  EXPECT_THAT(FilesIn("out"), Contains("snow.grd"));
  EXPECT_THAT(FilesIn("out"), Not(Contains("state.txt")));
  EXPECT_THAT(FilesIn("out"), Not(Contains("storage.ftz")));
}

std::map<std::string, std::string> OutputsIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : FilesIn(folder)) files[name] = FileText(folder / name);
  return files;
}

/// Starts `command` and returns at once; `code_file` receives its exit code once it ends.
void StartInBackground(const std::string& command, const std::string& code_file) {
  std::system(Concat("(OMP_NUM_THREADS=1 ", command, " >", code_file, ".txt 2>&1; echo $? >",
                     code_file, ") &")
                  .c_str());
}

/// Waits at most a minute for `path` to exist and hold something.
bool AwaitFile(const fs::path& path) {
  for (int tenth = 0; tenth < 600; ++tenth) {
    std::error_code error;
    if (fs::file_size(path, error) > 0 && !error) return true;
    usleep(100000);
  }
  return false;
}

int ExitCodeIn(const fs::path& code_file) {
  return AwaitFile(code_file) ? std::stoi(FileText(code_file)) : -1;
}

/// A chain whose middle run was made once, to know the new state and its renames.
class ChainOfRuns : public AfterTheFirstRun {
 protected:
  void SetUp() override {
    AfterTheFirstRun::SetUp();
    if (!Ready()) return;
    ASSERT_EQ(RunControlFile("middle.ctl", Concat(kTraced, " -o trace.txt -e trace=rename")), 0);
    renames_ = CountRenames("trace.txt");
    fs::create_directory("reader");
    ASSERT_EQ(RunControlFile("reader.ctl"), 0) << FileText("console.txt");
    read_new_ = OutputsIn("reader");
    ASSERT_EQ(RunControlFile("last.ctl"), 0) << FileText("console.txt");
    from_new_ = Scenario::Outputs();
    CopyFolder("old", "out");
  }

  int renames_ = 0;
  std::map<std::string, std::string> from_new_;
  std::map<std::string, std::string> read_new_;  // by "reader.ctl" from the new state
};

// Where it is process 1 or 2, the number says nothing about the run; a copy and a moved case
// hold only names of their own folders.
TEST_F(ChainOfRuns, AKillInAnotherProcessNamespaceIsCompletedAlsoInACopyAndAMovedCase) {
  if (RunShell("unshare -pf --mount-proc true") != 0) {
    GTEST_SKIP() << "needs unshare to make a process namespace";
  }
  ASSERT_GT(renames_, 2);
  // Before the last draft's rename, with the journal in place.
  EXPECT_NE(
      RunControlFile(
          "middle.ctl",
          Concat("ASAN_OPTIONS=detect_leaks=0 unshare -pf --mount-proc ", kStrace,
                 " -o /dev/null -e trace=rename -e inject=rename:signal=KILL:when=", renames_)),
      0);
  ASSERT_TRUE(fs::exists("out/.brumo.journal")) << FileText("console.txt");
  const fs::path here = fs::current_path();
  const fs::path copy = Concat(here.native(), "-copy");
  const fs::path moved = Concat(here.native(), "-moved");
  ASSERT_EQ(RunShell(Concat("cp -a . '", copy.native(), "' && cp -a . '", moved.native(),
                            "-x' && mv '", moved.native(), "-x' '", moved.native(), "'")),
            0);
  for (const fs::path& folder : {copy, moved}) {
    SCOPED_TRACE(folder.native());
    EXPECT_EQ(RunShell(Concat("cd '", folder.native(), "' && OMP_NUM_THREADS=1 '", BrumorunPath(),
                              "' -diaglevel:ERROR last.ctl")),
              0)
        << FileText("console.txt");
    EXPECT_EQ(OutputsIn(folder / "out"), from_new_);
    EXPECT_TRUE(fs::exists("out/.brumo.journal"));  // that of the original, untouched
    fs::remove_all(folder);
  }
  ASSERT_EQ(RunControlFile("last.ctl"), 0) << FileText("console.txt");
  EXPECT_EQ(Scenario::Outputs(), from_new_);
  EXPECT_THAT(FilesIn("out"), Not(Contains(StartsWith(".brumo"))));
}

TEST_F(ChainOfRuns, ASecondRunThatWouldWriteTheFolderStopsAndTheFirstEndsWhole) {
  fs::remove("out/.brumo.lock");
  // Held 3 s at its first fsync, that of a stage table, when it has taken the folder.
  StartInBackground(
      Concat(kTraced, " -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=3000000:when=1 '",
             BrumorunPath(), "' -diaglevel:ERROR middle.ctl"),
      "first.code");
  ASSERT_TRUE(AwaitFile("out/.brumo.lock"));
  EXPECT_EQ(RunControlFile("middle.ctl"), 75);
  const std::string console = FileText("console.txt");
  EXPECT_THAT(console, HasSubstr("out is in use: another run writes its state there"));
  EXPECT_THAT(console, HasSubstr(", process "));
  EXPECT_EQ(ExitCodeIn("first.code"), 0) << FileText("first.code.txt");
  ASSERT_EQ(RunControlFile("last.ctl"), 0) << FileText("console.txt");
  EXPECT_EQ(Scenario::Outputs(), from_new_);
}

TEST_F(ChainOfRuns, AReaderDuringTheRenamesWaitsAndReadsTheNewStateWhole) {
  fs::remove_all("reader");
  fs::create_directory("reader");
  StartInBackground(
      Concat(kTraced, " -o /dev/null -e trace=rename -e inject=rename:delay_enter=200000 '",
             BrumorunPath(), "' -diaglevel:ERROR middle.ctl"),
      "writer.code");
  ASSERT_TRUE(AwaitFile("out/.brumo.journal"));
  EXPECT_EQ(RunControlFile("reader.ctl"), 0) << FileText("console.txt");
  EXPECT_EQ(ExitCodeIn("writer.code"), 0) << FileText("writer.code.txt");
  EXPECT_EQ(OutputsIn("reader"), read_new_);
}

}  // namespace
}  // namespace brumo
