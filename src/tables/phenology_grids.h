// The state of the dynamic phenology of one vegetation layer.
#pragma once

#include "core/cells/grid.h"

namespace brumo {

/// The day of an event that has not happened yet this season.
inline constexpr int kUndetermined = -1;

/// Borrowed from the grid table.
struct PhenologyGrids {
  Grid* forcing_sum = nullptr;
  Grid* season_start = nullptr;  // Julian day
  Grid* chilling_sum = nullptr;
  Grid* forcing_threshold = nullptr;
  /// Layer j holds the Julian day of fix point j. For DynamicPhenology_3, layer 0 holds the forcing
  /// threshold of the last fix point reached. Null if no land use has method 3 or 4.
  Stack* start_times = nullptr;
};

}  // namespace brumo
