// The section and the station file of a meteorological input.
#pragma once

#include <string>
#include <vector>

#include "core/base/date.h"

namespace brumo {

struct TestStation {
  double x = 0;
  double y = 0;
  double altitude = 0;
  std::vector<double> series;  // one value per step, repeated as needed; -9999 is a gap
};

/// By default IDW over all stations, without limits. A result that is missing becomes -9999.
struct MeteoSection {
  int method = 1;
  std::string files;                    // the lines of the station files; empty: "<name>.dat"
  std::string parameters = "none.reg";  // the regression file, or the line of methods 10 to 12
  int write_code = 0;
  double scaling_factor = 1;
  int statistics_code = 0;
  double nodata = 9998;
  double idw_exponent = 2;
  double idw_fraction = 0.5;
  double max_distance = 1e8;
  double anisotropy_slope = 0;
  double anisotropy_ratio = 1;
  std::string limits = "-9998\n-9999\n9998\n9998";
  std::string scenario = "0";

  /// Without the header.
  std::string Text(const std::string& name) const;
};

std::string StationFileText(const std::vector<TestStation>& stations,
                            const std::vector<Date>& dates);

}  // namespace brumo
