// The grids and statistics files of the snow model.
#pragma once

#include "core/result.h"
#include "core/step_outputs.h"
#include "vertical/snow/snow_settings.h"

namespace brumo {

struct SnowResults {
  /// Registers the grids in the order of the members, and starts the statistics files.
  SnowResults(modelobject& module, const SnowOutputs& files);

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

  Grid& albedo;         // of the control file
  Result solid;         // mm
  Result liquid;        // mm
  Result total;         // mm, before the step's snow evaporation
  Result cover_days;    // the step's length in days where snow covers the ground, else 0
  Result age;           // days since the last snowfall
  Result snowfall;      // mm per step
  Result rain;          // mm per step
  Result outflow;       // mm per step
  Result thaw_outflow;  // mm per step
  zonalstatistic* albedo_statistics = nullptr;
  StepOutputs recorded;  // into the statistics files
  StepOutputs written;   // to the write codes
};

}  // namespace brumo
