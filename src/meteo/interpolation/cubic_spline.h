// The natural cubic spline through a row of values with gaps.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace brumo {

/// Each unbroken run of values has a spline of its own, without curvature at its ends.
class CubicSpline {
 public:
  /// Borrows `abscissae`, which must rise strictly.
  CubicSpline(std::span<const double> abscissae, std::vector<std::optional<double>> values);

  /// Nothing next to a gap, before the first abscissa and from the last on.
  std::optional<double> Evaluate(double x) const;

 private:
  void SecondDerivatives(std::size_t first, std::size_t last);

  std::span<const double> x_;
  std::vector<std::optional<double>> values_;
  std::vector<double> second_derivatives_;
};

}  // namespace brumo
