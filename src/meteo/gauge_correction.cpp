#include "meteo/gauge_correction.h"

#include <cmath>

namespace brumo {
namespace {

constexpr double kStepsPerLayer = 10;

/// The line through corrected samples at `bottom`, `bottom + step`, ... up to `top`. Where there
/// are no two samples it is `line` itself.
ElevationLine RefitLayer(const ElevationLine& line, double bottom, double top, double step,
                         const std::function<double(double)>& factor_at) {
  constexpr int kMostSteps = 999;
  constexpr double kRounding = 1e-9;  // keeps the sample at the very top
  if (!(step > 0)) return line;
  int steps = Truncate((top - bottom) / step + kRounding);
  if (steps > kMostSteps) {
    steps = kMostSteps;
    step = (top - bottom) / kMostSteps;
  }
  LineFit fit;
  for (int i = 0; i <= steps; ++i) {
    const double z = bottom + i * step;
    fit.Add(z, factor_at(z) * line.At(z));
  }
  return fit.Line().value_or(line);
}

}  // namespace

RegressionParameters RefitRegression(const RegressionParameters& measured, double max_elevation,
                                     const std::function<double(double)>& factor_at) {
  constexpr double kParallel = 0.0001;  // per metre; closer gradients have no useful crossing
  RegressionParameters layers = measured;
  auto& [lower, z_low, middle, z_up, upper, trend] = layers;

  if (z_low > 0 && lower.gradient != 0) {
    lower = RefitLayer(lower, 0, z_low, z_low / kStepsPerLayer, factor_at);
  } else {
    middle = RefitLayer(middle, 0, z_up, z_up / kStepsPerLayer, factor_at);
  }
  if (upper.gradient != 0) {
    upper = RefitLayer(upper, z_up, std::max(2 * z_up, max_elevation),
                       (max_elevation - z_up) / kStepsPerLayer, factor_at);
  }

  if (z_low > 0) {
    middle = JoiningLine(lower, z_low, z_up, upper.At(z_up));
  } else if (std::abs(upper.gradient - middle.gradient) > kParallel) {
    z_up = (middle.intercept - upper.intercept) / (upper.gradient - middle.gradient);
  }
  // The plane stands in for the lower intercept, so it has to move with it.
  if (trend) trend->c0 += lower.intercept - measured.lower.intercept;
  return layers;
}

}  // namespace brumo
