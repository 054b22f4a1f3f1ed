// Operating rules: a discharge as a function of a flow or a volume, by season, weekday and hour.
#pragma once

#include <optional>
#include <vector>

#include "core/base/date.h"

namespace brumo {

/// 1 for Monday to 7 for Sunday. An hour stamps the end of its step, so hour 0 belongs to the day
/// before.
int Weekday(const Date& date);

/// One season of a rule.
struct RuleColumn {
  struct Point {
    double key = 0;    // m³/s or m³
    double value = 0;  // m³/s
    double slope = 0;  // towards the next point
  };

  /// `key` must not be below that of the last point.
  void AddPoint(double key, double value);
  /// Linear between the points, 0 up to the first key, and the last value above the last.
  double Lookup(double key) const;
  /// For a key above the last: continued along the last segment, if there is one.
  double Extrapolate(double key) const;
  /// The test of weekday and hour.
  bool AppliesAt(const Date& date) const;

  int last_day = 0;  // of a year without a leap day
  std::vector<Point> points;
  std::optional<double> TargetCap;  // m³/s, what the receiving river may carry
  std::optional<int> WeekDays;      // their digits: 67 is the weekend
  std::optional<int> start_hour;
  std::optional<int> stop_hour;
};

struct RuleTable {
  /// The days after the last season belong to it too.
  const RuleColumn& ColumnFor(const Date& date) const;

  std::vector<RuleColumn> columns;
};

}  // namespace brumo
