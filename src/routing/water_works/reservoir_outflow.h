// What leaves a reservoir during one step, by explicit sub-steps through its rules.
#pragma once

#include <algorithm>
#include <limits>
#include <optional>
#include <span>

#include "routing/water_works/rule_table.h"

namespace brumo {

inline constexpr double kUnlimited = std::numeric_limits<double>::infinity();

struct OutflowRule {
  /// In m³/s, for a `volume` in m³ and an `inflow` in m³/s. Above its rule a reservoir passes its
  /// inflow on; a lake follows the rule's last segment and rises further.
  double Release(double volume, double inflow) const;

  const RuleColumn& column;
  bool active = false;  // by weekday and hour; it has no bearing above the last key
  /// For a lake: the volume in m³ above which it releases at least its inflow.
  std::optional<double> lake_flood_volume;
};

/// An abstraction that draws on the volume itself, during one step.
struct Withdrawal {
  /// In m³/s.
  double RuleValueForVolume(double stored) const {
    return rule ? std::clamp(rule->Lookup(stored), 0.0, capacity) : 0;
  }

  const RuleColumn* rule = nullptr;  // null while it rests
  double capacity = kUnlimited;      // m³/s that the receiving river can still take
  double volume = 0;                 // m³ taken
};

struct SubSteps {
  int count = 0;
  double seconds = 0;  // each
};

/// The mean outflow in m³/s of a step that starts with `volume` m³ and has an `inflow` in m³/s.
/// Sets the volume of each of the `withdrawals`.
double GetOutflow(const OutflowRule& rule, double volume, double inflow, SubSteps sub_steps,
                  std::span<Withdrawal> withdrawals);

/// Takes `wanted` out of `store`, but not more than it holds, and returns what was taken.
inline double TakeFrom(double& store, double wanted) {
  const double taken = std::max(std::min(wanted, store), 0.0);
  store -= taken;
  return taken;
}

}  // namespace brumo
