/*
 * Carries the season of one vegetation layer in one cell forward by a day, by the rule set of the
 * land use's method. The rule sets add the day's weather to sums in the state and, when a sum
 * reaches its threshold, write the start of the season or of a fix point. Each day builds on the
 * state the last one left, so days must come once each and in order.
 */
#include "tables/phenology_rules.h"

#include <algorithm>
#include <cmath>

namespace brumo {
namespace {

constexpr double kSigmoidHeight = 28.4;
constexpr double kSigmoidSlope = 0.185;    // 1/K
constexpr double kSigmoidMidpoint = 18.4;  // K above the base temperature
constexpr int kColdDaysToLeafFall = 5;

double DegreeDays(double temperature, double base) { return std::max(0.0, temperature - base); }

/// The first fix point that is on or after `day` or undetermined; failing that, the last.
int UpcomingFixPoint(const LanduseEntry& landuse, const PhenologyState& state, int day) {
  // An undetermined time ends the scan, whatever follows it. With times of 100, 150 and 300 from
  // position 1, day 150 gives position 2, as a fix point due today is still upcoming.
  const std::span<const double> times = state.start_times;
  const auto exists = [&](int position) {
    return position <= landuse.FixPointCount ||
           (position < std::ssize(times) && times[position] > state.nodata + 1);
  };
  int position = 1;
  while (times[position] > 0 && times[position] < day && exists(position + 1)) ++position;
  return position;
}

// The upcoming fix point moves to today, and the one after it follows by its nominal number of
// days: a start on day 110 with a nominal 40 puts it on day 150.
void StartSeason(const LanduseEntry& landuse, int day, PhenologyState& state) {
  state.season_start = day;
  if (!landuse.HasStartTimes()) return;
  const int fix_point = UpcomingFixPoint(landuse, state, day);
  state.start_times[fix_point] = day;
  if (fix_point + 1 < std::ssize(state.start_times)) {
    state.start_times[fix_point + 1] = day + landuse.NominalDay(fix_point + 1);
  }
}

void ResetForcing(PhenologyState& state) {
  state.forcing_sum = 0;
  state.season_start = kUndetermined;
}

// Puts the table's days back over those the season moved. `start_times` must be at least as long
// as `JulDays`.
void ResetSeason(const LanduseEntry& landuse, PhenologyState& state) {
  ResetForcing(state);
  state.leaf_fall_day = 0;
  if (state.start_times.empty()) return;
  std::copy(landuse.JulDays.begin() + 1, landuse.JulDays.end(), state.start_times.begin() + 1);
}

// A threshold of 150 with table day 120 leaves the fix point at -1, waiting for its sum; a
// threshold of -1 sets it to 120 at once.
void StartThresholdYear(const LanduseEntry& landuse, PhenologyState& state) {
  state.forcing_sum = 0;
  state.start_times[0] = 0;
  for (int fix_point = 1; fix_point <= landuse.FixPointCount; ++fix_point) {
    const int nominal = landuse.JulDays[fix_point];
    const bool fixed = landuse.ForcingThreshold[fix_point] < 0 || nominal <= 1;
    state.start_times[fix_point] = fixed ? nominal : kUndetermined;
  }
}

/// Brings the fix point of leaf fall forward to `day`. The next one keeps its distance, and those
/// before it are over.
void MoveLeafFall(int fix_point, int day, std::span<double> times) {
  // Must come first, while the old time is still there: with leaf fall at 280 and the next fix
  // point at 300, day 270 gives 290 here.
  times[fix_point + 1] += day - times[fix_point];
  times[fix_point] = day;
  for (int earlier = 1; earlier < fix_point; ++earlier) {
    double& time = times[earlier];
    if (time > day || time < 0 || time < times[earlier - 1]) time = day - 1;
  }
}

void WatchForLeafFall(const LanduseEntry& landuse, const PhenologyWeather& weather,
                      PhenologyState& state) {
  // One milder day sets the count back to 0. Cold from day 270 on gives leaf fall on 274 if the
  // nominal day is later.
  const bool cold = weather.weekly_temperature < landuse.phenology.DP4_T_xylstop;
  state.cold_days = cold ? state.cold_days + 1 : 0;
  const int fix_point = landuse.phenology.DP4_SPSLF;
  if (state.cold_days < kColdDaysToLeafFall && weather.day < landuse.NominalDay(fix_point)) return;

  state.leaf_fall_day = weather.day;
  if (fix_point >= 0 && fix_point <= landuse.FixPointCount) {
    MoveLeafFall(fix_point, weather.day, state.start_times);
  }
}

/// DynamicPhenology_1: the season starts with a fixed sum of forcing units.
void AdvanceByForcing(const LanduseEntry& landuse, const PhenologyWeather& weather,
                      PhenologyState& state) {
  const PhenologyParameters& parameters = landuse.phenology;
  if (state.season_start < 0 && weather.day >= parameters.DP1_t1_dorm) {
    state.forcing_sum += ForcingUnit(weather.temperature, parameters.DP1_T_Bf);
    if (state.forcing_sum > parameters.FStar) StartSeason(landuse, weather.day, state);
  }
  if (weather.day == parameters.JDReset_TStart) ResetSeason(landuse, state);
}

/// DynamicPhenology_2: the winter's chilling units set the threshold for the spring's forcing.
void AdvanceByChillingUnits(const LanduseEntry& landuse, const PhenologyWeather& weather,
                            PhenologyState& state) {
  const PhenologyParameters& parameters = landuse.phenology;
  const int day = weather.day;
  if (state.season_start < 0 && day >= parameters.DP2_t1_dorm) {
    state.forcing_sum += ForcingUnit(weather.temperature, parameters.DP2_T_Bf);
    if (state.forcing_sum > state.forcing_threshold) StartSeason(landuse, day, state);
  }
  // Chilling runs across the turn of the year: with `DP2_t0_dorm` 244 and `DP2_t1_dorm` 32, from
  // day 244 to the year's end and from day 1 to 31.
  if (day < parameters.DP2_t1_dorm || day >= parameters.DP2_t0_dorm) {
    state.chilling_sum += ChillingUnit(weather.temperature, parameters);
  }
  if (day == parameters.JDReset_TStart) ResetForcing(state);
  if (day + 1 == parameters.DP2_t0_dorm) state.chilling_sum = 0;
  // On day 31 of that example the chilling is complete, and forcing needs the threshold from day
  // 32.
  if (day + 1 == parameters.DP2_t1_dorm) {
    state.forcing_threshold =
        parameters.DP2_Par_a * std::exp(parameters.DP2_Par_b * state.chilling_sum);
  }
}

/// DynamicPhenology_3: each fix point comes with its sum of degree days, or on its nominal day.
void AdvanceByThresholds(const LanduseEntry& landuse, const PhenologyWeather& weather,
                         PhenologyState& state) {
  const int fix_point = UpcomingFixPoint(landuse, state, weather.day);
  const double threshold =
      fix_point <= landuse.FixPointCount ? landuse.ForcingThreshold[fix_point] : -1;
  const auto reach_on = [&](int day) {
    state.start_times[fix_point] = day;
    state.start_times[0] = threshold;
  };

  const int latest_day = landuse.NominalDay(fix_point);
  // The nominal day is the latest one for a fix point with a threshold; the forcing test below
  // then finds it already set.
  if (threshold > 0 && latest_day <= weather.day) reach_on(latest_day);
  state.forcing_sum += DegreeDays(weather.temperature, landuse.phenology.DP1_T_Bf);
  if (state.start_times[fix_point] < 0 && state.forcing_sum >= threshold) reach_on(weather.day);
  // After the sum, so day 1 adds nothing to the new year, whose sum starts with day 2.
  if (weather.day == 1) StartThresholdYear(landuse, state);
}

/// DynamicPhenology_4: chilling days set the threshold for degree days; cold ends the season.
void AdvanceByChillingDays(const LanduseEntry& landuse, const PhenologyWeather& weather,
                           PhenologyState& state) {
  const PhenologyParameters& parameters = landuse.phenology;
  const int day = weather.day;
  if (state.season_start < 0 && day >= parameters.DP4_t1_dorm) {
    state.forcing_sum += DegreeDays(weather.temperature, parameters.DP4_T1);
    if (state.forcing_sum > state.forcing_threshold) StartSeason(landuse, day, state);
  }
  const bool dormant = day >= parameters.DP4_t0_dorm || state.season_start < 0;
  if (dormant && weather.temperature <= parameters.DP4_T0) state.chilling_sum += 1;
  if (day == parameters.JDReset_TStart) ResetSeason(landuse, state);
  if (day + 1 == parameters.DP4_t0_dorm) state.chilling_sum = 0;
  // Renewed daily until the season starts, since cold days still add to the chilling. Without any,
  // `DP4_Par_a` alone is the threshold.
  if (day + 1 >= parameters.DP4_t1_dorm && state.season_start < 0) {
    const double chilling = state.chilling_sum > 0 ? std::log(state.chilling_sum) : 0;
    state.forcing_threshold = parameters.DP4_Par_a + parameters.DP4_Par_b * chilling;
  }
  if (day >= parameters.DP4_t_xs1 && state.leaf_fall_day <= 0 && state.season_start > 0) {
    WatchForLeafFall(landuse, weather, state);
  }
}

}  // namespace

// Not smooth at the base: 0 up to it, about 0.91 just above it, then 14.2 at 18.4 K above it and
// at most 28.4.
double ForcingUnit(double temperature, double base) {
  if (temperature <= base) return 0;
  return kSigmoidHeight / (1 + std::exp(-kSigmoidSlope * (temperature - base - kSigmoidMidpoint)));
}

double ChillingUnit(double temperature, const PhenologyParameters& parameters) {
  if (temperature <= parameters.DP2_Offset_1 || temperature >= parameters.DP2_Offset_2) return 0;
  const double best = parameters.DP2_T_Bc;
  // With offsets of -3 and 10 and the best at 5, 1 °C gives 4 / 8 = 0.5 and 8 °C gives -2 / -5 =
  // 0.4.
  const double corner = temperature <= best ? parameters.DP2_Offset_1 : parameters.DP2_Offset_2;
  return (temperature - corner) / (best - corner);
}

void AdvancePhenology(const LanduseEntry& landuse, bool forcing_only,
                      const PhenologyWeather& weather, PhenologyState& state) {
  // `forcing_only` overrides any method, so for a land use with fixed dates it must be false.
  switch (forcing_only ? LanduseMethod::kDynamicPhenology1 : landuse.method) {
    case LanduseMethod::kDynamicPhenology1:
      AdvanceByForcing(landuse, weather, state);
      break;
    case LanduseMethod::kDynamicPhenology2:
      AdvanceByChillingUnits(landuse, weather, state);
      break;
    case LanduseMethod::kDynamicPhenology3:
      AdvanceByThresholds(landuse, weather, state);
      break;
    case LanduseMethod::kDynamicPhenology4:
      AdvanceByChillingDays(landuse, weather, state);
      break;
    case LanduseMethod::kOneLine:
    case LanduseMethod::kVariableDayCount:
      break;
  }
}

}  // namespace brumo
