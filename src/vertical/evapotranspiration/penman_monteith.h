// The equation of Penman and Monteith (Monteith 1965), for the day or the night part of a step.
// Energy is counted as the millimetres that it can evaporate, and resistances are in s/m.
#pragma once

#include <algorithm>
#include <cmath>

#include "vertical/evapotranspiration/moist_air.h"

namespace brumo {

/// The air above a cell during one part of a step.
struct DryingAir {
  /// In mm, from a surface with the resistance `rs`. `conductance` is 1 / ra.
  double Evaporation(double energy, double conductance, double rs) const {
    return (energy * slope_ratio + drying_power * conductance) /
           (slope_ratio + 1 + rs * conductance);
  }

  double slope_ratio = 0;   // Δ/γ
  double drying_power = 0;  // mm·s/m
};

/// In mm·s/m, of air that lacks `vapour_deficit` hPa for so many `seconds`.
inline double DryingPower(double T, double vapour_deficit, double seconds) {
  constexpr double kVapourDensity = 0.216876;  // kg·K/(m³·hPa)
  return seconds * kVapourDensity * std::max(vapour_deficit, 0.0) / InKelvin(T);
}

/// The net loss of long-wave radiation in W/m², after Brunt. `diffuse_share` is the share of it
/// that is lost under a closed cloud cover too.
inline double LongWaveLoss(double T, double vapour_pressure, double sunshine,
                           double diffuse_share) {
  constexpr double kStefanBoltzmann = 5.67e-8;  // W/(m²·K⁴)
  const double emissivity = 0.48 - 0.065 * std::sqrt(std::max(vapour_pressure, 0.0));
  const double clear_sky = diffuse_share + (1 - diffuse_share) * sunshine;
  return emissivity * clear_sky * kStefanBoltzmann * Square(Square(InKelvin(T)));
}

/// The share of the day's net radiation that does not go into the ground.
inline constexpr double kAvailableByDay = 0.9;

/// The aerodynamic resistance in calm air, after Thom and Oliver (1977). `z0` is in m.
inline double CalmResistance(double z0) {
  constexpr double kForestRoughness = 2;
  constexpr double kForestResistance = 25;
  return z0 <= kForestRoughness ? 4.72 * Square(std::log(20 / z0)) : kForestResistance;
}

/// 1 / ra. `wind_speed` is in m/s.
constexpr double AerodynamicConductance(double calm_resistance, double wind_speed) {
  return (1 + 0.54 * wind_speed) / calm_resistance;
}

/// The conductance of a path to which `resistance` is added.
constexpr double InSeries(double conductance, double resistance) {
  return conductance / (1 + conductance * resistance);
}

/// The share of the radiation that leaves absorb, after Beer; `optical_depth` is k · LAI.
inline double AbsorbedByLeaves(double optical_depth) { return 1 - std::exp(-optical_depth); }

/// By how much the resistance by day exceeds that of a dense canopy; `leaf_area` is LAI · VCF.
inline double SparseCanopyFactor(double leaf_area) { return 1 / (1 - std::pow(0.6, leaf_area)); }

/// With the stomata closed; `leaf_area` is LAI · VCF.
constexpr double NightCanopyResistance(double leaf_area) { return 1 / (0.0004 * leaf_area); }

inline constexpr double kLeaflessResistance = 2500;

}  // namespace brumo
