// What the soil model computes per subbasin. Amounts are in mm, flows in mm per step.
#pragma once

#include <cmath>

#include "vertical/soil/subbasin_parameters.h"

namespace brumo {

struct SubbasinState {
  double Q0 = 0;      // base flow without a deficit
  double SDmean = 0;  // mean saturation deficit
  double QD = 0;      // direct flow
  double QI = 0;      // interflow
  double QB = 0;      // base flow
  double QBB = 0;     // delayed base flow
  /// Such a subbasin has no groundwater, and its runoff is left to the glacier model.
  bool has_ice = false;

  double total_runoff() const { return QD + QI + QB + QBB; }
};

/// Means over the cells of a subbasin in one step.
struct SubbasinYield {
  double direct_runoff = 0;  // that reaches the outlet in this step
  double interflow = 0;
  double deficit = 0;  // after capillary rise and percolation
  double delayed_recharge = 0;
};

/// Q0 of TOPMODEL, for a step of `dt` minutes.
inline double SaturatedBaseFlow(double Tkorr, double mean_topographic_index, double dt) {
  constexpr double kScale = 60'000'000;
  return std::exp(std::log(kScale * dt * Tkorr) - mean_topographic_index);
}

/// The exponential storage of TOPMODEL.
inline double BaseFlow(double Q0, double SDmean, double m) { return Q0 * std::exp(-SDmean / m); }

/// The next outflow of a linear storage. `k` and `dt` are in the same unit of time.
inline double LinearStorageOutflow(double outflow, double inflow, double k, double dt) {
  const double retention = std::exp(-dt / k);
  return (1 - retention) * inflow + retention * outflow;
}

/// One step of `dt` minutes. It is explicit: the base flow follows from the deficit at its start.
inline void StepSubbasin(SubbasinState& state, const SubbasinYield& yield,
                         const SubbasinParameters& p, double dt) {
  state.QD = LinearStorageOutflow(state.QD, yield.direct_runoff, p.k_ELS_QD, dt);
  state.QI = yield.interflow;
  if (state.has_ice) {
    state.QB = state.QBB = state.SDmean = 0;
    return;
  }
  state.QB = BaseFlow(state.Q0, state.SDmean, p.m);
  state.QBB = LinearStorageOutflow(state.QBB, yield.delayed_recharge, p.k_ELS_QBB, dt);
  state.SDmean = yield.deficit + state.QB + yield.delayed_recharge;
}

}  // namespace brumo
