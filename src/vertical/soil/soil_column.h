// The water balance of the soil in one cell, after TOPMODEL (Beven and Kirkby 1979), with a root
// zone and an interflow storage added. Amounts are in mm, flows in mm per step.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

#include "vertical/soil/subbasin_parameters.h"

namespace brumo {

struct SoilColumn {
  double SB = 0;      // content of the root zone, as a share of its capacity
  double SB_old = 0;  // SB as the last step left it, before the plants drew on it
  double SD = 0;      // saturation deficit
  double SUZ = 0;     // water that drains through the unsaturated zone
  double SIF = 0;     // interflow storage
  double SSP = 0;     // share of the root zone below the water table; negative above it
  double nFKia = 0;   // capacity of the inactive soil between the roots and the water table
  double SBia = 0;    // content of the inactive soil, as a share of its capacity
};

/// The soil under a lake or a glacier.
inline constexpr SoilColumn kSaturatedColumn = {
    .SB = 1, .SB_old = 1, .SD = 0, .SUZ = 0, .SIF = 0, .SSP = 1, .nFKia = 1, .SBia = 1};

struct SoilSite {
  double nFK = 0;         // capacity of the root zone; may be 0
  double ksat = 0;        // saturated conductivity
  double porosity = 0;    // share of the volume between field capacity and saturation
  double root_depth = 0;  // m
};

struct ColumnOutflow {
  double surface = 0;  // what the interflow storage cannot hold
  double interflow = 0;
  double percolation = 0;       // into the saturated zone
  double delayed_recharge = 0;  // from the saturated zone into the delayed base flow
};

inline void AddToRootZone(SoilColumn& soil, double nFK, double water) {
  if (nFK > 0) soil.SB += water / nFK;
}

/// The fuller the interflow storage, the more of it seeps back into a dry root zone.
inline void Reinfiltrate(SoilColumn& soil, double nFK, const SubbasinParameters& p) {
  constexpr double kLeastCapacity = 0.001;
  if (p.SHmax <= kLeastCapacity || soil.SIF <= 0) return;
  const double room = (1 - soil.SB) * nFK;
  const double flow = soil.SIF / p.SHmax * std::min(soil.SIF, room) * p.Rrueck;
  soil.SIF -= flow;
  AddToRootZone(soil, nFK, flow);
}

/// A water table below the roots fills the part of the inactive soil that it has risen into, once
/// that part is deeper than the root zone.
inline void RiseBelowRoots(SoilColumn& soil, double nFK, double SBmax) {
  soil.SSP = SBmax > 0 ? 1 - soil.SD / SBmax : 1;
  const double threshold = nFK > 0 ? 1 - soil.nFKia / nFK : 1;
  if (soil.SSP <= threshold) return;
  soil.SD += (1 - soil.SBia) * (soil.nFKia + soil.SSP * nFK);
  soil.nFKia = -soil.SSP * nFK;
}

/// A water table among the roots replaces what the plants took from the submerged part, and fills
/// the part that it rises into as well as all of the inactive soil.
inline void RiseAmongRoots(SoilColumn& soil, double nFK, double SBmax) {
  constexpr double kDeficitAtSurface = 0.1;
  const double room = (1 - soil.SB) * nFK;
  double SSP = 1;
  double rise = room;
  if (soil.SD > kDeficitAtSurface) {
    SSP = 1 - soil.SD / SBmax;
    rise = std::min(SSP, soil.SSP) * nFK * (soil.SB_old - soil.SB);
    // Here soil.SSP < SSP <= 1, so the divisor is not 0.
    if (soil.SSP < SSP) rise += (SSP - soil.SSP) * (room - rise) / (1 - soil.SSP);
  }
  soil.SSP = SSP;
  AddToRootZone(soil, nFK, rise);
  soil.SD += rise + (1 - soil.SBia) * soil.nFKia;
  soil.nFKia = 0;
  soil.SBia = 1;
}

/// Capillary rise from the saturated zone, whose deficit grows by the same amount.
inline void RiseFromWaterTable(SoilColumn& soil, const SoilSite& site, double Rrueck) {
  const double SBmax = site.porosity * 1000 * site.root_depth * Rrueck;  // SD at the root tips
  if (SBmax <= soil.SD) {
    RiseBelowRoots(soil, site.nFK, SBmax);
  } else {
    RiseAmongRoots(soil, site.nFK, SBmax);
  }
}

/// Returns the water that the root zone cannot hold.
inline double FillRootZone(SoilColumn& soil, double nFK, double water) {
  if (nFK <= 0) return water;
  soil.SB += water / nFK;
  return soil.SB > 1 ? (std::exchange(soil.SB, 1) - 1) * nFK : 0;
}

/// Returns the water that the inactive soil cannot hold. Once full, it counts as drained soil.
inline double FillInactiveSoil(SoilColumn& soil, double water) {
  constexpr double kLeastCapacity = 1;
  if (water <= 0 || soil.nFKia < kLeastCapacity) return water;
  soil.SBia += water / soil.nFKia;
  if (soil.SBia <= 1) return 0;
  return (std::exchange(soil.SBia, 1) - 1) * std::exchange(soil.nFKia, 0);
}

/// Water fills the soil from the top, but beyond `Pgrenz` it goes straight down the macropores.
inline void Absorb(SoilColumn& soil, double nFK, double water, double Pgrenz) {
  const double matrix_flow = std::min(water, Pgrenz);
  soil.SUZ += water - matrix_flow;
  soil.SUZ += FillInactiveSoil(soil, FillRootZone(soil, nFK, matrix_flow));
  soil.SB_old = soil.SB;
}

/// The top `SHmax` of the deficit belong to the interflow storage. Draining water that backs up
/// into them moves there; what that storage cannot hold is returned.
inline double BackUp(SoilColumn& soil, double SHmax) {
  const double draining = std::min(soil.SUZ, std::max(soil.SD - SHmax, 0.0));
  soil.SIF += std::exchange(soil.SUZ, draining) - draining;
  return soil.SIF > SHmax ? std::exchange(soil.SIF, SHmax) - SHmax : 0;
}

/// The outflow of a linear storage. A last trace leaves at once: it would dwindle for ever, into
/// numbers so small that processors are slow to work with them.
inline double Interflow(double SIF, double kQI) {
  constexpr double kTrace = 1e-30;
  return std::abs(SIF) < kTrace ? SIF : (1 - kQI) * SIF;
}

/// The conductivity at the water table as a share of that at the surface.
inline double ConductivityShare(double SD, double m) { return SD >= 0 ? std::exp(-SD / m) : 1; }

/// One step. `soil.SD` must hold the cell's share of the subbasin's deficit; `water` is what
/// enters the soil. Only `with_delayed_recharge` is the last of the outflows computed.
inline ColumnOutflow StepColumn(SoilColumn& soil, const SoilSite& site, const SubbasinParameters& p,
                                double water, bool with_delayed_recharge) {
  Reinfiltrate(soil, site.nFK, p);
  RiseFromWaterTable(soil, site, p.Rrueck);
  Absorb(soil, site.nFK, water, p.Pgrenz);

  ColumnOutflow out;
  out.surface = BackUp(soil, p.SHmax);
  out.interflow = Interflow(soil.SIF, p.kQI);
  soil.SIF -= out.interflow;
  if (soil.SUZ == 0 && !with_delayed_recharge) return out;  // Spares a dry cell the exponential.

  const double share = ConductivityShare(soil.SD, p.m);
  out.percolation = std::min(site.ksat * p.Kkorr * share, soil.SUZ);
  soil.SUZ -= out.percolation;
  if (with_delayed_recharge) out.delayed_recharge = p.alpha * share;
  return out;
}

/// The part of `water` that runs off over the ground under `snow` mm of solid snow.
inline double RunoffUnderSnow(double water, double snow, double QDsnow) {
  constexpr double kClosedCover = 10;
  return snow > kClosedCover && water > 0 ? QDsnow * water : 0;
}

}  // namespace brumo
