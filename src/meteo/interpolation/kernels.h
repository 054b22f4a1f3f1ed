// The value at one point, from the stations around it.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "meteo/stations.h"

namespace brumo {

/// Distances count less along one axis: all points on an ellipse are equally far from its centre.
struct Anisotropy {
  double slope = 0;  // degrees of the main axis, anticlockwise from east
  double ratio = 1;  // short axis over long axis

  bool is_on() const { return ratio < 1; }
  friend bool operator==(const Anisotropy&, const Anisotropy&) = default;
};

/// Inverse-distance weighting (Shepard 1968). All places are in the frame whose x axis is the main
/// axis of the anisotropy.
class InverseDistance {
 public:
  /// `max_distance` is in metres.
  InverseDistance(std::vector<MapPoint> stations, double exponent, double max_distance,
                  Anisotropy anisotropy);

  const std::vector<MapPoint>& stations() const { return stations_; }
  bool Reaches(StationIndex station, MapPoint point) const;
  /// 0 beyond the maximum distance. A station right at the point counts as 1 m away.
  double Weight(StationIndex station, MapPoint point) const;
  /// Missing if no station with a value is in reach.
  double IDW(const StationValues& values, MapPoint point) const;

  friend bool operator==(const InverseDistance&, const InverseDistance&) = default;

 private:
  enum class Falloff { kSquare, kLinear, kPower };

  double StretchedSquaredDistance(StationIndex station, MapPoint point) const {
    return Square(anisotropy_.ratio * (stations_[station].x - point.x)) +
           Square(stations_[station].y - point.y);
  }
  bool IsInReach(double squared_distance) const;

  std::vector<MapPoint> stations_;
  double exponent_;
  double max_distance_;
  Anisotropy anisotropy_;
  Falloff falloff_ = Falloff::kPower;
};

/// Which of two equally distant stations counts as the nearer.
enum class Tie { kEarlier, kLater };

constexpr bool IsNearer(double distance, double of_earlier_station, Tie tie) {
  return tie == Tie::kLater ? distance <= of_earlier_station : distance < of_earlier_station;
}

/// The nearest station that has a value (Thiessen 1911).
std::optional<StationIndex> Thiessen(std::span<const MapPoint> stations,
                                     const StationValues& values, MapPoint point, Tie tie);

struct LapseRates {
  double lower_rate = 0;                   // per metre of elevation
  std::optional<double> inversion_height;  // m
  double upper_rate = 0;                   // per metre above the inversion
  bool zero_stays_zero = false;            // for precipitation: a dry station stays dry
};

/// Moves a station's value from its altitude `from` to the elevation `to`, in metres.
inline double ThiessenLapseRate(const LapseRates& rates, double value, double from, double to) {
  if (rates.zero_stays_zero && value == 0) return 0;
  if (!rates.inversion_height) return value + (to - from) * rates.lower_rate;
  const double inversion = *rates.inversion_height;
  const double rise_below = std::min(to, inversion) - std::min(from, inversion);
  const double rise_above = std::max(to, inversion) - std::max(from, inversion);
  return value + rise_below * rates.lower_rate + rise_above * rates.upper_rate;
}

/// Four neighbours in a mesh of stations.
struct StationSquare {
  StationIndex upper_right = 0;
  StationIndex upper_left = 0;
  StationIndex lower_left = 0;
  StationIndex lower_right = 0;
};

/// Nothing if a corner has no value.
std::optional<double> Bilinear(std::span<const MapPoint> stations, const StationValues& values,
                               const StationSquare& square, MapPoint point);

}  // namespace brumo
