// One run: its modules, the order in which they are built, stepped and released.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/ctrl_c_menu.h"
#include "core/base/date.h"
#include "core/frame/memory_handling.h"
#include "core/frame/run_context.h"

namespace brumo {

/// Each of its three phases adds a line of its own to a failure and passes it on as a `Failure`.
class ModellApplication : public memory_handling {
 public:
  /// Builds every module. Without a control file it fails with the usage message.
  ModellApplication(DiagStream& diag, const std::optional<std::string>& control_file);
  ~ModellApplication() override;

  /// Runs the time steps and returns the exit code: 0, or what Ctrl-C has made of it.
  int run();
  /// Ends a run that has not failed: writes what is still buffered and the state. Returns the
  /// exit code of a state file that could not be written, else 0; the caller then ends the
  /// program with it once the rest is written.
  int ClearMemory();

 private:
  struct Modules;

  void init(const std::string& control_file);
  /// The grid statistics and the regions, once every stage of the set-up module has run.
  void FinishSetup();
  void BuildWeather();
  void BuildVerticalBalance();
  void BuildRouting();
  void ConnectGlaciers();
  void BuildWeatherCheck();

  void RunTimeStep(const Date& date);
  void InterpolateWeather(const Date& date);
  void UpdateParameters(const Date& date);
  void WriteWeather();
  void MoveWater(const Date& date);
  void WriteGridsAndPoints(const Date& date);

  void AnswerCtrlC();
  /// Tells whether the filling of the channels goes on.
  bool AnswerCtrlCWhileFilling();
  /// Fails on the answer that ends the program at once.
  CtrlCChoice AskCtrlC();
  void EndAfterThisStep();

  /// The two occasions flush in a different order.
  void FlushOnRequest();
  void FlushAtEnd();
  void FlushWaterStatistics();
  void ReleaseModules();

  RunContext context_;
  std::unique_ptr<Modules> modules_;
  bool ends_after_first_step_ = false;  // as Ctrl-C cut the filling short
};

}  // namespace brumo
