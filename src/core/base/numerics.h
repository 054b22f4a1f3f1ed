// Small arithmetic that several modules share.
#pragma once

#include <cmath>
#include <limits>
#include <optional>

namespace brumo {

/// Marks a missing value in time series, binary grids and statistics.
inline constexpr double kMissingValue = -9999;

constexpr double Square(double x) { return x * x; }

/// The line through (x0, y0) and (x1, y1) at x, also beyond the two points.
constexpr double LinearInterpolation(double x0, double y0, double x1, double y1, double x) {
  if (x1 == x0) return y0;
  return (x - x0) / (x1 - x0) * y1 + (x1 - x) / (x1 - x0) * y0;
}

constexpr double Product(double a, double b) { return a * b; }

constexpr double WeightedMean(double a, double b, double weight_a, double weight_b) {
  const double weight = weight_a + weight_b;
  return weight == 0 ? 0 : (a * weight_a + b * weight_b) / weight;
}

/// The mean of `a` and `b` weighted by the magnitudes of `volume_a` and `volume_b`, as two flows
/// mix what they carry; 0 where both are 0.
constexpr double MixWeighted(double a, double b, double volume_a, double volume_b) {
  const double magnitude_a = volume_a < 0 ? -volume_a : volume_a;
  const double magnitude_b = volume_b < 0 ? -volume_b : volume_b;
  return WeightedMean(a, b, magnitude_a, magnitude_b);
}

/// a·b ÷ (b − c), and 0 where b equals c.
constexpr double ScaledRatio(double a, double b, double c) { return b == c ? 0 : a * b / (b - c); }

/// Cuts the fraction off. Unlike a cast it is defined for every value: it stops at the limits of
/// an int, and gives the lowest for what is not a number.
constexpr int Truncate(double value) {
  constexpr int kLowest = std::numeric_limits<int>::lowest();
  constexpr int kHighest = std::numeric_limits<int>::max();
  if (value >= kHighest) return kHighest;
  return value > kLowest ? static_cast<int>(value) : kLowest;
}

/// `value` as an int, unless it has a fraction or does not fit.
constexpr std::optional<int> WholeNumber(double value) {
  const int whole = Truncate(value);
  return whole == value ? std::optional(whole) : std::nullopt;
}

}  // namespace brumo
