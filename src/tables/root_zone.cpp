/*
 * Shifts soil and its water across the lower edge of the roots when the root depth changes.
 * `Follow` takes each cell's growth factor from the depths remembered at the last update, lets
 * `ResizeRootZone` work out the new zone, and writes it back into the linked grids.
 */
#include "tables/root_zone.h"

#include <utility>

namespace brumo {

RootZone ResizeRootZone(const RootZone& old, double growth) {
  RootZone zone = old;
  zone.capacity = old.capacity * growth;
  const double gain = zone.capacity - old.capacity;  // mm
  // A cell without capacity, or whose roots vanish, keeps its old zone, which avoids dividing by 0
  // below.
  if (zone.capacity <= 0 || gain == 0) return old;

  const double water = old.moisture * old.capacity;                    // mm
  const double water_below = old.moisture_below * old.capacity_below;  // mm
  zone.capacity_below = old.capacity_below - gain;
  if (gain < 0) {
    zone.moisture_below = (water_below - gain * old.moisture) / zone.capacity_below;
  } else if (gain <= old.capacity_below) {
    // A capacity of 100 half full, over 50 at 0.8, growing by 1.2, gives (50 + 16) / 120 = 0.55,
    // with 30 left below.
    zone.moisture = (water + gain * old.moisture_below) / zone.capacity;
  } else {
    zone.moisture = (water + water_below + (gain - old.capacity_below)) / zone.capacity;
    zone.capacity_below = 0;
    zone.moisture_below = 1;
  }
  // The water table stays where it is, so the share above it shrinks as the roots deepen: 0.25
  // with growth 1.5 becomes 1 - 0.75 / 1.5 = 0.5.
  zone.saturated_share = (old.saturated_share - 1) / growth + 1;
  return zone;
}

void RootZoneTransfer::LinkSoil(const modelobject& module, const SoilWaterGrids& soil) {
  soil_ = soil;
  if (capacity_) return;
  capacity_ = &module.GetGrid("available_soil_moisture");
  moisture_ = &module.GetGrid("soil_storage");
}

void RootZoneTransfer::Follow(CellRange block) {
  for (const Cell cell : block) {
    const double growth = TakeGrowth(cell);
    if (growth != 1) Resize(cell, growth);
    (*soil_.soil_storage_old)[cell] = (*moisture_)[cell];
  }
}

/// The ratio of new to old depth, for the layer whose roots were deepest.
inline double RootZoneTransfer::TakeGrowth(Cell cell) {
  double deepest_old = 0;
  double its_new = 0;
  for (Layer& layer : layers_) {
    const double depth = (*layer.depth)[cell];
    // Runs for every layer, so each has its own old depth the next day. Depths of 1.2 and 0.8
    // becoming 1.5 and 0.9 give 1.25.
    const double old_depth = std::exchange(layer.old_depth[cell], depth);
    if (depth > 0 && old_depth > deepest_old) {
      deepest_old = old_depth;
      its_new = depth;
    }
  }
  // Without a rooted layer both are 0, which counts as no change.
  return its_new == deepest_old ? 1 : its_new / deepest_old;
}

inline void RootZoneTransfer::Resize(Cell cell, double growth) {
  double& capacity = (*capacity_)[cell];
  double& moisture = (*moisture_)[cell];
  double& saturated_share = (*soil_.saturated_soil_partition)[cell];
  double& capacity_below = (*soil_.inaktive_field_capacity)[cell];
  double& moisture_below = (*soil_.inaktive_soil_moisture)[cell];
  const RootZone zone =
      ResizeRootZone({capacity, moisture, saturated_share, capacity_below, moisture_below}, growth);
  capacity = zone.capacity;
  moisture = zone.moisture;
  saturated_share = zone.saturated_share;
  capacity_below = zone.capacity_below;
  moisture_below = zone.moisture_below;
}

}  // namespace brumo
