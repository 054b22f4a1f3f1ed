#include "meteo/interpolation/cubic_spline.h"

#include <algorithm>
#include <utility>

#include "core/base/numerics.h"

namespace brumo {

CubicSpline::CubicSpline(std::span<const double> abscissae,
                         std::vector<std::optional<double>> values)
    : x_(abscissae), values_(std::move(values)), second_derivatives_(values_.size()) {
  std::size_t run_start = 0;
  for (std::size_t i = 0; i <= values_.size(); ++i) {
    if (i < values_.size() && values_[i]) continue;
    if (i > run_start) SecondDerivatives(run_start, i - 1);
    run_start = i + 1;
  }
}

// Equal slopes on both sides of every inner point i tie its second derivative M to its neighbours':
//   left·M[i-1] + 2·(left + right)·M[i] + right·M[i+1] = 6·(slope right − slope left),
// with the widths `left` and `right` of its intervals. The system is solved by elimination.
void CubicSpline::SecondDerivatives(std::size_t first, std::size_t last) {
  std::vector<double>& m = second_derivatives_;
  std::vector<double> coupling(last - first + 1);  // of each M to the next, after elimination
  for (std::size_t i = first + 1; i < last; ++i) {
    const double left = x_[i] - x_[i - 1];
    const double right = x_[i + 1] - x_[i];
    const double bend =
        (*values_[i + 1] - *values_[i]) / right - (*values_[i] - *values_[i - 1]) / left;
    const double pivot = 2 * (left + right) - left * coupling[i - 1 - first];
    coupling[i - first] = right / pivot;
    m[i] = (6 * bend - left * m[i - 1]) / pivot;
  }
  for (std::size_t i = last; i-- > first;) m[i] -= coupling[i - first] * m[i + 1];
}

std::optional<double> CubicSpline::Evaluate(double x) const {
  const std::size_t high = std::ranges::upper_bound(x_, x) - x_.begin();
  if (high == 0 || high == x_.size()) return std::nullopt;
  const std::size_t low = high - 1;
  if (!values_[low] || !values_[high]) return std::nullopt;
  const double width = x_[high] - x_[low];
  const double a = (x_[high] - x) / width;
  const double b = (x - x_[low]) / width;
  const double sag =
      (a * a * a - a) * second_derivatives_[low] + (b * b * b - b) * second_derivatives_[high];
  return a * *values_[low] + b * *values_[high] + sag * Square(width) / 6;
}

}  // namespace brumo
