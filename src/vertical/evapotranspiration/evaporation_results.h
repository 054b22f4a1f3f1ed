// The grids and statistics files of evapotranspiration.
#pragma once

#include <vector>

#include "core/frame/result.h"
#include "vertical/evapotranspiration/evapotranspiration_settings.h"

namespace brumo {

/// In mm per step, unless a comment says otherwise.
struct EvaporationResults {
  struct Layer {
    Result potential_transpiration;
    Result real_transpiration;
    Result wet_canopy_evaporation;  // potential
  };

  EvaporationResults(modelobject& module, const EvapotranspirationSettings& settings);

  Layer& total() { return layers[0]; }

  std::vector<Layer> layers;     // the whole cell, and then the layers from the top down
  Result potential_evaporation;  // of the soil
  Result real_evaporation;       // of the soil
  Result snow_evaporation;
  Result global_radiation;  // Wh/m² per step, on the slope
};

}  // namespace brumo
