/*
 * Measures how stations are laid out as a mesh and then walks that mesh. FindMeshOrientation gives
 * the angle of its rows or columns, a Rotation by that angle lines them up with the axes, and
 * CalcStationSpacing measures the mean steps between stations. StationMesh uses these steps to
 * look for the next station in a box around the place where it should stand. The boxes are
 * parallel to the axes, so a turned mesh has to be rotated before it is measured and walked.
 */
#include "meteo/interpolation/station_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace brumo {
namespace {

/// To eleven decimals, as in the runs with which existing models were calibrated.
constexpr double kHalfTurn = 3.14159265359;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

using Neighbours = std::vector<std::optional<StationIndex>>;

/// The nearest station. One that has chosen `station` already is passed over for another that is
/// as near to within a percent, so that a pair does not count twice.
std::optional<StationIndex> ChooseNeighbour(std::span<const MapPoint> stations,
                                            StationIndex station, const Neighbours& chosen_before) {
  // Both sides of the comparison are squared, so the distances themselves may differ by about half
  // a percent: the root of 1.01 is 1.005.
  constexpr double kAsNear = 1.01;
  const auto distance_to = [&](StationIndex other) {
    return SquaredDistance(stations[station], stations[other]);
  };
  std::optional<StationIndex> chosen;
  double best = kInfinity;
  StationIndex last_considered = 0;
  for (StationIndex other = 0; other < stations.size(); ++other) {
    if (other == station || distance_to(other) >= best) continue;
    last_considered = other;
    // The index test has to come first, as chosen_before has entries only for earlier stations.
    // With two stations, 0 chooses 1, then 1 finds its only candidate taken and gets no neighbour,
    // so the pair gives one direction.
    if (other < station && chosen_before[other] == station) continue;
    chosen = other;
    best = distance_to(other);
  }
  return chosen && best > kAsNear * distance_to(last_considered) ? last_considered : chosen;
}

/// From each station to its neighbour, in degrees from -90 to 90.
std::vector<double> NeighbourDirections(std::span<const MapPoint> stations) {
  Neighbours neighbours;
  std::vector<double> directions;
  for (StationIndex station = 0; station < stations.size(); ++station) {
    const std::optional<StationIndex> neighbour = ChooseNeighbour(stations, station, neighbours);
    neighbours.push_back(neighbour);
    if (!neighbour) continue;
    double angle = std::atan2(stations[*neighbour].y - stations[station].y,
                              stations[*neighbour].x - stations[station].x);
    // A direction and its opposite are the same line, so 170 degrees is folded to -10 and -170 to
    // 10.
    if (angle > kHalfTurn / 2) angle -= kHalfTurn;
    if (angle < -kHalfTurn / 2) angle += kHalfTurn;
    directions.push_back(angle * 180 / kHalfTurn);
  }
  return directions;
}

class Mean {
 public:
  void Add(double value) {
    sum_ += value;
    ++count_;
  }
  int count() const { return count_; }
  double ValueOr(double otherwise) const { return count_ > 0 ? sum_ / count_ : otherwise; }

 private:
  double sum_ = 0;
  int count_ = 0;
};

}  // namespace

Rotation::Rotation(MapPoint pivot, Anisotropy anisotropy)
    : pivot_(pivot),
      is_on_(anisotropy.is_on()),
      cosine_(std::cos(anisotropy.slope * (kHalfTurn / 180))),
      sine_(std::sin(anisotropy.slope * (kHalfTurn / 180))) {}

MapPoint Rotation::operator()(MapPoint point) const {
  if (!is_on_) return point;
  const double x = point.x - pivot_.x;
  const double y = point.y - pivot_.y;
  return {pivot_.x + (x * cosine_ + y * sine_), pivot_.y + (y * cosine_ - x * sine_)};
}

Anisotropy FindMeshOrientation(std::span<const MapPoint> stations) {
  constexpr double kClassWidth = 10;     // degrees; class 0 is centred on east
  constexpr double kLeastSlope = 0.001;  // degrees
  constexpr double kRatioOfTurnedMesh = 0.995;
  std::array<Mean, 18> classes;
  for (const double direction : NeighbourDirections(stations)) {
    // Opposite directions share a class through the remainder: -90 gives 275 and class 27, which
    // becomes 9, and 90 gives 95 and class 9 as well.
    const std::size_t index =
        Truncate(std::fmod(direction + 365, 360) / kClassWidth) % classes.size();
    const double turned = std::fmod(direction + 360, 180);
    // Class 0 spans both sides of east. A direction of -3 is 177 in turned and is put back to -3
    // here; averaged with 3 it gives 0, where 177 would give 90.
    classes[index].Add(index == 0 && turned > kClassWidth / 2 ? turned - 180 : turned);
  }
  double slope = std::ranges::max_element(classes, {}, &Mean::count)->ValueOr(0);
  // Rows and columns stand at right angles, so a mean of 60 degrees is given as -30.
  if (slope > 45) slope -= 90;
  return std::abs(slope) > kLeastSlope ? Anisotropy{slope, kRatioOfTurnedMesh} : Anisotropy();
}

