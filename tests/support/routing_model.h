// The routing for tests: its section, and a small river to run it on.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/soil_model.h"

namespace brumo {

/// The section [routing_model]. The routed discharge goes to "discharge.txt".
struct RoutingSection {
  /// Without the header.
  std::string Text() const;

  std::string descriptions;
  int flow_control = 1;
  /// With this narrow range, travel times do not depend on the flow.
  std::string resolution = "100 101 1 1";
  std::vector<std::pair<int, int>> gauges;  // subbasin code, and column of "observed.txt"
  int start_offset = 0;
};

/// The ten values of a channel for 36 km², which carries 100 l/s/km² at 1.256 m/s. By default it
/// neither delays nor retains.
std::string ChannelValues(double length = 1, double kh = 0);

/// A table for an inflow, an abstraction or the gauges: a header line, and one of `rows` for each
/// of the `dates`.
std::string SeriesText(const std::vector<Date>& dates, const Rows& rows);

/// The subbasins 1, 2 and 3 (or as many as asked for, in a row), of 36 km² each, in hourly steps
/// from Monday, 1 January 2001. They turn all rain into runoff at once, so 1 mm gives 10 m³/s. The
/// output is in m³/s.
class RiverScenario : public Scenario {
 public:
  explicit RiverScenario(int hours = 4, int subbasins = 3);

  void SetHours(int first, int last) { SetPeriod({2001, 1, 1, first}, {2001, 1, 1, last}); }
  /// In mm per step: one series for each subbasin, which repeats if the run is longer.
  void SetRain(const Rows& series);
  void SetRouting(const RoutingSection& section) { SetSection("routing_model", section.Text()); }
  void SetDischargeUnit(int unit);
  /// Reads the state that the last run wrote, with this read mode.
  void StartWarm(int read_mode = 3);

  static std::vector<double> Discharge(int subbasin);

 private:
  Rows subbasins_;
};

/// Matches a series to the five decimals of a statistics file, or to `tolerance`.
inline auto SeriesNear(const std::vector<double>& expected, double tolerance = 1e-5) {
  return ::testing::Pointwise(::testing::DoubleNear(tolerance), expected);
}

}  // namespace brumo
