// Observed discharge, and how well the routed discharge fits it.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/frame/routing_statistics.h"
#include "routing/description/routing_settings.h"
#include "routing/description/step_series.h"

namespace brumo {

/// Moves through the observed file one row per step, with a window of rows around the current one.
/// Discharges are in the unit of the routing's statistics file.
class Gauges {
 public:
  /// Nothing if the file cannot be opened.
  static std::optional<Gauges> Open(DiagStream& diag, const GaugeSettings& settings,
                                    const Date& start);

  /// The observation of the current step, if the file has one for this subbasin.
  std::optional<double> Current(int zone) const;
  /// Enters the current step into the goodness of fit, and moves on to the next.
  void EndStep(const Date& date, const ZoneValues& simulated);
  void WriteEfficiencyTable(routstatistic& statistics) const;

 private:
  struct Gauge {
    int zone = 0;
    int column = 0;                                                     // from 0
    std::array<double, 2 * kLargestLag + 1> ObservedDischargeWindow{};  // by lag, from the earliest
  };

  Gauges(DiagStream& diag, StepSeries file, const GaugeSettings& settings, const Date& start);

  void FillWindow(const Date& start);
  void ShiftInRow();
  void NextRow();
  void RequireWellFormed() const;
  bool window_is_valid() const { return reads_past_end_ < kLargestLag; }
  void Compare(const Gauge& gauge, double simulated, const Date& date);

  DiagStream* diag_;
  StepSeries file_;
  int start_offset_;
  std::vector<Gauge> gauges_;  // by subbasin
  int reads_past_end_ = 0;
  int rows_ahead_ = 0;  // of the file in the window, from the current step's on
  int steps_compared_ = 0;
  EfficiencySums linear_;
  EfficiencySums logarithmic_;
};

}  // namespace brumo
