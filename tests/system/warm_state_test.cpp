// The state that one run leaves for the next: whole, whatever ends the run that writes it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

/// For each call, how often the run makes it in all, and before its first draft.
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
    at_end = at_end || line.find("/.brumo-") != std::string::npos;
    CallCounts& count = counts[match[1]];
    ++count.total;
    if (!at_end) ++count.before_end;
  }
  return counts;
}

TEST(WarmState, AKillAtAnyCallOfTheEndLeavesTheOldStateOrTheNew) {
  if (!fs::exists(kStrace)) GTEST_SKIP() << "needs " << kStrace << " to kill runs at chosen calls";
  ForecastChain chain;
  chain.Write();
  ASSERT_EQ(RunControlFile("first.ctl"), 0) << FileText("console.txt");
  CopyFolder("out", "old");

  const auto outputs_of_the_last = [] {
    EXPECT_EQ(RunControlFile("last.ctl"), 0) << FileText("console.txt");
    return Scenario::Outputs();
  };
  const std::map<std::string, std::string> from_old = outputs_of_the_last();

  CopyFolder("old", "out");
  std::string calls;
  for (const char* name : kFileCalls) calls += Concat(calls.empty() ? "" : ",", name);
  ASSERT_EQ(RunControlFile("middle.ctl", Concat(kTraced, " -o trace.txt -e trace=", calls)), 0);
  const std::map<std::string, CallCounts> counts = CountCalls("trace.txt");
  const std::map<std::string, std::string> from_new = outputs_of_the_last();
  ASSERT_NE(from_old, from_new);

  int kills = 0;
  for (const auto& [call, count] : counts) {
    for (int number = count.before_end + 1; number <= count.total; ++number) {
      SCOPED_TRACE(Concat("killed at ", call, " number ", number, " of ", count.total));
      CopyFolder("old", "out");
      const int killed =
          RunControlFile("middle.ctl", Concat(kTraced, " -o /dev/null -e trace=", call,
                                              " -e inject=", call, ":signal=KILL:when=", number));
      kills += killed != 0 ? 1 : 0;
      const int code = RunControlFile("last.ctl");
      if (code != 0) {
        EXPECT_THAT(FileText("Brumo_Diag.xml"), HasSubstr("level=\"0\"")) << "a FATAL entry";
        continue;
      }
      const std::map<std::string, std::string> outputs = Scenario::Outputs();
      EXPECT_TRUE(outputs == from_old || outputs == from_new);
      EXPECT_THAT(FilesIn("out"), Not(Contains(StartsWith(".brumo-"))));
    }
  }
  EXPECT_GT(kills, 100);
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

}  // namespace
}  // namespace brumo
