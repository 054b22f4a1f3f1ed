// Running the real executable.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace brumo {

struct ProgramResult {
  int exit_code = 0;    // as the shell sees it; minus the signal if one ended the process
  std::string console;  // standard output and standard error
};

/// brumorun at work in the working directory, with the test at its keyboard and its screen. The
/// program stalls while its output is not read, so it is never more than a memory page of text
/// ahead.
class RunningBrumo {
 public:
  explicit RunningBrumo(const std::vector<std::string>& arguments, int threads = 1);
  /// Kills a program that has not been finished.
  ~RunningBrumo();
  RunningBrumo(const RunningBrumo&) = delete;
  RunningBrumo& operator=(const RunningBrumo&) = delete;

  /// What has been read so far.
  const std::string& console() const { return console_; }
  /// Waits for more output. False once the program has ended.
  bool ReadMore();
  /// Reads until the console shows `text`. False if the program ends first.
  bool ReadUntil(std::string_view text);

  void Type(std::string_view text) const;
  void PressCtrlC() const;
  /// Closes the keyboard and waits for the end.
  ProgramResult Finish();

 private:
  pid_t process_ = 0;  // 0 once it is finished
  int keyboard_ = -1;
  int screen_ = -1;
  std::string console_;
};

/// Runs brumorun in the working directory and waits for it.
ProgramResult RunBrumo(const std::vector<std::string>& arguments, int threads = 1);

/// The full path of brumorun.
const char* BrumorunPath();

}  // namespace brumo
