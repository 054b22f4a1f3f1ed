/*
 * Steps a copy of the stored volume through one time step and averages what the rule releases.
 */
#include "routing/water_works/reservoir_outflow.h"

namespace brumo {

double OutflowRule::Release(double volume, double inflow) const {
  // Exactly at the last key the rule's own points still apply, and so does `active`.
  if (volume <= column.points.back().key) return active ? column.Lookup(volume) : 0;
  if (!lake_flood_volume) return inflow;
  const double release = column.Extrapolate(volume);
  return volume > *lake_flood_volume ? std::max(release, inflow) : release;
}

double GetOutflow(const OutflowRule& rule, double volume, double inflow, SubSteps sub_steps,
                  std::span<Withdrawal> withdrawals) {
  for (Withdrawal& withdrawal : withdrawals) withdrawal.volume = 0;
  if (sub_steps.count == 0) return 0;
  const double seconds = sub_steps.seconds;
  double released = 0;
  for (int i = 0; i < sub_steps.count; ++i) {
    volume = std::max(volume + inflow * seconds, 0.0);
    // The release comes before the withdrawals, so these get only what it leaves in the sub-step.
    released += TakeFrom(volume, rule.Release(volume, inflow) * seconds);
    for (Withdrawal& withdrawal : withdrawals) {
      withdrawal.volume += TakeFrom(volume, withdrawal.RuleValueForVolume(volume) * seconds);
    }
  }
  return released / (sub_steps.count * seconds);
}

}  // namespace brumo
