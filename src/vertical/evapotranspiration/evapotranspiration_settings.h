// The section [evapotranspiration]; docs/evapotranspiration.md describes it.
#pragma once

#include "core/frame/result.h"
#include "vertical/evapotranspiration/monthly_values.h"
#include "vertical/evapotranspiration/sky.h"

namespace brumo {

/// Any other number is refused when the inputs are linked.
enum class EtMethod { kPenmanMonteith = 1, kHamon, kWendling, kHaude };

/// How far the day is warmer and the night colder than their mean, under a clear sky.
struct TemperatureAmplitude {
  double elevation_scale = 0;  // m, over which the amplitude falls to 1/e
  MonthlyValues at_sea_level;  // K
  double amplitude_fraction_day = 0;
  double annual_variability = 0;  // of that fraction
};

struct EvapotranspirationSettings {
  /// Whether the day and the night part of a step have temperatures of their own.
  bool splits_temperature() const {
    return method == EtMethod::kPenmanMonteith && step_minutes > kMinutesPerHalfDay;
  }
  bool needs_radiation() const { return method != EtMethod::kHamon && method != EtMethod::kHaude; }

  double step_minutes = 0;
  int layer_count = 1;
  EtMethod method = EtMethod::kPenmanMonteith;
  MonthlyValues PEC;  // Hamon
  MonthlyValues fh;   // Haude, mm per hPa
  double fk = 0;      // Wendling

  ResultSettings potential_transpiration;
  ResultSettings real_transpiration;
  ResultSettings potential_evaporation;
  ResultSettings real_evaporation;
  ResultSettings snow_evaporation;
  ResultSettings wet_canopy_evaporation;
  StatisticsOutput global_radiation;

  SunshineRelation sunshine;
  Transmissivity transmissivity;
  TemperatureAmplitude amplitude;
};

EvapotranspirationSettings ReadEvapotranspirationSettings(SectionReader& section,
                                                          double step_minutes, int layer_count);

}  // namespace brumo
