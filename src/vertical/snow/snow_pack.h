// The snow pack of one cell: a solid storage, and the liquid water in its pores. Amounts are in mm
// of water.
#pragma once

#include <algorithm>
#include <utility>

namespace brumo {

/// The temperatures between which rain and snow fall together.
struct RainSnowTransition {
  double transzone = 0;  // K, half the width
  double T0R = 0;        // °C, the middle

  double warm_end() const { return T0R + transzone; }
  /// The share of the precipitation that falls as snow at `temperature`.
  double SnowShare(double temperature) const {
    if (temperature > warm_end()) return 0;
    if (temperature <= T0R - transzone) return 1;
    return (warm_end() - temperature) / (2 * transzone);
  }
};

struct SnowPack {
  double solid = 0;
  double liquid = 0;

  double total() const { return solid + liquid; }
};

/// The water that leaves a pack in one step.
struct SnowOutflow {
  double water = 0;
  double in_thaw = 0;  // the same, but 0 unless snow has melted in the step
};

inline void AddPrecipitation(SnowPack& pack, double precipitation, double snow_share) {
  pack.solid += snow_share * precipitation;
  pack.liquid += (1 - snow_share) * precipitation;
}

/// Melts as much of `potential` as there is snow, and returns that. A negative amount freezes
/// liquid water, as far as there is any.
inline double Melt(SnowPack& pack, double potential) {
  const double melt = std::min(pack.solid, std::max(potential, -pack.liquid));
  pack.solid -= melt;
  pack.liquid += melt;
  return melt;
}

inline void Refreeze(SnowPack& pack, double potential) { Melt(pack, -potential); }

/// Releases the liquid water that the pack cannot hold, and returns it. `CWH` is the holding
/// capacity as a share of the solid storage.
inline double Drain(SnowPack& pack, double CWH) {
  const double held = std::min(pack.liquid, CWH * pack.solid);
  return std::exchange(pack.liquid, held) - held;
}

inline SnowOutflow MeltAndDrain(SnowPack& pack, double potential_melt, double CWH) {
  const double melt = Melt(pack, potential_melt);
  const double water = Drain(pack, CWH);
  return {.water = water, .in_thaw = melt > 0 ? water : 0};
}

}  // namespace brumo
