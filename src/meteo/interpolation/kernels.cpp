/*
 * These are the kernels for a single point: inverse distance, nearest station and bilinear mean.
 * Each works on the stations that have a value in the step and reports when it finds no result, by
 * the missing marker or an empty optional. `IDW` sums what `Weight` gives, and the strips of
 * `IdwWeights` use the same `Weight`, so both ways follow one rule for distance, reach and
 * falloff.
 */
#include "meteo/interpolation/kernels.h"

#include <cmath>
#include <limits>
#include <utility>

namespace brumo {

InverseDistance::InverseDistance(std::vector<MapPoint> stations, double exponent,
                                 double max_distance, Anisotropy anisotropy)
    : stations_(std::move(stations)),
      exponent_(exponent),
      max_distance_(max_distance),
      anisotropy_(anisotropy) {
  // Exponents count to three decimals, cut off: 2.0004 becomes 2000 and takes the square form,
  // while 1.999 stays with the general power.
  const double thousandths = std::floor(1000 * exponent);
  if (thousandths == 2000) falloff_ = Falloff::kSquare;
  if (thousandths == 1000) falloff_ = Falloff::kLinear;
}

bool InverseDistance::IsInReach(double squared_distance) const {
  // The square form compares squares and so needs no root.
  return falloff_ == Falloff::kSquare ? squared_distance <= Square(max_distance_)
                                      : std::sqrt(squared_distance) <= max_distance_;
}

bool InverseDistance::Reaches(StationIndex station, MapPoint point) const {
  return IsInReach(StretchedSquaredDistance(station, point));
}

double InverseDistance::Weight(StationIndex station, MapPoint point) const {
  constexpr double kLargestWeight = 1e200;  // keeps the sums finite with any exponent
  double squared = StretchedSquaredDistance(station, point);
  // A station exactly at the point would get an infinite weight; it is treated as one unit away
  // and gets the weight 1.
  if (squared == 0) squared = 1;
  if (!IsInReach(squared)) return 0;
  const double weight = falloff_ == Falloff::kSquare   ? 1 / squared
                        : falloff_ == Falloff::kLinear ? 1 / std::sqrt(squared)
                                                       : std::pow(std::sqrt(squared), -exponent_);
  return std::min(weight, kLargestWeight);
}

// With exponent 2, a value of 10 at distance 100 and one of 20 at distance 200 weigh 0.0001 and
// 0.000025, which gives 12. If no station with a value is in reach, the weights sum to 0 and the
// result is missing.
double InverseDistance::IDW(const StationValues& values, MapPoint point) const {
  double weighted_sum = 0;
  double weight_sum = 0;
  for (StationIndex station = 0; station < stations_.size(); ++station) {
    if (!values.Has(station)) continue;
    const double weight = Weight(station, point);
    weighted_sum += weight * values[station];
    weight_sum += weight;
  }
  return weight_sum > 0 ? weighted_sum / weight_sum : values.missing();
}

std::optional<StationIndex> Thiessen(std::span<const MapPoint> stations,
                                     const StationValues& values, MapPoint point, Tie tie) {
  std::optional<StationIndex> nearest;
  double best = std::numeric_limits<double>::infinity();
  for (StationIndex station = 0; station < stations.size(); ++station) {
    if (!values.Has(station)) continue;
    // Squared distances have the same order as distances, so no root is needed.
    const double distance = SquaredDistance(stations[station], point);
    if (!IsNearer(distance, best, tie)) continue;
    best = distance;
    nearest = station;
  }
  return nearest;
}

std::optional<double> Bilinear(std::span<const MapPoint> stations, const StationValues& values,
                               const StationSquare& square, MapPoint point) {
  const auto [upper_right, upper_left, lower_left, lower_right] = square;
  if (!values.Has(upper_right) || !values.Has(upper_left) || !values.Has(lower_left) ||
      !values.Has(lower_right)) {
    return std::nullopt;
  }
  const MapPoint origin = stations[upper_left];
  // Both fractions are measured from the upper left station, along the upper and the left side.
  // The stations must form an upright rectangle with sides longer than 0. For 0.25 to the right
  // and 0.5 down, the upper left value weighs 0.75 · 0.5 = 0.375, and the four weights add up to
  // 1.
  const double right = (point.x - origin.x) / (stations[upper_right].x - origin.x);
  const double down = (point.y - origin.y) / (stations[lower_left].y - origin.y);
  return (1 - right) * (1 - down) * values[upper_left] + right * (1 - down) * values[upper_right] +
         (1 - right) * down * values[lower_left] + right * down * values[lower_right];
}

}  // namespace brumo
