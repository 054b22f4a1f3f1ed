// Running the real executable.
#pragma once

#include <string>
#include <vector>

namespace brumo {

struct ProgramResult {
  int exit_code = 0;    // as the shell sees it; minus the signal if one ended the process
  std::string console;  // standard output and standard error
};

/// Runs brumorun in the working directory and waits for it.
ProgramResult RunBrumo(const std::vector<std::string>& arguments, int threads = 1);

/// The full path of brumorun.
const char* BrumorunPath();

}  // namespace brumo
