// Permafrost: the ground thaws with the square root of the time since the snow has gone (Stefan's
// solution), and roots reach no deeper than the thaw. docs/glaciers.md describes its section.
#pragma once

#include <cmath>
#include <memory>
#include <optional>

#include "core/frame/module.h"

namespace brumo {

struct ThawParameters {
  double Min_Snow_Age_Refreeze = 0;  // days of snow cover after which the ground is frozen again
  double Max_SWE_SnowFree = 0;       // mm of snow up to which the ground counts as bare
};

struct ThawState {
  double snow_free_days = 0;   // since the ground was last frozen
  double snow_cover_days = 0;  // without a break
  double depth = 0;            // m
};

/// The state after a step of `days` under `snow` mm. `coefficient` is in m per square root of a
/// day.
inline ThawState Thaw(ThawState state, const ThawParameters& p, double coefficient, double snow,
                      double days) {
  if (snow <= p.Max_SWE_SnowFree) {
    state.snow_cover_days = 0;
    state.snow_free_days += days;
    if (state.snow_free_days > 0) state.depth = coefficient * std::sqrt(state.snow_free_days);
  } else {
    state.snow_cover_days += days;
    if (state.snow_cover_days >= p.Min_Snow_Age_Refreeze) state.snow_free_days = state.depth = 0;
  }
  return state;
}

class Permafrost {
 public:
  /// Null unless the grids that switch it on exist.
  static std::unique_ptr<Permafrost> Find(modelobject& module);

  /// Reads the section [permafrost].
  explicit Permafrost(modelobject& module);

  /// For one block of cells, once their snow storage `snow` is final for a step of `days`, in mm.
  void StepBlock(CellRange block, const Grid& snow, double days);
  /// Once every block has been stepped.
  void Record(const Date& date);

 private:
  bool IsPermafrost(Cell cell) const { return coefficient_[cell] > nodata_; }

  Grid& snow_free_days_;
  Grid& snow_cover_days_;
  const Grid& coefficient_;
  Grid& depth_;
  Grid& root_depth_;
  double nodata_;
  ThawParameters parameters_;
  zonalstatistic* statistics_ = nullptr;
  std::optional<ZoneSum> depth_sum_;  // weighted by `weight_sum_`; none if the file is off
  std::optional<ZoneSum> weight_sum_;
};

}  // namespace brumo
