// The surroundings of a module, for testing it without the executable.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/frame/run_context.h"
#include "support/files.h"

namespace brumo {

using Rows = std::vector<std::vector<double>>;

inline constexpr double kNo = kMissingValue;

Matrix MatrixOf(const Rows& rows);

/// A run context in a scratch directory, with the zone grid registered and ASCII output.
class TestRun {
 public:
  /// The numbers of rows and columns of `geometry` are taken from `zone_codes`.
  explicit TestRun(const Rows& zone_codes = {{1}}, GridGeometry geometry = {.cellsize = 100});

  RunContext& context() { return context_; }
  DiagStream& diag() { return diag_; }
  RunSettings& settings() { return context_.settings; }
  Domain& domain() { return *context_.domain; }
  /// All messages so far.
  std::string console() const { return console_.str(); }

  void SetControlFile(std::string text) { context_.control_file = {"test.ctl", std::move(text)}; }
  Grid& AddGrid(const std::string& identifier, double value);
  Grid& AddGrid(const std::string& identifier, const Rows& rows);
  Grid& grid(const std::string& identifier);
  /// Puts the files of the last step and of the release in place, as the end of a run does.
  void EndRun() { context_.warm_state.Commit(); }

 private:
  ScratchDirectory directory_;
  std::ostringstream console_;
  DiagStream diag_;
  RunContext context_;
};

/// The code with which `action` fails; 0 if it does not.
int FailureCode(const auto& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return static_cast<int>(failure.code());
  }
  return 0;
}

/// The catchment cells, for comparing with `ElementsAre`.
inline std::vector<double> CellsOf(const Grid& grid) {
  return {grid.cells().begin(), grid.cells().end()};
}

}  // namespace brumo
