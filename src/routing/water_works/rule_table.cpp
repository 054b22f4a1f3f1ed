/*
 * Picks the column of a rule for a date and reads values from it, linearly between its points.
 * `AddPoint` must get the keys in ascending order, since the lookup searches them as sorted.
 */
#include "routing/water_works/rule_table.h"

#include <algorithm>
#include <chrono>

#include "core/base/text.h"

namespace brumo {

int Weekday(const Date& date) {
  namespace chrono = std::chrono;
  constexpr int kCalendarCycle = 400;  // years, after which the weekdays repeat
  const chrono::sys_days first_of_month =
      chrono::year(date.year % kCalendarCycle) / std::clamp(date.month, 1, 12) / 1;
  // Hour 24 stays on its date, while hour 0 falls on the day before.
  const auto time = first_of_month + chrono::days(date.day) - chrono::days(1) +
                    chrono::hours(date.hour) - chrono::hours(1);
  return static_cast<int>(chrono::weekday(chrono::floor<chrono::days>(time)).iso_encoding());
}

void RuleColumn::AddPoint(double key, double value) {
  if (!points.empty() && key > points.back().key) {
    points.back().slope = (value - points.back().value) / (key - points.back().key);
  }
  points.push_back({key, value});
}

double RuleColumn::Lookup(double key) const {
  // A key at or below the first point gives 0. With points (0, 0) and (100, 2), a key of 50 gives
  // 1.
  const auto above = std::ranges::lower_bound(points, key, {}, &Point::key);
  if (above == points.begin()) return 0;
  const Point& below = *std::prev(above);
  return below.value + (key - below.key) * below.slope;
}

double RuleColumn::Extrapolate(double key) const {
  // The last point has no slope of its own, so the segment before it is extended.
  const double slope = points.size() > 1 ? points[points.size() - 2].slope : 0;
  return points.back().value + (key - points.back().key) * slope;
}

bool RuleColumn::AppliesAt(const Date& date) const {
  if (!WeekDays) return true;
  // Weekdays are ISO digits: 135 means Monday, Wednesday and Friday.
  return Contains(Concat(*WeekDays), Concat(Weekday(date))) &&
         date.hour >= start_hour.value_or(date.hour) && date.hour <= stop_hour.value_or(date.hour);
}

const RuleColumn& RuleTable::ColumnFor(const Date& date) const {
  const int day = DayOfYear(date.day, date.month);
  // Days after the last season's end use the last column.
  const auto found =
      std::ranges::find_if(columns, [&](const RuleColumn& c) { return c.last_day >= day; });
  return found == columns.end() ? columns.back() : *found;
}

}  // namespace brumo
