// How much of a demand the snow, a lake and the soil can meet. Amounts are in mm.
#pragma once

#include <algorithm>

namespace brumo {

/// Takes what it can off both the storage and the demand, and returns it.
inline double MeetDemand(double& storage, double& demand) {
  const double amount = std::min(storage, demand);
  storage -= amount;
  demand -= amount;
  return amount;
}

/// What plants transpire of `demand` when the share `moisture` of their root zone is filled.
inline double StressedTranspiration(double demand, double moisture) {
  constexpr double kOnsetOfStress = 0.6;
  return demand * std::min(std::max(moisture, 0.0) / kOnsetOfStress, 1.0);
}

/// Takes what it can of `demand` from a root zone that holds the share `moisture` of `capacity`,
/// and returns it. A negative demand is dew.
inline double DrawFromRootZone(double& moisture, double capacity, double demand) {
  if (capacity <= 0) return 0;
  const double content = std::max(moisture, 0.0) * capacity;
  if (demand > content) {
    moisture = 0;
    return content;
  }
  moisture = std::max(moisture - demand / capacity, 0.0);
  return demand;
}

}  // namespace brumo
