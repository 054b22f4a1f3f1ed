// A coefficient with one value per month.
#pragma once

#include <algorithm>
#include <array>

#include "core/base/date.h"
#include "core/base/numerics.h"

namespace brumo {

struct MonthlyValues {
  double Of(const Date& date) const { return values[Index(date)]; }

  /// Interpolated between the middles of the months: from the day `previous_middle`, which is
  /// negative, to the 15th, and from the 16th to the day `next_middle` of the next month.
  double InterpolatedAt(const Date& date, double previous_middle, double next_middle) const {
    constexpr int kMiddle = 15;
    const int i = Index(date);
    if (date.day <= kMiddle) {
      return LinearInterpolation(previous_middle, values[(i + 11) % 12], kMiddle, values[i],
                                 date.day);
    }
    return LinearInterpolation(kMiddle + 1, values[i], MonthLength(i + 1) + next_middle,
                               values[(i + 1) % 12], date.day);
  }

  std::array<double, 12> values{};  // from January

 private:
  static int Index(const Date& date) { return std::clamp(date.month, 1, 12) - 1; }
};

}  // namespace brumo
