// The water on the leaves of one vegetation layer: a bucket that spills and evaporates. Amounts are
// in mm over the whole cell.
#pragma once

#include <algorithm>
#include <utility>

namespace brumo {

/// Catches the share `coverage` of `water`, and returns what passes or drips off.
inline double Intercept(double& storage, double water, double coverage, double capacity) {
  storage += coverage * water;
  const double drip = storage > capacity ? std::exchange(storage, capacity) - capacity : 0;
  return (1 - coverage) * water + drip;
}

/// Returns as much of `demand` as the storage can meet.
inline double EvaporateFromCanopy(double& storage, double demand) {
  const double evaporation = std::min(demand, storage);
  storage -= evaporation;
  return evaporation;
}

}  // namespace brumo
