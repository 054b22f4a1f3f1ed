#include "support/program.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <stdexcept>

#include "core/text.h"

namespace brumo {
namespace {

std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

const char* BrumorunPath() { return BRUMORUN_PATH; }

ProgramResult RunBrumo(const std::vector<std::string>& arguments, int threads) {
  // Tests run side by side, so idle threads must sleep rather than spin.
  std::string command = Concat("export OMP_WAIT_POLICY=passive OMP_NUM_THREADS=", threads,
                               "; exec </dev/null 2>&1 ", ShellQuoted(BrumorunPath()));
  for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);

  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  ProgramResult result;
  std::array<char, 4096> chunk;
  while (const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), pipe)) {
    result.console.append(chunk.data(), count);
  }
  const int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return result;
}

}  // namespace brumo
