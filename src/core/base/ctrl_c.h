// SIGINT. During a run a press of Ctrl-C is only noted; the time-step loop answers it.
#pragma once

namespace brumo {

/// The values other than `kNoRun` are also the exit code of a run that ends in that state.
enum class CtrlCState { kNoRun = -1, kRunning = 0, kPressed = 1, kEnding = 99 };

CtrlCState GetCtrlCState();
void SetCtrlCState(CtrlCState state);

/// The signal handler: turns `kRunning` into `kPressed` and says so on standard output.
void OnCtrlC(int signal_number);
void InstallCtrlCHandler();
void DefaultCtrlCAction();

/// Ignores SIGINT while it lives, so that a press never cuts a file off.
class IgnoreCtrlC {
 public:
  /// What a press does afterwards during set-up. During a run it always reaches the handler.
  enum class Afterwards { kHandler, kDefaultAction };

  explicit IgnoreCtrlC(Afterwards afterwards);
  ~IgnoreCtrlC();
  IgnoreCtrlC(const IgnoreCtrlC&) = delete;
  IgnoreCtrlC& operator=(const IgnoreCtrlC&) = delete;

 private:
  Afterwards afterwards_;
};

/// Lets a long piece of the set-up take note of a press, as a run does, while it lives; it then
/// reads `GetCtrlCState` now and then. Afterwards a press has its default effect again.
class NoteCtrlC {
 public:
  NoteCtrlC();
  ~NoteCtrlC();
  NoteCtrlC(const NoteCtrlC&) = delete;
  NoteCtrlC& operator=(const NoteCtrlC&) = delete;
};

}  // namespace brumo
