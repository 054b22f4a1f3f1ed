// Infiltration after Green and Ampt (1911), in the two stages of Peschke (1977): all rain enters
// until the surface is saturated, and ever less from then on. Amounts are in mm per step.
#pragma once

#include <algorithm>
#include <cmath>

#include "core/base/numerics.h"
#include "vertical/soil/soil_column.h"

namespace brumo {

struct Infiltration {
  double amount = 0;
  bool saturated = false;  // the surface, at the end of the step
};

/// The share of the soil's volume that a wetting front can fill: the drained pores that hold no
/// draining water, and what the plants have taken from the root zone.
inline double FillablePorosity(const SoilSite& site, double SB, double SD, double SUZ) {
  const double drained = SD > 0 ? (1 - SUZ / SD) * site.porosity : 0;
  if (site.root_depth <= 0) return drained;
  return drained + (1 - SB) * site.nFK * 0.001 / site.root_depth;
}

/// `P` is the water on offer, `Ks` the saturated conductivity, `n_f` the fillable porosity and
/// `suction` that at the wetting front, in mm.
inline Infiltration Infiltrate(double P, double Ks, double n_f, double suction,
                               bool was_saturated) {
  if (P <= Ks || Ks <= 0 || n_f <= 0) return {P, false};
  const double A = n_f * suction;
  const double saturation_time = was_saturated ? 0 : A / P / (P / Ks - 1);  // share of the step
  if (saturation_time > 1) return {P, false};

  const double before = saturation_time * P;
  const double K = (1 - saturation_time) * Ks;
  const double F = 0.5 * K + std::sqrt(0.25 * Square(K) + (2 * A + before) * K + Square(before));
  return {std::min(P, F), true};
}

}  // namespace brumo
