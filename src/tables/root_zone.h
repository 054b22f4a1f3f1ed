// Moving water between the root zone and the soil below it when the roots grow or retreat.
#pragma once

#include "core/grid.h"

namespace brumo {

/// The soil model's grids that follow the root depth. All are null while it is switched off.
struct SoilWaterGrids {
  bool complete() const {
    return soil_storage_old && saturated_soil_partition && inaktive_field_capacity &&
           inaktive_soil_moisture;
  }

  Grid* soil_storage_old = nullptr;
  Grid* saturated_soil_partition = nullptr;
  Grid* inaktive_field_capacity = nullptr;
  Grid* inaktive_soil_moisture = nullptr;
};

struct RootZone {
  double capacity = 0;         // mm
  double moisture = 0;         // share of `capacity` that is filled
  double saturated_share = 0;  // of the root zone below the water table; negative if that is deeper
  double capacity_below = 0;   // mm, of the soil between the roots and the water table
  double moisture_below = 0;   // share of `capacity_below` that is filled
};

/// The root zone once its depth has changed by the factor `growth`. Soil changes sides with the
/// water it holds; roots that reach beyond the soil below find saturated ground.
inline RootZone ResizeRootZone(const RootZone& old, double growth) {
  RootZone zone = old;
  zone.capacity = old.capacity * growth;
  const double gain = zone.capacity - old.capacity;  // mm
  if (zone.capacity <= 0 || gain == 0) return old;

  const double water = old.moisture * old.capacity;                    // mm
  const double water_below = old.moisture_below * old.capacity_below;  // mm
  zone.capacity_below = old.capacity_below - gain;
  if (gain < 0) {
    zone.moisture_below = (water_below - gain * old.moisture) / zone.capacity_below;
  } else if (gain <= old.capacity_below) {
    zone.moisture = (water + gain * old.moisture_below) / zone.capacity;
  } else {
    zone.moisture = (water + water_below + (gain - old.capacity_below)) / zone.capacity;
    zone.capacity_below = 0;
    zone.moisture_below = 1;
  }
  zone.saturated_share = (old.saturated_share - 1) / growth + 1;
  return zone;
}

}  // namespace brumo
