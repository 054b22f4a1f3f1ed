// The grids and statistics files of the snow model.
#pragma once

#include "core/frame/result.h"
#include "core/frame/step_outputs.h"
#include "vertical/snow/snow_settings.h"

namespace brumo {

/// The snow model's statistics files, started in the order of the members before the model looks
/// for the grids that it needs, so that an output path that cannot be written is the first fault.
struct SnowStatistics {
  SnowStatistics(modelobject& module, const SnowOutputs& files);

  zonalstatistic& outflow;
  zonalstatistic& thaw_outflow;
  zonalstatistic& total;
  zonalstatistic& cover_days;
  zonalstatistic& age;
  zonalstatistic& snowfall;
  zonalstatistic& rain;
  zonalstatistic& albedo;
};

struct SnowResults {
  /// Registers the grids in the order of the members, which then feed `statistics`. Borrows
  /// `albedo`.
  SnowResults(modelobject& module, const SnowOutputs& files, const SnowStatistics& statistics,
              Grid& albedo);

  SnowPack PackAt(Cell cell) const { return {solid[cell], liquid[cell]}; }
  void Store(Cell cell, const SnowPack& pack, const SnowOutflow& out) {
    solid[cell] = pack.solid;
    liquid[cell] = pack.liquid;
    total[cell] = pack.total();
    outflow[cell] = out.water;
    thaw_outflow[cell] = out.in_thaw;
  }
  void StorePrecipitation(Cell cell, double precipitation, double snow_share) {
    snowfall[cell] = snow_share * precipitation;
    rain[cell] = (1 - snow_share) * precipitation;
  }

  Grid& albedo;          // of the control file
  Result solid;          // mm
  Result liquid;         // mm
  Result total;          // mm, before the step's snow evaporation
  Result cover_days;     // the step's length in days where snow covers the ground, else 0
  Result age;            // days since the last snowfall
  Result snowfall;       // mm per step
  Result rain;           // mm per step
  Result outflow;        // mm per step
  Result thaw_outflow;   // mm per step
  StepOutputs recorded;  // into the statistics files
  StepOutputs written;   // to the write codes
};

}  // namespace brumo
