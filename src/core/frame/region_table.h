// The regions of the grid "regression_regions", between which meteorological inputs are blended.
#pragma once

#include <vector>

namespace brumo {

struct RegionCentroid {
  int code = 0;
  double row = 0;  // mean over the region's cells
  double col = 0;
  double cell_count = 0;
};

/// In ascending order of the codes.
using RegionTable = std::vector<RegionCentroid>;

}  // namespace brumo
