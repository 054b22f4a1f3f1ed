// A quantity as a function of elevation: three straight layers, and a trend across the map.
#pragma once

#include <array>
#include <optional>

#include "meteo/stations.h"

namespace brumo {

struct ElevationLine {
  double intercept = 0;  // at sea level
  double gradient = 0;   // per metre

  double At(double z) const { return intercept + gradient * z; }
};

/// c0 + cx·x + cy·y
struct TrendPlane {
  double c0 = 0;
  double cx = 0;  // per metre east
  double cy = 0;  // per metre north

  double At(MapPoint point) const { return c0 + cx * point.x + cy * point.y; }
};

struct RegressionParameters {
  ElevationLine lower;   // below z_low; with a missing intercept there is no regression
  double z_low = 0;      // m
  ElevationLine middle;  // from z_low to z_up
  double z_up = 0;       // m
  ElevationLine upper;   // above z_up
  /// Takes the place of the lower intercept; the other layers keep their offsets from it.
  std::optional<TrendPlane> trend;

  bool Exists(ValidRange range) const { return range.IsValid(lower.intercept); }
};

/// The part of a regression that depends on the elevation `z`, in metres.
inline double ProfileValue(const RegressionParameters& regression, double z) {
  const double upper = regression.upper.At(z);
  const double middle = regression.middle.At(z);
  const double lower = regression.lower.At(z);
  return z > regression.z_up ? upper : z < regression.z_low ? lower : middle;
}

/// The value of a regression that exists, at a place and its elevation `z` in metres.
inline double RegressionValue(const RegressionParameters& regression, MapPoint place, double z) {
  const double profile = ProfileValue(regression, z);
  if (!regression.trend) return profile;
  return regression.trend->At(place) - regression.lower.intercept + profile;
}

/// The least-squares line through values at elevations, gathered one at a time.
class LineFit {
 public:
  void Add(double z, double value);

  int count() const { return count_; }
  double lowest() const { return lowest_; }
  double highest() const { return highest_; }
  /// Expect a count above 0.
  double mean_z() const { return lowest_ == highest_ ? lowest_ : sum_z_ / count_; }
  double mean_value() const { return sum_value_ / count_; }

  /// Nothing unless the elevations differ.
  std::optional<ElevationLine> Line() const;

 private:
  int count_ = 0;
  double lowest_ = 0;
  double highest_ = 0;
  double sum_z_ = 0;
  double sum_value_ = 0;
  double sum_z_squared_ = 0;
  double sum_product_ = 0;
};

/// The line that leaves `from` at the elevation `z_from` and has the value `value` at `z_to`. Over
/// no height at all it is `from` itself.
ElevationLine JoiningLine(const ElevationLine& from, double z_from, double z_to, double value);

/// How the stations are divided into those below and above an inversion.
struct InversionSettings {
  double lower_height = 0;               // m
  double upper_height = 0;               // m
  double tolerance = 0;                  // m by which the two lines may cross outside these heights
  bool overlap = false;                  // Each group also takes the nearest station of the other.
  double cluster_range = 0;              // m; a group of less height counts as one station
  std::optional<double> top_lapse_rate;  // per metre; fixes the gradient of the upper layer
};

RegressionParameters CalcStationRegression(const Stations& stations, const StationValues& values,
                                           const InversionSettings& settings);

using Column3 = std::array<double, 3>;

double Determinant3(const Column3& c1, const Column3& c2, const Column3& c3);

}  // namespace brumo
