// The global radiation and the sunshine of every cell, from whichever of the two is measured.
#pragma once

#include "submodel/submodel.h"
#include "vertical/evapotranspiration/evaporation_inputs.h"

namespace brumo {

struct CellLight {
  double global_radiation = 0;  // Wh/m² per step, on the slope
  double sunshine = 0;          // relative duration, 0 to 1
  double clearness = 0;         // radiation on level ground, relative to a clear sky
};

class Daylight {
 public:
  /// Registers the grid "SSDTemp", and borrows all that it is given.
  Daylight(teilmodellklasse& module, const EvapotranspirationSettings& settings,
           EvaporationInputs& inputs);

  /// For the module's date.
  void StartStep();
  const DayNight& parts() const { return parts_; }

  /// Once per cell and step, on any thread. Corrects a measured radiation in place.
  CellLight Step(Cell cell) {
    if (!parts_.is_night) return StepByDay(cell);
    return {.sunshine = follows_days_ ? sunshine_sum_[cell] : kUnknownSunshine};
  }

 private:
  static constexpr double kUnknownSunshine = 0.5;

  void FollowDay();
  CellLight StepByDay(Cell cell);
  double ClearSkyRadiation(Cell cell) const;

  const teilmodellklasse& module_;
  const EvapotranspirationSettings& settings_;
  EvaporationInputs& inputs_;
  DayNight parts_;
  ClearSky clear_sky_;
  double most_radiation_ = 0;  // Wh/m² in this step

  /// The nights of short steps take their clouds from the day before: at dusk the sum of the
  /// relative sunshine durations becomes their mean.
  bool follows_days_;
  Grid& sunshine_sum_;
  int steps_since_dawn_ = 0;
};

}  // namespace brumo
