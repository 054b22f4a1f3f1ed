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

/// Runs "middle.ctl" once for each file call of its end, each time from the first run's state,
/// with that call made to kill or to fail, and then "last.ctl" from what it left.
class EndOfTheMiddleRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kStrace)) GTEST_SKIP() << "needs " << kStrace << " to act at chosen calls";
    chain_.Write();
    ASSERT_EQ(RunControlFile("first.ctl"), 0) << FileText("console.txt");
    CopyFolder("out", "old");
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
        EXPECT_THAT(FilesIn("."), Not(Contains(StartsWith(".brumo-"))));  // of the stage tables
      }
    }
  }

 private:
  static std::map<std::string, std::string> OutputsOfTheLast() {
    EXPECT_EQ(RunControlFile("last.ctl"), 0) << FileText("console.txt");
    return Scenario::Outputs();
  }

  ForecastChain chain_;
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

/// The number of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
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

TEST(WarmState, ALeftoverDraftGoesWithTheNextRunAndABrokenJournalStopsIt) {
  RiverScenario river;
  const pid_t ended = EndedProcess();
  const std::string leftover = Concat("out/.brumo-", ended, "-3.draft");
  const std::string old_leftover = Concat("out/state.txt.", ended, ".new");
  PutFile(leftover, "a draft of a run that was killed before its commit");
  PutFile("out/state.txt", "the old state");
  PutFile(old_leftover, "a draft of an older version");
  ASSERT_TRUE(Succeeded(river.Run()));
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_FALSE(fs::exists(old_leftover));

  // A journal lists the device and inode of each draft, the draft and its target.
  const std::string journal = Concat("out/.brumo-", ended, ".journal");
  const std::string target = fs::absolute("out/state.txt");
  PutFile(journal, Concat("brumo: drafts and the files they replace\n1", '\0', "2", '\0',
                          fs::absolute(leftover).native(), '\0', target, '\0', "end\n"));
  EXPECT_TRUE(
      FailedWith(river.Run(), 71,
                 Concat("the new state cannot be completed: ", fs::absolute(leftover).native(),
                        ", the new ", target, ", is missing")));
  PutFile(journal, "brumo: drafts and the files they replace\n");
  EXPECT_TRUE(FailedWith(river.Run(), 71, "is damaged, so that state cannot be completed"));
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

/// The journal that a killed run left, listing its draft of `target`, named as if it had the
/// number of this process.
void LeaveJournalOfThisProcess(const fs::path& draft_text, const fs::path& target) {
  const fs::path folder = fs::absolute(target).parent_path();
  const fs::path draft = folder / Concat(".brumo-", getpid(), "-1.draft");
  fs::rename(draft_text, draft);
  struct stat info {};
  stat(draft.c_str(), &info);
  PutFile(folder / Concat(".brumo-", getpid(), ".journal"),
          Concat("brumo: drafts and the files they replace\n", info.st_dev, '\0', info.st_ino, '\0',
                 draft.native(), '\0', fs::absolute(target).native(), '\0', "end\n"));
}

// In a container each run may have the same process number, such as 1.
TEST(WarmState, AJournalIsCompletedAlsoByARunWithTheNumberOfTheKilledOne) {
  RiverScenario river;
  river.SetRain({{1, 2}, {0}, {3}});
  ASSERT_TRUE(Succeeded(river.Run()));
  river.StartWarm();  // reads ./state.txt, which the journal replaces by the new state
  const std::string new_state = FileText("state.txt");
  river.Write();
  const pid_t child = fork();
  if (child == 0) {
    LeaveJournalOfThisProcess("state.txt", "state.txt");
    PutFile("state.txt", "the old state, which a warm start cannot read");
    PutFile(Concat(".brumo-", getpid(), "-2.draft"), "a draft that was not yet in the journal");
    std::freopen("console.txt", "w", stdout);
    execl("/usr/bin/env", "env", "OMP_NUM_THREADS=1", BrumorunPath(), Scenario::kControlFile,
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << FileText("console.txt");
  EXPECT_EQ(FileText("state.txt"), new_state);
  EXPECT_THAT(FileText("Brumo_Diag.xml"), HasSubstr("completed the state that a stopped run left"));
  EXPECT_THAT(FilesIn("."), Not(Contains(StartsWith(".brumo-"))));
  EXPECT_THAT(FilesIn("out"), Not(Contains(StartsWith(".brumo-"))));
}

}  // namespace
}  // namespace brumo
