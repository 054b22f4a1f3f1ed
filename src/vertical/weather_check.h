// Catching gaps in the weather before the sub-models take them for numbers.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/frame/run_context.h"

namespace brumo {

/// A gap in the precipitation or the temperature would spoil the storages for the rest of the run,
/// so it ends the run. One in another quantity spoils the fluxes of its step, and gets a warning.
class WeatherCheck {
 public:
  /// No weather is lower. The usual gap markers are, also when they are scaled from tenths.
  static constexpr double kLowestWeather = -99;

  struct Needs {
    bool precipitation = false;
    bool atmosphere = false;  // all the other quantities
  };

  WeatherCheck(RunContext& context, Needs needs);

  /// If `grid` is watched, the pass that makes it searches it, and `first_gap` gives what that
  /// search found in the step: the first cell below `kLowestWeather`. Returns whether it is.
  bool SearchedBy(const Grid& grid, const std::function<std::optional<Cell>()>& first_gap);

  void Check(const Date& date);

 private:
  struct Quantity {
    const GridTableEntry* entry = nullptr;  // null once it has had its warning
    bool is_vital = false;
    std::function<std::optional<Cell>()> first_gap;  // if empty, the grid is searched here
  };

  DiagStream& diag_;
  std::vector<Quantity> quantities_;
};

}  // namespace brumo
