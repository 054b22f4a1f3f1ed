// Global radiation under a clear sky, and its relation to the sunshine duration under any other.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "submodel/solar_geometry.h"
#include "vertical/evapotranspiration/moist_air.h"

namespace brumo {

/// The clearness is the global radiation relative to that under a clear sky. It and the relative
/// sunshine duration are cubics of each other.
struct SunshineRelation {
  double diffuse_share() const { return a[0]; }

  /// `factor` is the radiation correction, which leaves the diffuse light alone.
  double Clearness(double sunshine, double factor = 1) const {
    return a[0] + sunshine * (a[1] + sunshine * (a[2] + sunshine * a[3])) * factor;
  }
  double Sunshine(double clearness) const {
    if (clearness <= x0) return 0;
    const double cubic = CS[0] + clearness * (CS[1] + clearness * (CS[2] + clearness * CS[3]));
    return std::clamp(cubic, 0.0, 1.0);
  }
  /// What a slope with the radiation correction `factor` gets of a measured radiation.
  double OnSlope(double radiation, double sunshine, double factor) const {
    return radiation * (1 + (1 - a[0]) * sunshine * (factor - 1));
  }

  std::array<double, 4> a{};
  std::array<double, 4> CS{};
  double x0 = 0;  // the clearness up to which the sun does not shine
};

/// The real roots of x² + p·x + q, the smaller first.
std::vector<double> SolveQuadratic(double p, double q);

/// The x0 of the coefficients `CS`, if they have one from 0 to 1: where a cubic turns, or where a
/// polynomial of lower degree is 0.
std::optional<double> SunshineThreshold(const std::array<double, 4>& CS);

/// Of the clear atmosphere, to a beam from the zenith.
struct Transmissivity {
  double At(const Date& date) const;

  double mean = 0;
  double amplitude = 0;  // added in December, taken off in June
};

/// The sun's course over the daylit part of one step, in pieces of at most an hour.
class ClearSky {
 public:
  /// A sky without sun.
  ClearSky() = default;
  /// For the step of `step_hours` that ends at the local hour `step_end`. A step longer than a
  /// day repeats its last day.
  ClearSky(const Date& date, const GeographicPosition& position, const DayNight& parts,
           double step_end, double step_hours, double transmissivity);

  bool has_sun() const { return !pieces_.empty(); }
  /// In Wh/m² on level ground, at an air pressure in hPa.
  double Radiation(double pressure) const {
    double sum = 0;
    for (const Piece& piece : pieces_) sum += piece.above * std::exp(piece.extinction * pressure);
    return sum;
  }

 private:
  struct Piece {
    double above;       // Wh/m² above the atmosphere
    double extinction;  // per hPa: ln τ / (1013 · cos Z)
  };

  std::vector<Piece> pieces_;
};

}  // namespace brumo
