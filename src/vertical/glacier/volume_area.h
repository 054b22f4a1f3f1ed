// The volume-area relation of glaciers, V = c · A^γ (Bahr, Meier and Peckham 1997).
#pragma once

#include <cmath>

namespace brumo {

inline constexpr double kLeastGlacierArea = 0.01;      // km²
inline constexpr double kLeastGlacierVolume = 0.0543;  // m · km²; that of the least area, usually
inline constexpr double kIceDensity = 0.85;            // relative to water

/// Areas are in km², and volumes in m · km², which is 10⁶ m³.
struct VolumeAreaRelation {
  double VAscaling = 28.5;
  double VAexponent = 1.36;

  double Volume(double area) const { return VAscaling * std::pow(area, VAexponent); }
  double Area(double volume) const { return std::pow(volume / VAscaling, 1 / VAexponent); }
};

}  // namespace brumo
