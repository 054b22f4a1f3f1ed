/*
 * Chooses what SIGINT does and keeps the state of the run in one atomic, which the signal handler
 * shares with the program. A noted press leaves SIGINT ignored until the handler is installed
 * again.
 */
#include "core/base/ctrl_c.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <string_view>

namespace brumo {
namespace {

std::atomic<CtrlCState> ctrl_c_state = CtrlCState::kNoRun;
static_assert(decltype(ctrl_c_state)::is_always_lock_free, "a signal handler must not lock");

void SetAction(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  // System calls that a press interrupts are resumed where possible instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

CtrlCState GetCtrlCState() { return ctrl_c_state; }

void SetCtrlCState(CtrlCState state) { ctrl_c_state = state; }

void OnCtrlC(int /*signal_number*/) {
  // The interrupted code may be about to read errno, which the calls below can change.
  const int saved_errno = errno;
  SetAction(SIG_IGN);
  CtrlCState expected = CtrlCState::kRunning;
  // Only kRunning becomes kPressed, so a press cannot overwrite kEnding or kNoRun.
  if (ctrl_c_state.compare_exchange_strong(expected, CtrlCState::kPressed)) {
    constexpr std::string_view kNotice = "\nCntr-C pressed! please wait...\n\n";
    // write may be called in a signal handler; the C++ streams may not.
    [[maybe_unused]] const auto written = write(STDOUT_FILENO, kNotice.data(), kNotice.size());
  }
  errno = saved_errno;
}

void InstallCtrlCHandler() { SetAction(OnCtrlC); }

void DefaultCtrlCAction() { SetAction(SIG_DFL); }

IgnoreCtrlC::IgnoreCtrlC(Afterwards afterwards) : afterwards_(afterwards) { SetAction(SIG_IGN); }

IgnoreCtrlC::~IgnoreCtrlC() {
  if (afterwards_ == Afterwards::kDefaultAction && GetCtrlCState() == CtrlCState::kNoRun) {
    DefaultCtrlCAction();
  } else {
    InstallCtrlCHandler();
  }
}

NoteCtrlC::NoteCtrlC() {
  SetCtrlCState(CtrlCState::kRunning);
  InstallCtrlCHandler();
}

NoteCtrlC::~NoteCtrlC() {
  SetCtrlCState(CtrlCState::kNoRun);
  DefaultCtrlCAction();
}

}  // namespace brumo
