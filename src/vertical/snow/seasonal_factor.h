// A melt factor that follows the sun through the year.
#pragma once

#include <cmath>

#include "core/base/date.h"

namespace brumo {

/// Not the day of the year: it takes all earlier months to be as long as the current one, so the
/// 31st of December is day 372. Calibrated melt factors rest on it.
inline double SeasonalDayNumber(const Date& date) {
  return date.day + MonthLength(date.month) * (date.month - 1.0);
}

/// A sine that is highest about the 21st of June.
struct SeasonalFactor {
  double minimum = 0;
  double maximum = 0;

  double On(const Date& date) const {
    constexpr double kSpringEquinox = 80;           // day number
    constexpr double kRadiansPerDay = 0.017214206;  // 2π / 365
    const double phase = (SeasonalDayNumber(date) - kSpringEquinox) * kRadiansPerDay;
    return (minimum + maximum) / 2 + (maximum - minimum) / 2 * std::sin(phase);
  }
};

}  // namespace brumo
