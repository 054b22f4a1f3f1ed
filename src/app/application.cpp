#include "app/application.h"

#include <iostream>

#include "app/ctrl_c_menu.h"
#include "core/build_info.h"
#include "core/ctrl_c.h"

namespace brumo {
namespace {

/// Runs one phase of a run. Whatever goes wrong leaves as a `Failure`, after `closing_line`.
void RunPhase(DiagStream& diag, std::string_view closing_line, const auto& phase) {
  ErrorCode code = ErrorCode::kUnexpected;
  try {
    phase();
    return;
  } catch (const Failure& failure) {
    code = failure.code();
  } catch (const MatrixAllocationError&) {
    diag.Write(Level::kFatal, "memory allocation error 2 in matrix()");
    code = ErrorCode::kMatrixAllocation;
  } catch (const std::exception& error) {
    diag.Write(Level::kFatal, "unexpected failure: ", error.what());
  }
  diag.Fatal(code, closing_line);
}

}  // namespace

/// In the order of their construction.
struct ModellApplication::Modules {};

ModellApplication::ModellApplication(DiagStream& diag,
                                     const std::optional<std::string>& control_file)
    : memory_handling(diag, "ModellApplication"),
      context_(diag),
      modules_(std::make_unique<Modules>()) {
  WriteBuildLine(diag, "modappli");
  RunPhase(diag, "exceptions in ModellApplication::init() caught!", [&] {
    if (!control_file) {
      diag.Fatal(ErrorCode::kUsage,
                 "\nusage: brumorun <1.cntrl-file> [<2.cntrl-file> ... [n.cntrl-file]]\n");
    }
    init(*control_file);
  });
  SetInitialised(true);
}

ModellApplication::~ModellApplication() = default;

void ModellApplication::init(const std::string& control_file) {
  context_.control_file.name = control_file;
}

int ModellApplication::run() {
  RunPhase(diag(), "Exception in Modellapplication::run() caught!", [&] {
    do {
      if (GetCtrlCState() == CtrlCState::kPressed) AnswerCtrlC();
      RunTimeStep(CurrentDate());
    } while (AdvanceInputs());
  });
  return static_cast<int>(GetCtrlCState());
}

Date ModellApplication::CurrentDate() const { return kNoDate; }

void ModellApplication::RunTimeStep(const Date& /*date*/) {}

bool ModellApplication::AdvanceInputs() { return false; }

void ModellApplication::AnswerCtrlC() {
  const CtrlCChoice choice = AskCtrlCMenu(diag(), std::cin);
  if (choice == CtrlCChoice::kAbort) {
    diag().Fail(Level::kWarning, ErrorCode::kKilledByUser,
                "program manually killed by pressing Ctrl-C and selecting 2!");
  }
  if (choice == CtrlCChoice::kEndAfterStep) EndAfterThisStep();
  if (choice == CtrlCChoice::kFlush) FlushOnRequest();
  SetCtrlCState(choice == CtrlCChoice::kEndAfterStep ? CtrlCState::kEnding : CtrlCState::kRunning);
  InstallCtrlCHandler();
}

void ModellApplication::EndAfterThisStep() {}

void ModellApplication::FlushOnRequest() {}

void ModellApplication::FlushAtEnd() {}

void ModellApplication::ClearMemory() {
  RunPhase(diag(), "Exception in Modellapplication::ClearMemory() caught!", [&] {
    diag().Debug("end of simulation reached successfully!");
    diag().Debug("free memory ...");
    FlushAtEnd();
    ReleaseModules();
    context_.storage_content.Write(diag(), context_.settings);
    diag().Debug("o.k.");
    diag().BeginDebug("now removing modules...");
    modules_.reset();
    SetInitialised(false);
    diag().Debug("o.k.\n\nthe end.");
  });
}

void ModellApplication::ReleaseModules() { diag().Debug("meteointerpolators are freed..."); }

}  // namespace brumo
