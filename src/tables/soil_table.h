// The section [soil_table]; docs/soil-table.md explains its parameters.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/frame/module.h"
#include "tables/table.h"

namespace brumo {

/// What the block form gives beyond the one-line form: accepted and checked, but used by no
/// sub-model. A list has the layers from the surface down at its positions 1 to `SoilLayerCount`.
struct SoilProfile {
  int SoilLayerCount = 0;
  std::vector<int> LayersPerHorizon;
  std::vector<double> ksat;       // m/s
  std::vector<double> thickness;  // m
  std::vector<double> theta_sat;
  std::vector<double> theta_res;
  std::vector<double> alpha;  // 1/m; this and the next three are van Genuchten's parameters
  std::vector<double> Par_n;
  std::vector<double> Par_m;
  std::vector<double> Par_tau;
  std::vector<double> k_recession;
  std::vector<double> DryHeatCapacity;
  std::vector<double> DryDensity;
  std::vector<double> DryThermalConduct;
  double maxratio = 0;
  double EvapMaxDepth = 0.1;  // m
  double PMacroThresh = 1;    // m/s
  double MacroCapacity = 0;   // m/s
  double MacroDepth = 0;      // m
  double CapacityRedu = 1;
  double KMinFrozenSoil = -1;
  double LnKMinFrozenSoil = -20;
  std::array<double, 7> GrainSizeDist = {0.3333, 0.3333, 0.3334};  // sand, silt, clay, 4 stones
  std::array<double, 11> SU_PAR = {};
};

struct SoilTypeEntry {
  int code = 0;
  std::string name;
  double FCap = 0;                   // volume %, field capacity
  double mSB = 0;                    // volume %, water content at saturation
  double PoreFractionAboveFCap = 0;  // the share of the volume between the two
  double ksat_topmodel = 0;          // m/s, saturated hydraulic conductivity
  double suction = 0;                // mm, at the wetting front
  SoilProfile profile;
};

using SoilTable = Table<SoilTypeEntry>;

SoilTable ReadSoilTable(const modelobject& module);

}  // namespace brumo
