// Count, extremes, mean and spread of weighted values, gathered one at a time.
#pragma once

#include <algorithm>
#include <cmath>

#include "core/base/numerics.h"

namespace brumo {

class RunningStatistics {
 public:
  struct Summary {
    double count;  // sum of the weights
    double minimum;
    double maximum;
    double sum;
    double mean;                // missing without values
    double standard_deviation;  // missing for fewer than three
  };

  explicit RunningStatistics(double nodata) : nodata_(nodata) {}

  void ResetStatistics(double nodata) { *this = RunningStatistics(nodata); }

  /// Values up to 1 above the nodata value are left out.
  void AddStatistics(double value, double weight) {
    if (!(value > nodata_ + 1)) return;
    minimum_ = empty_ ? value : std::min(minimum_, value);
    maximum_ = empty_ ? value : std::max(maximum_, value);
    empty_ = false;
    count_ += weight;
    sum_ += value * weight;
    sum_of_squares_ += value * value * weight;
  }

  Summary GetStatistics() const {
    Summary summary = {count_, minimum_, maximum_, sum_, kMissingValue, kMissingValue};
    if (count_ > 0) summary.mean = sum_ / count_;
    if (count_ > 2) {
      const double variance = (sum_of_squares_ - sum_ * sum_ / count_) / (count_ - 1);
      summary.standard_deviation = variance > 0 ? std::sqrt(variance) : variance;
    }
    return summary;
  }

 private:
  double nodata_;
  bool empty_ = true;
  double count_ = 0;
  double minimum_ = 0;
  double maximum_ = 0;
  double sum_ = 0;
  double sum_of_squares_ = 0;
};

}  // namespace brumo
