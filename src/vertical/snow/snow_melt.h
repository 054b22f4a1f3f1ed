// How much snow the weather can melt or refreeze: by temperature, by temperature and wind, or by
// the combination method of Anderson (1973) as extended by Braun (1985).
#pragma once

#include <cmath>

#include "vertical/snow/seasonal_factor.h"

namespace brumo {

enum class SnowMethod {
  kTemperature = 1,
  kTemperatureAndWind,
  kCombination,             // takes the air to be saturated during rain
  kCombinationWithHumidity  // takes the measured vapour pressure
};

struct MeltParameters {
  SnowMethod method = SnowMethod::kTemperature;
  double T0 = 0;       // °C above which snow melts
  double CRFR = 0;     // refreezing, as a share of the radiation melt factor
  double C0 = 0;       // mm / (K day), degree-day factor
  double C1 = 0;       // mm / (K day), turbulent exchange in still air
  double C2 = 0;       // mm / (K day) per m/s of wind
  SeasonalFactor RMF;  // mm / (K day), radiation melt factor
};

/// What drives the melt in one cell. A method reads only what it needs.
struct MeltWeather {
  double temperature = 0;           // °C
  double precipitation = 0;         // mm per step
  double wind_speed = 0;            // m/s
  double vapour_pressure = 0;       // hPa
  double radiation_correction = 1;  // radiation on the slope over that on open, level ground
};

/// The melt equations for the steps of one day. Results are in mm per step.
class SnowMelt {
 public:
  SnowMelt(const MeltParameters& parameters, const Date& date, double steps_per_day)
      : p_(parameters),
        step_days_(1 / steps_per_day),
        RMF_(parameters.RMF.On(date)),
        least_rain_(kLeastRainPerDay / steps_per_day),
        refreezing_factor_(p_.method >= SnowMethod::kCombination ? std::abs(p_.CRFR * RMF_) : 0) {}

  bool refreezes() const { return refreezing_factor_ > 0; }
  bool Thaws(double temperature) const { return temperature > p_.T0; }

  /// For a temperature that does not thaw.
  double Refreezing(double temperature) const {
    return refreezing_factor_ * (p_.T0 - temperature) * step_days_;
  }

  /// For a temperature that thaws. Rain in dry air, or below 0 °C, can make it negative.
  double PotentialMelt(const MeltWeather& weather) const {
    const double degree_days = (weather.temperature - p_.T0) * step_days_;
    if (p_.method == SnowMethod::kTemperature) return p_.C0 * degree_days;
    if (p_.method == SnowMethod::kTemperatureAndWind) return Exchange(weather) * degree_days;
    if (weather.precipitation > least_rain_) return MeltUnderRain(weather);
    return RMF_ * (1 + weather.radiation_correction) / 2 * degree_days;
  }

 private:
  /// Over ice, in hPa, by the Magnus formula.
  static double SaturationVapourPressure(double temperature) {
    return 6.1078 * std::exp(21.874 * temperature / (temperature + 265.5));
  }

  static constexpr double kLeastRainPerDay = 2.4;  // mm; with less, radiation governs the melt

  /// In mm / (K day).
  double Exchange(const MeltWeather& weather) const { return p_.C1 + p_.C2 * weather.wind_speed; }

  double MeltUnderRain(const MeltWeather& weather) const {
    constexpr double kLongWaveFactor = 0.6;           // mm / (K day), under an overcast sky
    constexpr double kVapourPressureOfSnow = 6.11;    // hPa at 0 °C
    constexpr double kPsychrometricConstant = 0.662;  // hPa / K
    constexpr double kRainHeatFactor = 0.006;         // mm of melt per mm of rain and K
    const double T = weather.temperature;
    const double e = p_.method == SnowMethod::kCombination ? SaturationVapourPressure(T)
                                                           : weather.vapour_pressure;
    const double radiation = kLongWaveFactor * T;
    const double sensible_heat = Exchange(weather) * T;
    const double latent_heat =
        Exchange(weather) * (e - kVapourPressureOfSnow) / kPsychrometricConstant;
    const double rain_heat = kRainHeatFactor * weather.precipitation * T;
    return (radiation + sensible_heat + latent_heat) * step_days_ + rain_heat;
  }

  MeltParameters p_;
  double step_days_;
  double RMF_;                // mm / (K day)
  double least_rain_;         // mm per step
  double refreezing_factor_;  // mm / (K day)
};

}  // namespace brumo
