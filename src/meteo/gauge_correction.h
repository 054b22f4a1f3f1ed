// The equations that make up for what a gauge fails to catch.
#pragma once

#include <functional>
#include <optional>

#include "meteo/interpolation/regression.h"

namespace brumo {

/// A factor that grows with the wind.
struct WindFactor {
  double constant = 1;
  double slope = 0;  // per m/s
};

struct GaugeCorrection {
  double threshold_temperature = 0;  // °C; above it precipitation is rain
  WindFactor rain;
  WindFactor snow;

  /// Without a temperature (°C) it is that of rain. The wind speed is in m/s.
  double Factor(std::optional<double> temperature, double wind_speed) const {
    const WindFactor& form = !temperature || *temperature > threshold_temperature ? rain : snow;
    return form.constant + form.slope * wind_speed;
  }
};

/// Fits the layers anew to their own values times `factor_at(elevation)`, and joins them again.
/// `max_elevation` is the top of the catchment in metres.
RegressionParameters RefitRegression(const RegressionParameters& measured, double max_elevation,
                                     const std::function<double(double)>& factor_at);

}  // namespace brumo
