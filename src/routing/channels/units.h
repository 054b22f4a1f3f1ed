// The routing's two measures of flow: a depth per step over an area, and a discharge.
#pragma once

#include "core/base/date.h"
#include "core/base/units.h"

namespace brumo {

/// From m³/s to mm per step, over `area` km² and for steps of `interval` minutes.
constexpr double M3sToMm(double discharge, double area, double interval) {
  return discharge * 0.06 * interval / area;
}

/// From mm per step to m³/s: 1 mm on 1 km² is 1000 m³, or 1000/60 m³/s for one minute.
constexpr double MmToM3s(double depth, double area, double interval) {
  return depth * area * 16.6666667 / interval;
}

/// The two conversions for one place in the network.
struct FlowScale {
  double area = 1;      // km²
  double interval = 1;  // minutes

  double ToMm(double discharge) const { return M3sToMm(discharge, area, interval); }
  double ToM3s(double depth) const { return MmToM3s(depth, area, interval); }
  double seconds() const { return interval * kSecondsPerMinute; }
};

/// The date of the passes that fill the network before the first step.
inline constexpr Date kInitialisationPass = {};

constexpr bool IsRegularStep(const Date& date) { return date.month >= 1; }

}  // namespace brumo
