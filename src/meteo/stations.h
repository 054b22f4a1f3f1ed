// Places on the map, stations, and their values in one time step.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/base/numerics.h"

namespace brumo {

struct MapPoint {
  double x = 0;  // m
  double y = 0;  // m

  friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

constexpr double SquaredDistance(MapPoint a, MapPoint b) {
  return Square(a.x - b.x) + Square(a.y - b.y);
}

/// A station's column in its file, from 0.
using StationIndex = std::size_t;

struct Stations {
  std::vector<MapPoint> places;
  std::vector<double> altitudes;  // m

  std::size_t size() const { return places.size(); }
};

/// How an input tells values from gaps.
struct ValidRange {
  double nodata = 0;  // N of the input's section: measurements lie from -N to N

  double missing() const { return -nodata - 1; }
  bool IsValid(double value) const { return value >= -nodata; }
  /// A value as it is kept once it has been read from a station file.
  double Screen(double value) const {
    return IsValid(value) && value <= nodata ? value : missing();
  }
};

/// One row of a station file.
class StationValues {
 public:
  StationValues() = default;
  StationValues(std::vector<double> values, ValidRange range)
      : values_(std::move(values)), range_(range) {}

  std::size_t size() const { return values_.size(); }
  bool Has(StationIndex station) const { return range_.IsValid(values_[station]); }
  double operator[](StationIndex station) const { return values_[station]; }
  double& operator[](StationIndex station) { return values_[station]; }
  const ValidRange& range() const { return range_; }
  double missing() const { return range_.missing(); }

  /// The value on which all stations that have one agree; the missing marker if none has.
  std::optional<double> CommonValue() const {
    const auto is_valid = [&](double value) { return range_.IsValid(value); };
    const auto first = std::ranges::find_if(values_, is_valid);
    if (first == values_.end()) return missing();
    const auto differs = [&](double value) { return is_valid(value) && value != *first; };
    return std::any_of(first, values_.end(), differs) ? std::nullopt : std::optional(*first);
  }

 private:
  std::vector<double> values_;
  ValidRange range_;
};

}  // namespace brumo
