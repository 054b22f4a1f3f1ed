// The set-up module on a scenario, within the test's own process.
#pragma once

#include <sstream>

#include "setup/setup_module.h"
#include "support/scenario.h"

namespace brumo {

/// For looking at the grids, and for stepping through any dates without meteorological inputs.
class SetupRun {
 public:
  explicit SetupRun(const Scenario& scenario) {
    scenario.Write();
    while (!module_.InitNextStep()) {
    }
    module_.CreateGridStatistics();
  }

  defaultini& module() { return module_; }
  /// Puts the files of the last step and of the release in place, as the end of a run does.
  void EndRun() { context_.warm_state.Commit(); }
  const RunSettings& settings() const { return context_.settings; }
  std::vector<double> Cells(std::string_view identifier) const {
    return CellsOf(module_.GetGrid(identifier));
  }

  void Step(const Date& date) {
    module_.ReadPeriodicGrids(date);
    module_.OutputGrids(date);
  }

 private:
  std::ostringstream console_;
  DiagStream diag_{"diag.xml", Level::kDebug, console_};
  RunContext context_{diag_};
  defaultini module_{context_, Scenario::kControlFile};
};

}  // namespace brumo
