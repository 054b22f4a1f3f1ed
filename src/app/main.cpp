// brumorun: runs each control file of its command line as a simulation of its own.
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"
#include "core/base/build_info.h"
#include "core/base/ctrl_c.h"
#include "core/base/huge_pages.h"

namespace brumo {
namespace {

void WriteBanner(DiagStream& diag) {
  diag.Debug(std::string(76, '-'));
  diag.Debug("Brumo-Oxl (OpenMP) ");
  diag.Debug("64-bit Version on Linux ");
  diag.Debug("Version: ", VersionText());
  diag.Debug(
      "Brumo simulates the water balance and the runoff of river catchments\n"
      "on a raster grid: from station weather through snow, evapotranspiration\n"
      "and the soil to the discharge at the gauges.\n"
      "The manual in docs/ describes the control file, the equations\n"
      "and every exit code.\n"
      "\n"
      "Ctrl-C opens a menu that ends a run in good order.\n",
      std::string(75, '-'));
}

int RunControlFile(DiagStream& diag, const std::optional<std::string>& control_file) {
  ModellApplication application(diag, control_file);
  // The state comes before the handler, which notes a press only while the state is kRunning.
  SetCtrlCState(CtrlCState::kRunning);
  InstallCtrlCHandler();
  const int exit_code = application.run();
  const int state_code = application.ClearMemory();
  // Set only after the state file is dealt with, so the modules are gone when the run counts as
  // over.
  SetCtrlCState(CtrlCState::kNoRun);
  // All else is written, but a control file after this one could start from the old state.
  if (state_code != 0) throw Failure(static_cast<ErrorCode>(state_code));
  return exit_code;
}

int RunAll(DiagStream& diag, const CommandLine& command_line) {
  WriteBanner(diag);
  // A command line without arguments goes through an application with no control file, which fails
  // with the usage message. With options alone nothing runs, and the code is 0.
  int exit_code = command_line.empty ? RunControlFile(diag, std::nullopt) : 0;
  for (const std::string& control_file : command_line.control_files) {
    // The code of the last control file is the one returned. A failure throws out of the loop, so
    // the files after it do not run.
    exit_code = RunControlFile(diag, control_file);
  }
  diag.Debug("exitcode ", exit_code);
  diag.Debug("o.k.\n\nthe end.");
  return exit_code;
}

int Main(const CommandLine& command_line) {
  // Lives outside the try block so that the handlers can still write to it. It stays empty if
  // opening the diagnostics fails, and report then uses standard output.
  std::optional<DiagStream> diag;
  const auto report = [&](const auto&... pieces) {
    if (diag) {
      diag->Write(Level::kFatal, pieces...);
    } else {
      std::cout << Concat(pieces...) << std::endl;
    }
  };

  // Kept for exceptions that bring no code of their own.
  ErrorCode code = ErrorCode::kUnexpected;
  try {
    diag.emplace(command_line.diagnostics_file, command_line.threshold, std::cout);
    return RunAll(*diag, command_line);
  } catch (const Failure& failure) {
    code = failure.code();
    // The cause is often in the log already, as RunPhase writes it; an empty one is not reported
    // again.
    if (!failure.unreported_cause().empty()) report(failure.unreported_cause());
  } catch (const std::bad_alloc&) {
    report("memory allocation error: no memory is left");
    code = ErrorCode::kOutOfMemory;
  } catch (const std::exception& error) {
    report("unexpected failure: ", error.what());
  } catch (...) {
    report("unexpected failure of an unknown kind");
  }
  const int exit_code = static_cast<int>(code);
  report("Execption ", exit_code, " caught at top level!");
  report("Program aborted with exit code ", exit_code);
  return exit_code;
}

}  // namespace
}  // namespace brumo

int main(int argc, char** argv) {
  // Comes before the vector of arguments, so that the heap is prepared before the program's own
  // first allocations here.
  brumo::PrepareHeapForHugePages();
  // argc may be 0, and argv + 1 would then lie behind the end of the range.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return brumo::Main(brumo::ParseCommandLine(arguments));
}
