/*
 * Runs a program once under limits on time and memory and turns what it leaves behind into one
 * finding, empty if nothing is amiss. RunTrial lays out the inputs, Execute starts the program
 * through the shell, and Judge then weighs the exit status, the console and the diagnostics file.
 * Both of these files are found by fixed names relative to the directory of the run.
 */
#include "damage/trial.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "core/files/grid_format.h"
#include "support/scenario.h"

namespace brumo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kConsole = "console.log";
constexpr const char* kDiagnostics = "diagnostics.xml";

// The limit is on processor time, so that a busy machine raises no alarm. The clock only catches a
// program that waits for ever.
constexpr int kProcessorSeconds = 20;
constexpr int kClockSeconds = 240;
constexpr int kMegabytes = 1000;

/// Returns the status as wait() gives it.
int Execute(const std::string& program, const fs::path& directory) {
#ifdef __SANITIZE_ADDRESS__  // Its shadow memory rules out a limit on the address space.
  const std::string memory_limit = Concat("export ASAN_OPTIONS=hard_rss_limit_mb=", kMegabytes,
                                          ":max_allocation_size_mb=", kMegabytes);
#else
  const std::string memory_limit = Concat("ulimit -v ", 1024 * kMegabytes);
#endif
  // The && chain keeps the program from starting when a limit cannot be set. As cd comes first, a
  // relative path with a slash in `program` is looked up from `directory`. Processor time adds up
  // over threads, hence the single one. With exec no shell stands between timeout and the status.
  const std::string command =
      Concat("cd '", directory.native(), "' && ulimit -c 0 && ulimit -S -t ", kProcessorSeconds,
             " && ", memory_limit, " && OMP_NUM_THREADS=1 exec timeout --foreground -s KILL ",
             kClockSeconds, " '", program, "' -diagfile:", kDiagnostics, " ",
             Scenario::kControlFile, " </dev/null >", kConsole, " 2>&1");
  return std::system(command.c_str());
}

std::optional<std::string> LineWith(std::string_view text, std::string_view pattern) {
  const std::size_t found = text.find(pattern);
  if (found == std::string_view::npos) return std::nullopt;
  // On the first line rfind gives npos, and npos + 1 wraps to 0. Without a closing newline the
  // count is too large, and substr cuts it at the end of the text.
  const std::size_t start = text.rfind('\n', found) + 1;
  return std::string(text.substr(start, text.find('\n', found) - start));
}

bool IsEntry(std::string_view line) {
  constexpr std::string_view kStart = "\t<line level=\"";
  constexpr std::string_view kMiddle = "\" description= \"";
  constexpr std::string_view kEnd = "\"/>";
  if (!line.starts_with(kStart) || !line.ends_with(kEnd)) return false;
  // Drops the opening, one character of level and the end. On a line too short for all three the
  // length wraps round, but what is left then fails the test for kMiddle.
  line = line.substr(kStart.size() + 1, line.size() - kStart.size() - 1 - kEnd.size());
  if (!line.starts_with(kMiddle)) return false;
  for (line.remove_prefix(kMiddle.size()); !line.empty(); line.remove_prefix(1)) {
    const unsigned char c = line.front();
    if (c == '<' || c == '"' || (c < ' ' && c != '\t')) return false;
    if (c == '&' && !Contains("&amp&lt&gt&apos&quot", line.substr(0, line.find(';')))) return false;
  }
  return true;
}

bool IsWellFormed(std::string_view xml) {
  constexpr std::string_view kEnd = "</Diag>\n";
  const std::size_t first_entry = xml.find('\t');
  // A file without a tab has no entry and fails here, as npos exceeds its size. The first tab
  // stands before kEnd, which has none, so the length below cannot wrap round.
  if (!xml.starts_with("<?xml ") || !xml.ends_with(kEnd) || first_entry > xml.size()) return false;
  Scanner entries(xml.substr(first_entry, xml.size() - first_entry - kEnd.size()));
  while (const std::optional<std::string_view> line = entries.Line()) {
    if (!IsEntry(*line)) return false;
  }
  return true;
}

/// Whether a FATAL or ERROR entry says what is wrong, as a system that keeps the diagnostics file
/// at ERROR level needs. The closing lines of a failed run are FATAL too, but do not.
bool NamesACause(std::string_view xml) {
  Scanner entries(xml);
  while (const std::optional<std::string_view> line = entries.Line()) {
    const bool is_urgent = Contains(*line, "level=\"0\"") || Contains(*line, "level=\"1\"");
    if (is_urgent && !Contains(*line, " caught") && !Contains(*line, "Program aborted")) {
      return true;
    }
  }
  return false;
}

bool IsAllFinite(const std::string& bytes) {
  const std::optional<GridFormat> format = RecogniseGridFormat(bytes);
  if (format && format != GridFormat::kAscii) {
    GridDecoder decoder(bytes, *format);
    while (const std::optional<double> value = decoder.NextValue()) {
      if (!std::isfinite(*value)) return false;
    }
    return true;
  }
  // The cheap search comes first. Only on a hit is the text split into words, so that "info"
  // passes while "-inf" and "x=nan" do not.
  if (!Contains(bytes, "nan") && !Contains(bytes, "inf")) return true;
  return std::ranges::none_of(SplitString(bytes, " \t\n-=/:,()"), [](const std::string& word) {
    return word == "nan" || word == "inf";
  });
}

std::string CheckOutputs(const Files& inputs, const fs::path& directory) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
    const std::string name = entry.path().lexically_relative(directory);
    if (entry.is_directory() || inputs.contains(name) || name == kConsole) continue;
    if (name != kDiagnostics && !IsAllFinite(FileText(entry))) return "nan or inf in " + name;
  }
  return "";
}

std::string Judge(int status, const Files& inputs, const fs::path& directory) {
  const std::string console = FileText(directory / kConsole);
  // These come first because a sanitizer may report and let the run go on to exit code 0, or end
  // it with a code that the steps below would take for a signal.
  for (const char* sign : {"runtime error:", "Sanitizer", "Assertion", "unexpected failure"}) {
    if (const std::optional<std::string> line = LineWith(console, sign)) return *line;
  }
  if (!Contains(console, "exitcode ") && !Contains(console, "Program aborted")) {
    // A death by signal arrives either as such or as exit code 128 plus its number: 139 gives 11.
    // SIGXCPU comes from the limit on processor time, SIGKILL from timeout.
    const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status) - 128;
    const bool timed_out = signal == SIGXCPU || signal == SIGKILL;
    return timed_out ? "no end within the time limit" : Concat("crash, signal ", signal);
  }
  const std::string xml = FileText(directory / kDiagnostics);
  if (!IsWellFormed(xml)) return "malformed diagnostics file";
  if (status == 0) {
    return Contains(console, "Program aborted") ? "failure with exit code 0"
                                                : CheckOutputs(inputs, directory);
  }
  if (WIFSIGNALED(status)) return Concat("crash at the end, signal ", WTERMSIG(status));
  return NamesACause(xml) ? "" : "failure without a FATAL or ERROR message that names its cause";
}

}  // namespace

Verdict RunTrial(const std::string& program, const Files& inputs, const fs::path& directory) {
  fs::create_directories(directory / "out");
  for (const auto& [name, bytes] : inputs) PutFile(directory / name, bytes);
  const int status = Execute(program, directory);
  // The exit code has a meaning only if no signal ended the run, so `finding` is what tells
  // success from failure.
  return {WEXITSTATUS(status), Judge(status, inputs, directory)};
}

}  // namespace brumo
