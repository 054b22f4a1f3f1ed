// The section [ice_firn]; docs/glaciers.md describes it.
#pragma once

#include <optional>

#include "core/frame/result.h"
#include "vertical/glacier/glacier_melt.h"
#include "vertical/glacier/volume_area.h"

namespace brumo {

struct FirnSettings {
  int firn_levels = 1;
  double firn_base = 0;         // m, below which a cold start has no firn
  double deltafirnper100m = 0;  // mm per layer and, despite the name, per metre above the base
  GridOutput stack;
  StatisticsOutput statistics;
};

struct GeometrySettings {
  VolumeAreaRelation relation;
  int numElevBands = 1;
  int extraWeightFactorBand0 = 0;
};

struct MassBalanceOutputs {
  GridOutput current;
  GridOutput last_evaluation;
  StatisticsOutput of_subbasin;
  StatisticsOutput of_glacier_part;
};

/// For glaciers that grow and retreat.
struct DynamicGlacierSettings {
  bool reads_state = false;
  int GMBEvalDay = 0;
  int GMBEvalMonth = 0;
  FirnSettings firn;
  GeometrySettings geometry;
  MassBalanceOutputs mass_balance;
};

struct GlacierSettings {
  GlacierMeltParameters melt;
  bool melts_ice_and_firn = true;  // false for the methods above 12
  GlacierFlows recession;          // steps
  GlacierFlows start_flows;        // mm per step over the glacier
  ResultSettings firn_melt;
  ResultSettings ice_melt;
  StatisticsOutput runoff;
  StatisticsOutput snow_melt;
  std::optional<DynamicGlacierSettings> dynamic;
  double debris_scaling = 1;
};

/// The first line of the section.
int ReadGlacierMethod(SectionReader& section);
bool IsDynamicGlacierMethod(int method);
/// The lines after the method. `has_debris` tells whether there is a grid of debris, for which the
/// section has a last line.
GlacierSettings ReadGlacierSettings(SectionReader& section, int method, bool has_debris);

}  // namespace brumo
