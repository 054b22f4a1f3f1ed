/*
 * Finds up to two other regions around a cell and turns their distances into weights. The
 * constructor cuts the grid into runs once, and `Around` then clips the runs of the rows near the
 * centre to the circle and passes them to `Meet` from north to south. That order decides which
 * region is second or third and how ties end. `RegionWeights` takes the result with the same
 * centre and radius.
 */
#include "setup/region_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace brumo {
namespace {

double Distance(Position a, Position b) {
  return std::sqrt(Square(a.row - b.row) + Square(a.col - b.col));
}

/// Cells of one region in one row of the circle around `centre`.
struct Stretch {
  Position centre;
  int code;
  int row;
  int first;  // column
  int last;

  NearbyRegion At(int col) const {
    return {code, std::floor(Distance(centre, {row, col})), {row, col}};
  }

  /// Of the cells at the least whole distance, the easternmost.
  NearbyRegion Nearest() const {
    // Clamping needs `first` not to lie beyond `last`, so `Meet` must not pass on an empty
    // stretch.
    NearbyRegion nearest = At(std::clamp(centre.col, first, last));
    // This is the largest squared distance that still has the same whole root. Three rows off,
    // with the centre's column in the stretch, the distance is 3, the limit 15 and the reach 2,
    // since 15 - 9 = 6.
    const double squared_limit = Square(nearest.distance + 1) - 1;
    const int reach = Truncate(std::sqrt(squared_limit - Square(row - centre.row)));
    nearest.point.col = std::min(last, centre.col + reach);
    return nearest;
  }
};

/// Gives a fourth region the place of the farther of the two, at its first cell that is nearer,
/// and leaves the cells after that one in `stretch`. False if it has no such cell.
bool DisplaceFarther(NearbyRegions& nearby, Stretch& stretch) {
  // At equal distances the second region gives way.
  NearbyRegion& farther =
      nearby.third.distance > nearby.second.distance ? nearby.third : nearby.second;
  // This test also guarantees that the loop below finds a cell and ends within the stretch.
  if (stretch.Nearest().distance >= farther.distance) return false;
  while (stretch.At(stretch.first).distance >= farther.distance) ++stretch.first;
  farther = stretch.At(stretch.first++);
  return true;
}

// Code 0 marks a free place. The stretch comes by value because a displacement shortens it.
void Meet(NearbyRegions& nearby, Stretch stretch) {
  if (nearby.second.code == 0) nearby.second.code = stretch.code;
  if (stretch.code != nearby.second.code && nearby.third.code == 0)
    nearby.third.code = stretch.code;
  if (stretch.code != nearby.second.code && stretch.code != nearby.third.code) {
    if (!DisplaceFarther(nearby, stretch) || stretch.first > stretch.last) return;
  }

  const NearbyRegion nearest = stretch.Nearest();
  if (stretch.code == nearby.third.code) {
    // An equal distance replaces the point too, so the later row wins a tie.
    if (nearest.distance <= nearby.third.distance) nearby.third = nearest;
  } else if (nearest.distance <= nearby.border_distance) {
    // After a displacement the new second region is still measured against the border distance of
    // the old one, which `DisplaceFarther` leaves alone.
    nearby.second = nearest;
    nearby.border_distance = nearest.distance;
  }
}

/// Inverse distances, less an offset that lets a region fade out towards the rim of the circle.
std::array<double, 3> WeightsOfThree(double to_second, double to_third, double radius) {
  constexpr double kQuarterTurn = 1.5707963;
  const double depth = radius - std::min(to_second, to_third);
  // The own length shrinks as the nearest other region recedes, which raises the own share. The 1
  // avoids a division by zero.
  const std::array<double, 3> lengths = {depth > 0 ? depth : 1, to_second + radius,
                                         to_third + radius};
  const double closeness = std::cos(std::ranges::min(lengths) / radius * kQuarterTurn);
  const double offset = (0.9 - 0.5 * closeness) / (2 * radius);
  const auto share = [&](int region) { return std::max(0.0, 1 / lengths[region] - offset); };

  const double total = share(0) + share(1) + share(2);
  const double own = share(0) / total;
  // The cap on the second weight keeps rounding from making the third negative. For a radius of 10
  // and distances 2 and 4, the weights are about 0.52, 0.27 and 0.20.
  const double second = own + share(1) / total > 1 ? 1 - own : share(1) / total;
  return {own, second, 1 - (own + second)};
}

}  // namespace

RegionSearch::RegionSearch(const Grid& codes, double radius)
    : radius_(radius), runs_of_row_(codes.domain().nrows() + 1) {
  const Domain& domain = codes.domain();
  for (int rows = 0; rows < domain.nrows() && rows <= radius; ++rows) {
    half_widths_.push_back(
        std::min(domain.ncols(), Truncate(std::sqrt(Square(radius) - Square(rows)))));
  }
  for (const Cell cell : domain.cells()) {
    const auto [row, col] = domain.PositionOf(cell);
    const int code = Truncate(codes[cell]);
    std::vector<Run>& runs = runs_of_row_[row];
    // A gap in the row also ends a run, even between equal codes. Codes 4 4 7 from column 1 give
    // runs 1 to 2 and 3 to 3.
    if (runs.empty() || runs.back().code != code || runs.back().last != col - 1) {
      runs.push_back({code, col, col});
    }
    runs.back().last = col;
  }
}

NearbyRegions RegionSearch::Around(Position centre, int own_code) const {
  NearbyRegions nearby = {radius_, {.distance = radius_}, {.distance = radius_}};
  const int reach = static_cast<int>(half_widths_.size()) - 1;
  const int last_row = std::min(centre.row + reach, static_cast<int>(runs_of_row_.size()) - 1);
  for (int row = std::max(1, centre.row - reach); row <= last_row; ++row) {
    const int half_width = half_widths_[std::abs(row - centre.row)];
    const int west = centre.col - half_width;
    const int east = centre.col + half_width;
    const std::vector<Run>& runs = runs_of_row_[row];
    // Runs lie from west to east, so their last columns ascend and the first one that reaches the
    // circle can be found by bisection.
    auto run = std::ranges::lower_bound(runs, west, {}, &Run::last);
    for (; run != runs.end() && run->first <= east; ++run) {
      if (run->code == own_code) continue;
      Meet(nearby, {centre, run->code, row, std::max(run->first, west), std::min(run->last, east)});
    }
  }
  return nearby;
}

std::array<double, 3> RegionWeights(const NearbyRegions& nearby, Position centre, double radius) {
  if (nearby.third.code != 0) {
    return WeightsOfThree(Distance(centre, nearby.second.point),
                          Distance(centre, nearby.third.point), radius);
  }
  if (nearby.second.code == 0) return {1, 0, 0};
  // At a border distance of 2 and a radius of 10 the own region gets 0.6 and the other 0.4; at the
  // full radius it gets 1.
  const double own = nearby.border_distance / (2 * radius) + 0.5;
  return {own, 1 - own, 0};
}

}  // namespace brumo
