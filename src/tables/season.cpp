/*
 * Turns the fix points of a land use into the parameter values of one site on one day. `ValuesOn`
 * finds the next fix point once, and from it come both the segment for the interpolation and the
 * answers on the vegetation period. Fix points lie either on days worked out from the table,
 * altitude and season start, or on the start times of the cell, and most steps treat the two kinds
 * apart.
 */
#include "tables/season.h"

#include <algorithm>

#include "core/base/errors.h"
#include "core/base/text.h"

namespace brumo {
namespace {

constexpr int kMidMonth = 15;
constexpr int kDecember = 12;

/// How far `x` has come on the way from `from` to `to`.
double Progress(double from, double to, double x) {
  return to == from ? 0 : (x - from) / (to - from);
}

}  // namespace

Segment MonthlySegment(const Date& date) {
  if (date.month < 1 || date.month > kDecember) {
    throw Failure(ErrorCode::kMonth,
                  Concat("the date ", DateText(date), " has the month ", date.month,
                         ", where the land use expects 1 to 12; check the dates of the "
                         "meteorological files and of [model_time]"));
  }
  const bool second_half = date.day >= kMidMonth;
  // Early January reads position 0 of a list and late December position 13, so these must hold the
  // values of December and January.
  const int lower = second_half ? date.month : date.month - 1;
  const double length = MonthLength(lower == 0 ? kDecember : lower, IsLeapYear(date.year));
  // 1 March of a common year lies between positions 2 and 3, with the weight (1 - 15 + 28) / 28 =
  // 0.5.
  return {lower, (date.day - kMidMonth + (second_half ? 0 : length)) / length};
}

DayValues Season::ValuesOn(const CalendarDay& day) const {
  const int next_fix_point = FindFixPoint(day.julian);
  const Segment segment = SegmentBefore(next_fix_point, day.julian);
  // One-line entries give the resistances by month, so these follow the calendar and not the fix
  // points.
  const Segment resistances = landuse_.method == LanduseMethod::kOneLine ? day.monthly : segment;
  return {.root_depth = segment.Interpolate(landuse_.RootDepth),
          .LAI = segment.Interpolate(landuse_.LAI),
          .VCF = segment.Interpolate(landuse_.VCF),
          .rsc = resistances.Interpolate(landuse_.rsc),
          .rs_interception = resistances.Interpolate(landuse_.rs_interception),
          .Z0 = segment.Interpolate(landuse_.Z0),
          .rs_evaporation = resistances.Interpolate(landuse_.rs_evaporation),
          .albedo = segment.Interpolate(landuse_.Albedo),
          .vegetation_start = GetVegetationStartForDay(next_fix_point, day.julian),
          .vegetation_stop = GetVegetationStopForDay(next_fix_point, day.julian),
          .resets_vegetation_period = day.julian == landuse_.JDVegetationResetForBalance};
}

Segment Season::SegmentOf(int day) const { return SegmentBefore(FindFixPoint(day), day); }

int Season::FixPointOutsideYear() const {
  if (follows_start_times_) return 0;
  for (int fix_point = 1; fix_point <= landuse_.FixPointCount; ++fix_point) {
    const std::int64_t day = FixPointDay(fix_point);
    if (day < kUndetermined || day > kFixPointYear) return fix_point;
  }
  return 0;
}

/// The first fix point that is still to come or undetermined; `FixPointCount` + 1 after the last.
/// On its own day a fix point counts as passed only where the cell has start times.
inline int Season::FindFixPoint(int day) const {
  // An undetermined fix point is not passed, so the search stops there even if later ones have
  // dates.
  const auto is_passed = [&](int fix_point) {
    if (follows_start_times_) return StartTime(fix_point) > 0 && StartTime(fix_point) <= day;
    const std::int64_t due = FixPointDay(fix_point);
    return due >= 0 && due < day;
  };
  int fix_point = 1;
  while (fix_point <= landuse_.FixPointCount && is_passed(fix_point)) ++fix_point;
  return fix_point;
}

inline Segment Season::SegmentBefore(int fix_point, int day) const {
  const int last = landuse_.FixPointCount;
  if (follows_start_times_) return StartTimeSegmentBefore(std::min(fix_point, last), day);
  // After the last fix point the year wraps: with a year of 365 days, day 350 becomes -15. If
  // `JulDays[0]` is -65 and the first fix point 100, the weight is 50 / 165, about 0.3.
  if (fix_point > last) {
    fix_point = 1;
    day -= kFixPointYear;
  }
  const int lower = fix_point - 1;
  if (fix_point == landuse_.DynamicFixPoint) return {lower, 0};  // Waiting for the season.
  const double from = lower == 0 ? landuse_.JulDays[0] : FixPointDay(lower);
  return {lower, Progress(from, FixPointDay(fix_point), day)};
}

Segment Season::StartTimeSegmentBefore(int fix_point, int day) const {
  const int lower = fix_point - 1;
  if (landuse_.method == LanduseMethod::kDynamicPhenology3) {
    // Here the forcing sum, not the day, measures progress: 150 on the way from the last threshold
    // of 100 to the next of 300 gives 0.25.
    const double threshold = landuse_.ForcingThreshold[fix_point];
    const double forcing_sum = (*grids_->forcing_sum)[cell_];
    if (threshold > 0) return {lower, Progress(StartTime(0), threshold, forcing_sum)};
  }
  const double end = StartTime(fix_point);
  // While the end is undetermined, the values of the lower fix point hold.
  return {lower, end > 0 ? Progress(StartTime(lower), end, day) : 0};
}

int Season::GetVegetationStartForDay(int next_fix_point, int day) const {
  const int start = landuse_.StartVegetationPeriodForBalance;
  const int stop = landuse_.StopVegetationPeriodForBalance;
  if (start == 0) return 0;
  // A stop before the start means that the period runs past the year's end, so every fix point
  // from the start on is in it. A stop of 0 does the same.
  const auto in_period = [&](int point) {
    return point >= start && (point < stop || stop < start);
  };
  // A start time counts as passed on its own day, so the fix point to test is the one before the
  // next. Each day of the period returns itself here, while fixed dates do so only on the day of a
  // fix point.
  if (follows_start_times_) return in_period(next_fix_point - 1) ? day : kUndetermined;
  const bool on_fix_point =
      next_fix_point <= landuse_.FixPointCount && day > 0 && FixPointDay(next_fix_point) == day;
  return on_fix_point && in_period(next_fix_point) ? day : kUndetermined;
}

int Season::GetVegetationStopForDay(int next_fix_point, int day) const {
  const int stop = landuse_.StopVegetationPeriodForBalance;
  if (stop == 0) return 0;
  if (follows_start_times_) {
    return next_fix_point - 1 == stop && StartTime(stop) == day ? day : kUndetermined;
  }
  const bool stops =
      next_fix_point == stop && stop <= landuse_.FixPointCount && FixPointDay(stop) == day;
  return stops ? day : kUndetermined;
}

}  // namespace brumo
