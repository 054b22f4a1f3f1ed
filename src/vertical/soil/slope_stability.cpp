/*
 * Rates hillslopes against sliding as cohesion plus friction, the latter weakened by the buoyancy
 * of groundwater, over the pull along the slope. Find creates the object if the grids it needs are
 * there. UpdateInclines caches each cell's sine and cosine and has to run before Update, which
 * passes one cell's values to StabilityIndex and stores the result.
 */
#include "vertical/soil/slope_stability.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brumo {

Incline Incline::OfDegrees(double degrees) {
  if (degrees <= 0 || degrees >= 90) return {};
  const double radians = degrees * std::numbers::pi / 180;
  return {std::sin(radians), std::cos(radians)};
}

double StabilityIndex(const Hillslope& slope, double SD) {
  constexpr double kGravity = 9.81;        // m/s²
  constexpr double kWaterDensity = 999.7;  // kg/m³
  // Depth, density and sine are divisors below, so a zero in one of them has to end here; flat and
  // vertical ground arrive with a sine of 0.
  if (slope.depth <= 0 || slope.density <= 0 || slope.incline.sine <= 0) return -1;

  double saturated_depth = 0;  // m
  if (SD >= 0 && slope.porosity > 0) {
    // A deficit of 100 mm at a porosity of 0.2 leaves the top 0.5 m unsaturated, so 1.5 m of a 2 m
    // soil count as saturated. A deficit too large for the soil stops at 0.
    saturated_depth = std::max(slope.depth - SD / 1000 / slope.porosity, 0.0);
  }
  const double buoyancy = saturated_depth / slope.depth * kWaterDensity / slope.density;
  const double cohesion = slope.cohesion / (slope.depth * kGravity * slope.density);
  const double friction = (1 - buoyancy) * slope.incline.cosine * std::tan(slope.friction_angle);
  return (cohesion + friction) / slope.incline.sine;
}

std::unique_ptr<SlopeStability> SlopeStability::Find(const modelobject& module) {
  for (const char* identifier :
       {"root_cohesion", "soil_cohesion", "wet_soil_density", "internal_friction_angle",
        "soil_depth", "soil_stability_index", "slope_angle"}) {
    if (!module.FindGrid(identifier)) return nullptr;
  }
  return std::make_unique<SlopeStability>(module);
}

SlopeStability::SlopeStability(const modelobject& module)
    : root_cohesion_(module.GetGrid("root_cohesion")),
      soil_cohesion_(module.GetGrid("soil_cohesion")),
      density_(module.GetGrid("wet_soil_density")),
      friction_angle_(module.GetGrid("internal_friction_angle")),
      depth_(module.GetGrid("soil_depth")),
      slope_(module.GetGrid("slope_angle")),
      index_(module.GetGrid("soil_stability_index")),
      inclines_(module.domain()) {}

void SlopeStability::UpdateInclines() {
  // The stored revision starts empty and so equals no real one, which makes the first call fill
  // the cache.
  if (slope_revision_ == slope_.revision()) return;
  slope_revision_ = slope_.revision();
  ForEachCell(slope_.domain(),
              [&](Cell cell) { inclines_[cell] = Incline::OfDegrees(slope_[cell]); });
}

void SlopeStability::Update(Cell cell, double porosity, double SD) {
  index_[cell] = StabilityIndex({.incline = inclines_[cell],
                                 .depth = depth_[cell],
                                 .density = density_[cell],
                                 .cohesion = soil_cohesion_[cell] + root_cohesion_[cell],
                                 .friction_angle = friction_angle_[cell],
                                 .porosity = porosity},
                                SD);
}

}  // namespace brumo
