// The water on the leaves of one vegetation layer: a bucket that spills and evaporates. Amounts are
// in mm over the whole cell.
#pragma once

#include <algorithm>

namespace brumo {

/// Catches the share `coverage` of `water`, and returns what passes or drips off.
inline double Intercept(double& storage, double water, double coverage, double capacity) {
  const double caught = storage + coverage * water;
  storage = std::min(caught, capacity);
  const double drip = caught - storage;
  return (1 - coverage) * water + drip;
}

/// Returns as much of `demand` as the storage can meet.
inline double EvaporateFromCanopy(double& storage, double demand) {
  const double evaporation = std::min(demand, storage);
  storage -= evaporation;
  return evaporation;
}

}  // namespace brumo
