// Moving water between the root zone and the soil below it when the roots grow or retreat.
#pragma once

#include <vector>

#include "core/frame/module.h"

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
RootZone ResizeRootZone(const RootZone& old, double growth);

/// Keeps every cell's root zone in step with the depth of its deepest roots.
class RootZoneTransfer {
 public:
  /// Takes a vegetation layer's grid as it stands at the start. Layer 1 comes first.
  void AddLayer(const Grid& root_depth) { layers_.push_back({&root_depth, root_depth}); }
  /// Must come before `Follow`.
  void LinkSoil(const modelobject& module, const SoilWaterGrids& soil);
  /// After the daily update of the block's root depths.
  void Follow(CellRange block);

 private:
  struct Layer {
    const Grid* depth;
    /// As the last update left it. The grid itself may have been lowered by permafrost since.
    Grid old_depth;
  };

  double TakeGrowth(Cell cell);
  void Resize(Cell cell, double growth);

  std::vector<Layer> layers_;
  SoilWaterGrids soil_;
  Grid* capacity_ = nullptr;
  Grid* moisture_ = nullptr;
};

}  // namespace brumo
