// Finding the other regions near a cell, and the weights with which they are blended there.
#pragma once

#include <array>
#include <vector>

#include "core/cells/grid.h"

namespace brumo {

/// Another region within the transition distance of a cell. Distances are in cells.
struct NearbyRegion {
  int code = 0;         // 0: there is none
  double distance = 0;  // with the fraction cut off
  Position point;       // of its nearest cell
};

struct NearbyRegions {
  double border_distance = 0;  // the least that the second region has had
  NearbyRegion second;
  NearbyRegion third;
};

/// Looks through a circle around a cell, from the north-west along the rows. The first two other
/// regions that it meets become the second and the third; a later one displaces the farther of
/// them if it is nearer.
///
/// Each row is held as runs of equal code, so a cell costs the rows of its circle, not its area.
class RegionSearch {
 public:
  /// `codes` must be whole numbers above 0. `radius` is the transition distance in cells.
  RegionSearch(const Grid& codes, double radius);

  NearbyRegions Around(Position centre, int own_code) const;

 private:
  struct Run {
    int code;
    int first;  // column
    int last;
  };

  double radius_;
  std::vector<int> half_widths_;  // of the circle, by the distance of the row from its centre
  std::vector<std::vector<Run>> runs_of_row_;
};

/// The weights of the own, the second and the third region at `centre`. They add up to 1.
std::array<double, 3> RegionWeights(const NearbyRegions& nearby, Position centre, double radius);

}  // namespace brumo
