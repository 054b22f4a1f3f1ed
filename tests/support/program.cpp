/*
 * Starts the executable as a child process and talks to it through a socket for its input and a
 * pipe for its output. Reading appends to one console text, which `ReadUntil` searches and
 * `Finish` returns. A failed system call becomes an exception through `Require`.
 */
#include "support/program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <stdexcept>
#include <utility>

#include "core/base/text.h"

namespace brumo {
namespace {

constexpr int kPageBytes = 4096;

void Require(bool succeeded, std::string_view what) {
  if (!succeeded) throw std::runtime_error(Concat("cannot ", what, " brumorun"));
}

pid_t Start(const std::vector<std::string>& arguments, int threads, int input, int output) {
  // Tests run side by side, so idle threads must sleep rather than spin.
  std::vector<std::string> words = {"env", "OMP_WAIT_POLICY=passive",
                                    Concat("OMP_NUM_THREADS=", threads), BrumorunPath()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into `words`, which must not grow or go away before the process is started.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t streams;
  posix_spawn_file_actions_init(&streams);
  posix_spawn_file_actions_adddup2(&streams, input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&streams, output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&streams, output, STDERR_FILENO);
  pid_t process = 0;
  const int error = posix_spawnp(&process, argv[0], &streams, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&streams);
  Require(error == 0, "start");
  return process;
}

}  // namespace

const char* BrumorunPath() { return BRUMORUN_PATH; }

RunningBrumo::RunningBrumo(const std::vector<std::string>& arguments, int threads) {
  // The keyboard is a socket, so that typing to a program that has died raises no SIGPIPE.
  std::array<int, 2> input{};
  std::array<int, 2> output{};
  // The close-on-exec flags keep the test's own ends out of the child. The copies made as its
  // standard streams do not inherit the flag.
  Require(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input.data()) == 0 &&
              pipe2(output.data(), O_CLOEXEC) == 0 &&
              fcntl(output[0], F_SETPIPE_SZ, kPageBytes) > 0,
          "connect to");
  keyboard_ = input[1];
  screen_ = output[0];
  process_ = Start(arguments, threads, input[0], output[1]);
  close(input[0]);
  // While the test held the writing end too, reading would never reach the end of the output.
  close(output[1]);
}

RunningBrumo::~RunningBrumo() {
  if (process_ != 0) {
    kill(process_, SIGKILL);
    waitpid(process_, nullptr, 0);
  }
  close(keyboard_);
  close(screen_);
}

bool RunningBrumo::ReadMore() {
  std::array<char, kPageBytes> chunk;
  const ssize_t count = read(screen_, chunk.data(), chunk.size());
  Require(count >= 0, "read from");
  console_.append(chunk.data(), count);
  return count > 0;
}

bool RunningBrumo::ReadUntil(std::string_view text) {
  // The search covers all output so far, so a text that was shown earlier returns at once without
  // waiting.
  while (!Contains(console_, text)) {
    if (!ReadMore()) return false;
  }
  return true;
}

void RunningBrumo::Type(std::string_view text) const {
  Require(send(keyboard_, text.data(), text.size(), MSG_NOSIGNAL) == std::ssize(text), "type to");
}

void RunningBrumo::PressCtrlC() const {
  Require(process_ != 0 && kill(process_, SIGINT) == 0, "interrupt");
}

ProgramResult RunningBrumo::Finish() {
  shutdown(keyboard_, SHUT_WR);
  // The output must be drained before the wait, or a child blocked on a full pipe would never end.
  while (ReadMore()) {
  }
  int status = 0;
  // Clearing the id first keeps the destructor from killing a process that was already collected.
  // A second call finds 0 and throws.
  Require(process_ != 0 && waitpid(std::exchange(process_, 0), &status, 0) > 0, "wait for");
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status), console_};
}

ProgramResult RunBrumo(const std::vector<std::string>& arguments, int threads) {
  return RunningBrumo(arguments, threads).Finish();
}

}  // namespace brumo