StationSpacing CalcStationSpacing(std::span<const MapPoint> stations) {
  Mean horizontal;
  Mean vertical;
  for (const MapPoint station : stations) {
    double east = kInfinity;  // squared distances
    double north = kInfinity;
    for (const MapPoint other : stations) {
      const double dx = other.x - station.x;
      const double dy = other.y - station.y;
      // An offset of (100, 100), on the diagonal, counts here and not as north. The station itself
      // has an offset of 0 and fails both tests.
      if (dx > 0 && std::abs(dy) <= dx) east = std::min(east, SquaredDistance(station, other));
      if (dy > std::abs(dx)) north = std::min(north, SquaredDistance(station, other));
    }
    if (east < kInfinity) horizontal.Add(std::sqrt(east));
    if (north < kInfinity) vertical.Add(std::sqrt(north));
  }
  return {horizontal.ValueOr(kMissingValue), vertical.ValueOr(kMissingValue)};
}

std::optional<StationIndex> StationMesh::FindStationInBox(std::optional<StationIndex> station,
                                                          int east, int north) const {
  constexpr double kBoxFraction = 0.25;
  if (!station) return std::nullopt;
  const auto is_within = [](double coordinate, double origin, int steps, double spacing) {
    // With a spacing of 1000 m, one step east accepts offsets between 750 and 1250 m, bounds
    // excluded. A missing spacing of -9999 puts the lower bound above the upper one, so no station
    // is found, whichever way the step goes.
    return coordinate > origin + (steps - kBoxFraction) * spacing &&
           coordinate < origin + (steps + kBoxFraction) * spacing;
  };
  const MapPoint origin = stations_[*station];
  for (StationIndex other = 0; other < stations_.size(); ++other) {
    if (is_within(stations_[other].x, origin.x, east, spacing_.horizontal) &&
        is_within(stations_[other].y, origin.y, north, spacing_.vertical)) {
      return other;
    }
  }
  return std::nullopt;
}

std::optional<StationSquare> StationMesh::SquareAt(StationIndex station, bool right,
                                                   bool upper) const {
  const int east = right ? -1 : 1;
  const int north = upper ? -1 : 1;
  const std::optional<StationIndex> in_row = FindStationInBox(station, east, 0);
  const std::optional<StationIndex> in_column = FindStationInBox(station, 0, north);
  // The opposite corner is always reached by way of the left side.
  const std::optional<StationIndex> opposite =
      right ? FindStationInBox(in_row, 0, north) : FindStationInBox(in_column, east, 0);
  if (!in_row || !in_column || !opposite) return std::nullopt;
  // The corners are listed from the upper right by way of the upper left and lower left to the
  // lower right, whichever corner the station is at.
  if (upper) {
    return right ? StationSquare{station, *in_row, *opposite, *in_column}
                 : StationSquare{*in_row, station, *in_column, *opposite};
  }
  return right ? StationSquare{*in_column, *opposite, *in_row, station}
               : StationSquare{*opposite, *in_column, station, *in_row};
}

std::vector<std::vector<StationIndex>> StationMesh::Columns() const {
  std::vector<StationIndex> from_west(stations_.size());
  std::iota(from_west.begin(), from_west.end(), 0);
  std::ranges::stable_sort(from_west, {}, [&](StationIndex i) { return stations_[i].x; });

  std::vector<bool> taken(stations_.size());
  // Goes step by step from the start and marks what it passes. It ends at a gap or at a station
  // already taken, which puts each station into one column and keeps the walk from running in
  // circles.
  const auto walk = [&](StationIndex start, int north) {
    std::vector<StationIndex> passed;
    for (auto next = FindStationInBox(start, 0, north); next && !taken[*next];
         next = FindStationInBox(next, 0, north)) {
      taken[*next] = true;
      passed.push_back(*next);
    }
    return passed;
  };

  std::vector<std::vector<StationIndex>> columns;
  for (const StationIndex start : from_west) {
    if (taken[start]) continue;
    taken[start] = true;
    const std::vector<StationIndex> south = walk(start, -1);
    const std::vector<StationIndex> north = walk(start, 1);
    // The northern part was gathered outwards and is reversed: with 6 and 7 to the north of 5, and
    // 4 to its south, the column is 7, 6, 5, 4.
    std::vector<StationIndex>& column = columns.emplace_back(north.rbegin(), north.rend());
    column.push_back(start);
    column.insert(column.end(), south.begin(), south.end());
  }
  return columns;
}

}  // namespace brumo
