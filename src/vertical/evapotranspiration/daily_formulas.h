// The empirical formulas of the potential evapotranspiration, in mm per day. Temperatures T are in
// °C. A result may be negative.
#pragma once

#include <algorithm>
#include <cmath>

#include "vertical/evapotranspiration/moist_air.h"

namespace brumo {

/// Hamon (1961). `day_share` is the daylit share of the day, and `PEC` the local coefficient.
inline double Hamon(double T, double day_share, double PEC) {
  const double day_length = 2 * day_share;  // in 12 hours
  const double saturated_density = 216.7 * SaturationVapourPressure(T) / (T + 273.3);  // g/m³
  return 0.1651 * PEC * day_length * saturated_density;
}

/// Wendling (1975). The global radiation is in Wh/m², and `fk` is the coast factor.
inline double Wendling(double T, double global_radiation, double albedo, double fk) {
  const double radiation = 0.36 * global_radiation;  // J/cm²
  return (radiation * (1.1 - albedo) + 93 * fk) * (T + 22) / (150 * (T + 123));
}

/// In hPa: over water, and over ice below freezing.
inline double HaudeSaturationPressure(double T) {
  return 6.11 * std::exp(T >= 0 ? 17.62 * T / (T + 243.12) : 22.46 * T / (T + 272.46));
}

/// Haude (1955), from the air at 14 h. `fh` is in mm per hPa.
inline double Haude(double saturation_pressure, double relative_humidity, double fh) {
  constexpr double kMost = 7;
  return std::min(saturation_pressure * fh * (1 - relative_humidity), kMost);
}

}  // namespace brumo
