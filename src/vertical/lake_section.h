// The section [lake_model] and the lake grids, as the vertical sub-models see them.
//
// Each module reads only as many lines as it needs, and only if there is a grid "lake_codes". The
// readers return nothing while lakes are off.
#pragma once

#include <optional>

#include "core/frame/module.h"

namespace brumo {

enum class LakeInitialization { kKeepGrids = 1, kLowerElevation = 2 };

struct LakeBeds {
  const Grid* codes = nullptr;
  Grid* max_ponding = nullptr;  // m, as given
  LakeInitialization initialization = LakeInitialization::kKeepGrids;
};

struct LakeWater {
  const Grid* codes = nullptr;
  Grid* ponding = nullptr;  // mm
};

struct OpenWater {
  LakeWater water;
  double albedo = 0;
  double roughness_length = 0;     // m
  bool feeds_evaporation = false;  // Only a flow control of 1 lets it draw on the ponding water.
};

/// For the soil model.
std::optional<LakeBeds> ReadLakeBeds(const modelobject& module);
/// For evapotranspiration.
std::optional<OpenWater> ReadOpenWater(const modelobject& module);
/// For the snow model.
std::optional<LakeWater> ReadLakeWater(const modelobject& module);

}  // namespace brumo
