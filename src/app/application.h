// One run: its modules, the order in which they are built, stepped and released.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/memory_handling.h"
#include "core/module.h"
#include "core/run_context.h"

namespace brumo {

/// Each of its three phases adds a line of its own to a failure and passes it on as a `Failure`.
class ModellApplication : public memory_handling {
 public:
  /// Builds every module. Without a control file it fails with the usage message.
  ModellApplication(DiagStream& diag, const std::optional<std::string>& control_file);
  ~ModellApplication() override;

  /// Runs the time steps and returns the exit code: 0, or what Ctrl-C has made of it.
  int run();
  /// Ends a run that has not failed: writes what is still buffered and the state.
  void ClearMemory();

 private:
  struct Modules;

  void init(const std::string& control_file);

  void RunTimeStep(const Date& date);

  void AnswerCtrlC();
  void EndAfterThisStep();
  /// The two occasions flush in a different order.
  void FlushOnRequest();
  void FlushAtEnd();
  void ReleaseModules();

  RunContext context_;
  std::unique_ptr<Modules> modules_;
};

}  // namespace brumo
