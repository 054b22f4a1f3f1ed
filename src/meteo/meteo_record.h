// The data of one input for one time step.
#pragma once

#include <optional>
#include <string>

#include "core/base/date.h"
#include "meteo/interpolation/regression.h"
#include "meteo/stations.h"

namespace brumo {

/// A method fills and reads only the members that it needs.
struct MeteoRecord {
  Date date;
  StationValues values;
  StationValues gradients;  // per metre of elevation
  /// If set, the stations agree and the cells get this value without any interpolation.
  std::optional<double> common_value;
  /// The record of the start date, which is always interpolated.
  bool is_first = false;
  RegressionParameters regression;
  std::string grid_name;
};

}  // namespace brumo
