// Melt on glaciers, by a degree-day factor or with a radiation term after Hock (1999), and the
// linear storages through which it leaves the glacier.
#pragma once

#include <cmath>

#include "vertical/snow/seasonal_factor.h"

namespace brumo {

/// One value for each of a glacier's three kinds of melt water.
struct GlacierFlows {
  double ice = 0;
  double firn = 0;
  double snow = 0;

  double total() const { return ice + firn + snow; }
};

enum class GlacierMeltMethod { kTemperature, kTemperatureAndRadiation };

struct GlacierMeltParameters {
  GlacierMeltMethod method = GlacierMeltMethod::kTemperature;
  GlacierFlows DDF;      // mm / (K day), degree-day factors
  double MF = 0;         // mm / (K day), beside the radiation term
  SeasonalFactor Aice;   // mm / K per Wh/m²
  SeasonalFactor Asnow;  // mm / K per Wh/m², also of firn
};

/// The melt factors for the steps of one day.
class GlacierMeltFactors {
 public:
  GlacierMeltFactors() = default;
  GlacierMeltFactors(const GlacierMeltParameters& p, const Date& date, double steps_per_day) {
    if (p.method == GlacierMeltMethod::kTemperature) {
      base_ = {p.DDF.ice / steps_per_day, p.DDF.firn / steps_per_day, p.DDF.snow / steps_per_day};
    } else {
      base_.ice = base_.firn = base_.snow = p.MF / steps_per_day;
      per_radiation_ = {p.Aice.On(date), p.Asnow.On(date), p.Asnow.On(date)};
    }
  }

  /// In mm per step, for each kind of surface. `warmth` is in K above the melting point and
  /// `radiation` in Wh/m² per step.
  GlacierFlows PotentialMelt(double warmth, double radiation) const {
    return {(base_.ice + per_radiation_.ice * radiation) * warmth,
            (base_.firn + per_radiation_.firn * radiation) * warmth,
            (base_.snow + per_radiation_.snow * radiation) * warmth};
  }

 private:
  GlacierFlows base_;           // mm / K per step
  GlacierFlows per_radiation_;  // mm / K per Wh/m²
};

/// The outflow of a linear storage after a step, from that before it and the step's inflow. `k` is
/// the recession constant in steps; 0 does not retain.
inline double Recede(double outflow, double inflow, double k) {
  const double retained = k > 0 ? std::exp(-1 / k) : 0;
  return retained * outflow + (1 - retained) * inflow;
}

}  // namespace brumo
