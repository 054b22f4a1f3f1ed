// The correction of the input "precipitation" for the losses of its gauges.
#pragma once

#include <optional>

#include "core/frame/module.h"
#include "meteo/gauge_correction.h"
#include "meteo/meteo_inputs.h"

namespace brumo {

/// A run takes one of its two paths. While it is off, both do nothing.
class precicorrclass : public modelobject {
 public:
  /// Borrows `inputs`.
  precicorrclass(RunContext& context, MeteoInputs& inputs);

  /// The top of the catchment, in metres.
  void SetMaxElevation(double elevation) { max_elevation_ = elevation; }

  /// Before the interpolation: corrects the stations' values and the regression.
  void CorrectStationValues();
  /// After the interpolation and the superposition: corrects the cells.
  void CorrectGrids();

 private:
  /// Either may be null.
  struct Source {
    meteointerpol* input = nullptr;
    Grid* grid = nullptr;

    bool is_grid_only() const { return grid && !input; }
  };

  double FactorAt(MapPoint point, double z) const;
  void CorrectStations(const Stations& stations, MeteoRecord& record) const;
  void CorrectRegression(RegressionParameters& regression) const;

  std::optional<GaugeCorrection> correction_;
  Source precipitation_;
  Source temperature_;
  Source wind_speed_;
  ValidRange range_;  // of the precipitation
  double max_elevation_ = 0;
};

}  // namespace brumo
