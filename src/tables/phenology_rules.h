// One day in the life of a plant cover whose season follows the weather.
#pragma once

#include <span>

#include "tables/landuse_entry.h"

namespace brumo {

/// One vegetation layer of one cell.
struct PhenologyState {
  double forcing_sum = 0;
  double season_start = kUndetermined;  // Julian day
  double chilling_sum = 0;
  double forcing_threshold = 0;
  double leaf_fall_day = 0;  // Julian day; 0 before it
  double cold_days = 0;      // in a row, towards leaf fall
  /// As in `PhenologyGrids`; may be empty for the methods 1 and 2. The positions after the land
  /// use's last fix point hold `nodata`, up to one spare position at the end.
  std::span<double> start_times;
  double nodata = kMissingValue;
};

struct PhenologyWeather {
  int day = 0;                    // Julian day
  double temperature = 0;         // °C, mean of the day
  double weekly_temperature = 0;  // °C, mean of the last 7 days
};

/// The sigmoid forcing unit of Sarvas, after Hänninen (1990), above a base temperature in °C.
double ForcingUnit(double temperature, double base);

/// The triangular chilling unit: 1 at `DP2_T_Bc`, and 0 at the two offsets and beyond.
double ChillingUnit(double temperature, const PhenologyParameters& parameters);

/// Advances `state` by one day, by the rules of the land use's method. With `forcing_only`, the
/// methods 2 and 4 follow the rules of method 1, which need no chilling sum.
void AdvancePhenology(const LanduseEntry& landuse, bool forcing_only,
                      const PhenologyWeather& weather, PhenologyState& state);

}  // namespace brumo
