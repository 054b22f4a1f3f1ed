// The weather as the snow model reads it from the grids of other modules.
#pragma once

#include <algorithm>
#include <optional>

#include "submodel/submodel.h"
#include "vertical/lake_section.h"
#include "vertical/snow/snow_melt.h"

namespace brumo {

/// Whether night and day of a step are worked out apart, each with its own temperature.
inline bool SplitsDayAndNight(const teilmodellklasse& module) {
  return module.time_interval() > kMinutesPerHalfDay;
}

class SnowInputs {
 public:
  /// Ends the run if a grid that `method` needs is missing.
  SnowInputs(const teilmodellklasse& module, SnowMethod method);

  /// Null if there is no correction.
  void SetRadiationCorrection(const Grid* factors) { radiation_correction_ = factors; }
  void SetLakes(const LakeWater& lakes) { lakes_ = lakes; }

  double temperature(Cell cell) const { return temperature_[cell]; }              // °C
  double night_temperature(Cell cell) const { return night_temperature_[cell]; }  // °C
  /// In mm per step. A negative value counts as none: it would empty the pack below 0.
  double precipitation(Cell cell) const { return std::max(precipitation_[cell], 0.0); }

  MeltWeather WeatherAt(Cell cell, double temperature) const {
    return {.temperature = temperature,
            .precipitation = precipitation(cell),
            .wind_speed = wind_speed_ ? (*wind_speed_)[cell] : 0,
            .vapour_pressure = vapour_pressure_ ? (*vapour_pressure_)[cell] : 0,
            .radiation_correction = radiation_correction_ ? (*radiation_correction_)[cell] : 1};
  }

  /// Snow that falls into open water melts at once.
  bool IsOpenWater(Cell cell) const {
    return lakes_ && (*lakes_->codes)[cell] > 0 && (*lakes_->ponding)[cell] > 0;
  }

 private:
  const Grid* vapour_pressure_;
  const Grid* wind_speed_;
  const Grid& temperature_;
  const Grid& precipitation_;
  const Grid& night_temperature_;
  const Grid* radiation_correction_ = nullptr;
  std::optional<LakeWater> lakes_;
};

}  // namespace brumo
