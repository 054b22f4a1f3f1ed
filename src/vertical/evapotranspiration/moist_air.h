// The physics of moist air. Temperatures T are in °C, pressures in hPa.
#pragma once

#include <cmath>

#include "core/base/numerics.h"

namespace brumo {

inline constexpr double kSeaLevelPressure = 1013;

constexpr double InKelvin(double T) { return T + 273.15; }

/// The barometric formula; `elevation` is in m.
inline double PressureAtElevation(double elevation, double T) {
  const double scale_height = 7991 + 29.33 * T;  // m
  return kSeaLevelPressure * std::exp(-elevation / scale_height);
}

/// Over water, after Magnus and Tetens.
inline double SaturationVapourPressure(double T) {
  return 6.1078 * std::exp(17.269 * T / (T + 237.3));
}

/// Δ: the slope of the saturation curve, in hPa/K.
inline double SaturationSlope(double T) {
  return 25029 * std::exp(17.26 * T / (T + 237.3)) / Square(T + 237.3);
}

/// γ, in hPa/K.
constexpr double PsychrometricConstant(double T, double pressure) {
  return 1.6158 * pressure / (2500.8 - 2.372 * T);
}

/// The energy that evaporates 1 mm, in Wh/m².
constexpr double LatentHeatPerMillimetre(double T) { return 694.67 - 0.6589 * T; }

}  // namespace brumo
