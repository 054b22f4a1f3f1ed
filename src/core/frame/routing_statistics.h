// The statistics file of the routed discharge, and its goodness-of-fit tables.
#pragma once

#include <array>
#include <vector>

#include "core/frame/zonal_statistics.h"

namespace brumo {

/// Simulated and observed discharge are compared at shifts of up to this many steps.
inline constexpr int kLargestLag = 10;

struct Moments {
  double count = 0;
  double sum = 0;
  double sum_of_squares = 0;

  void Add(double value) {
    count += 1;
    sum += value;
    sum_of_squares += value * value;
  }
};

/// What the measures of fit need to know about one gauge at one lag.
struct FitSums {
  Moments differences;
  Moments observations;

  void Add(double simulated, double observed) {
    differences.Add(simulated - observed);
    observations.Add(observed);
  }
};

/// The efficiency of Nash and Sutcliffe (1970). It is 1 for fewer than three observations.
double RSquare(const FitSums& sums);
/// The explained variance: as `RSquare`, but blind to a constant offset.
double ExplainedVariance(const FitSums& sums);

/// The sums for every zone and every lag from -kLargestLag to kLargestLag.
class EfficiencySums {
 public:
  explicit EfficiencySums(int zone_count) : sums_(zone_count + 1) {}

  FitSums& at(int zone, int lag) { return sums_[zone][lag + kLargestLag]; }
  const FitSums& at(int zone, int lag) const { return sums_[zone][lag + kLargestLag]; }

 private:
  std::vector<std::array<FitSums, 2 * kLargestLag + 1>> sums_;
};

/// Has one column per subbasin and no total.
class routstatistic : public zonalstatistic {
 public:
  /// `header_values` make the third line of the header.
  routstatistic(DiagStream& diag, const ZoneTable& zones, const StatisticsSettings& settings,
                ZoneValues header_values);

  /// Takes one step's routed discharge per zone.
  void EndStepRouting(const Date& date, const ZoneValues& discharge) {
    RecordZones(date, discharge);
  }

  /// Appends the tables for the discharges themselves and for their logarithms.
  void WriteEfficiencyTable(const EfficiencySums& linear, const EfficiencySums& logarithmic);

 private:
  bool has_total_column() const override { return false; }
  double HeaderValue(int zone) const override { return header_values_[zone]; }
  void AppendTable(std::string_view label, std::string_view label_at_lag_0,
                   const EfficiencySums& sums, double (*measure)(const FitSums&));

  ZoneValues header_values_;
};

}  // namespace brumo
