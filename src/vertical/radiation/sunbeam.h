// Direct sunlight on level and on inclined ground, and what it does to the air temperature.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "submodel/solar_geometry.h"

namespace brumo {

/// A unit vector. The product of two is the cosine of the angle between them.
struct Direction {
  /// In radians: the azimuth from north through east, the zenith angle from the vertical. The
  /// normal of a slope has the aspect as its azimuth and the slope as its zenith angle.
  static Direction Of(double azimuth, double zenith) {
    return {std::sin(zenith) * std::sin(azimuth), std::sin(zenith) * std::cos(azimuth),
            std::cos(zenith)};
  }

  friend double operator*(const Direction& a, const Direction& b) {
    return a.east * b.east + a.north * b.north + a.up * b.up;
  }

  double east = 0;
  double north = 0;
  double up = 1;
};

/// The direct sunlight of one sub-interval of a step.
struct Sunbeam {
  /// In Wh/m².
  double OnLevelGround() const { return energy * direction.up; }
  /// In Wh/m², on unshaded ground with this normal. Under an overcast sky every slope that faces
  /// the sun at all gets what level ground gets.
  double OnSlope(const Direction& normal, bool overcast) const {
    constexpr double kLargestGain = 5;
    const double cos_zenith = direction.up;
    const double cos_incidence = std::max(normal * direction, 0.0);
    if (overcast) return cos_incidence > 0 ? OnLevelGround() : 0;
    return energy * std::min(cos_incidence, kLargestGain * cos_zenith);
  }

  bool is_night = true;
  SunPosition sun;  // in the middle of the daylit part
  Direction direction;
  double energy = 0;  // Wh/m² on a surface that faces the sun
};

/// The sub-intervals of the step of `step_hours` that ends at the local hour `step_end`.
std::vector<Sunbeam> SunbeamsOfStep(const Date& date, const GeographicPosition& position,
                                    double step_end, double step_hours, int splittings);

/// In K: how much warmer a slope is than level ground when it gets `factor` times its sunlight.
/// `sunshine` is the relative sunshine duration.
inline double ExposureWarming(double factor, double spread, double sunshine) {
  constexpr double kLeastFactor = 0.2;
  constexpr double kLogOfLeastFactor = -1.6094;
  return (factor > kLeastFactor ? std::log(factor) : kLogOfLeastFactor) * spread * sunshine;
}

}  // namespace brumo
