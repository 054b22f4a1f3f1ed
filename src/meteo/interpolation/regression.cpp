/*
 * Describes how station values change with elevation across an inversion, and what horizontal
 * trend remains. Samples are split into a group below and one above the inversion, each group is
 * fitted with a line, and the lines are arranged into three layers. A plane is then fitted to what
 * the layers leave over, so the layers must be final before that. Groups too small or too flat for
 * a line are replaced step by step with simpler estimates, down to a constant.
 */
#include "meteo/interpolation/regression.h"

#include <limits>
#include <utility>
#include <vector>

namespace brumo {
namespace {

struct Sample {
  MapPoint place;
  double z = 0;  // m
  double value = 0;
};

struct Groups {
  LineFit lower;
  LineFit upper;
};

struct TwoLines {
  ElevationLine lower;
  ElevationLine upper;
};

std::vector<Sample> SamplesOf(const Stations& stations, const StationValues& values) {
  std::vector<Sample> samples;
  for (StationIndex i = 0; i < stations.size(); ++i) {
    if (values[i] > -values.range().nodata) {
      samples.push_back({stations.places[i], stations.altitudes[i], values[i]});
    }
  }
  return samples;
}

/// `altitudes` are those of all stations, with a value or without.
Groups SplitAtInversion(const std::vector<Sample>& samples, const std::vector<double>& altitudes,
                        const InversionSettings& settings) {
  const double inversion = settings.lower_height;
  Groups groups;
  for (const Sample& sample : samples) {
    (sample.z <= inversion ? groups.lower : groups.upper).Add(sample.z, sample.value);
  }

  // The station altitudes closest to the inversion on either side. If the station there has no
  // value, no sample farther away takes its place.
  double next_above = std::numeric_limits<double>::infinity();
  double next_below = -next_above;
  for (const double z : altitudes) {
    if (z > inversion) next_above = std::min(next_above, z);
    if (z < inversion) next_below = std::max(next_below, z);
  }
  for (const Sample& sample : samples) {
    if (sample.z != next_below && sample.z != next_above) continue;
    LineFit& other = sample.z == next_below ? groups.upper : groups.lower;
    // Lends a sample to the other group, always with `overlap`, otherwise only to give a lone
    // sample a partner. With the inversion at 800 m and samples at 300, 700 and 900 m, the upper
    // group also receives the one at 700 m. An empty group stays empty without `overlap`.
    if (settings.overlap || other.count() == 1) other.Add(sample.z, sample.value);
  }
  return groups;
}

/// Nothing for a group that is empty or counts as a single point.
std::optional<ElevationLine> LineOf(const LineFit& group, double cluster_range) {
  return group.highest() - group.lowest() < cluster_range ? std::nullopt : group.Line();
}

/// The line for all elevations if neither group has a line of its own.
ElevationLine LineThroughPoints(const Groups& groups, double cluster_range) {
  // At least one group has samples here, since the caller returns early without any.
  if (groups.lower.count() == 0) return {groups.upper.mean_value(), 0};
  if (groups.upper.count() == 0 || groups.upper.mean_z() - groups.lower.mean_z() < cluster_range) {
    return {groups.lower.mean_value(), 0};
  }
  // Mean points of 8 at 400 m and 5 at 900 m give a gradient of -3 / 500 = -0.006 and an intercept
  // of 10.4.
  LineFit both;
  both.Add(groups.lower.mean_z(), groups.lower.mean_value());
  both.Add(groups.upper.mean_z(), groups.upper.mean_value());
  return both.Line().value_or(ElevationLine{both.mean_value(), 0});
}

TwoLines FitLines(const Groups& groups, const InversionSettings& settings) {
  // Extends the only fitted line past the inversion: it bends at `lower_height` towards the mean
  // point of the other group, or runs on unchanged if that group is empty.
  const auto continued = [&](const ElevationLine& line, const LineFit& point) {
    if (point.count() == 0) return line;
    return JoiningLine(line, settings.lower_height, point.mean_z(), point.mean_value());
  };
  const std::optional<ElevationLine> lower = LineOf(groups.lower, settings.cluster_range);
  const std::optional<ElevationLine> upper = LineOf(groups.upper, settings.cluster_range);
  if (lower && upper) return {*lower, *upper};
  if (lower) return {*lower, continued(*lower, groups.upper)};
  if (upper) return {continued(*upper, groups.lower), *upper};
  const ElevationLine line = LineThroughPoints(groups, settings.cluster_range);
  return {line, line};
}

/// The lines meet where they cross. If that is implausible, a third joins them over the inversion.
RegressionParameters ArrangeLayers(const TwoLines& lines, const InversionSettings& settings,
                                   ValidRange range) {
  const auto& [lower, upper] = lines;
  const bool cross = upper.intercept > -range.nodata && upper.gradient != lower.gradient;
  const double crossing =
      cross ? (upper.intercept - lower.intercept) / (lower.gradient - upper.gradient)
            : settings.lower_height;
  // Below 0 m the value stays at the lower intercept; the fitted lower line serves as the middle
  // layer up to the crossing.
  RegressionParameters layers = {
      .lower = {lower.intercept, 0}, .z_low = 0, .middle = lower, .z_up = crossing, .upper = upper};
  if (crossing >= settings.lower_height - settings.tolerance &&
      crossing <= settings.upper_height + settings.tolerance) {
    return layers;
  }
  layers.z_low = settings.lower_height;
  layers.z_up = settings.upper_height;
  if (layers.z_low > 0) {
    layers.lower = lower;
    // Joins the lower line at `z_low` to the upper line at `z_up`, so that the profile has no step
    // at either height.
    layers.middle = JoiningLine(lower, layers.z_low, layers.z_up, upper.At(layers.z_up));
  }
  return layers;
}

/// The least-squares plane; nothing for fewer than four samples or for samples along one line. It
/// is fitted about their centre, since the squares of map coordinates would swallow its digits.
std::optional<TrendPlane> FitTrendPlane(const std::vector<Sample>& samples) {
  constexpr std::size_t kLeastSamples = 4;
  constexpr double kLeastBreadth = 1e-5;  // of the network, over its length
  if (samples.size() < kLeastSamples) return std::nullopt;

  const auto n = static_cast<double>(samples.size());
  MapPoint centre;
  for (const Sample& sample : samples) {
    centre = {centre.x + sample.place.x / n, centre.y + sample.place.y / n};
  }
  // The columns of the normal equations, and their right-hand side.
  Column3 ones{}, xs{}, ys{}, values{};
  for (const Sample& sample : samples) {
    const Column3 terms = {1, sample.place.x - centre.x, sample.place.y - centre.y};
    for (std::size_t row = 0; row < terms.size(); ++row) {
      ones[row] += terms[row];
      xs[row] += terms[row] * terms[1];
      ys[row] += terms[row] * terms[2];
      values[row] += terms[row] * sample.value;
    }
  }
  const double determinant = Determinant3(ones, xs, ys);
  // The determinant is n times the product of the spreads along and across the network, so
  // comparing it with the squared sum tests breadth over length regardless of units. Using <= also
  // rejects stations that all share one place, where both sides are 0.
  if (determinant <= n * Square(kLeastBreadth * (xs[1] + ys[2]))) return std::nullopt;
  // Cramer's rule: the right-hand side replaces one column at a time.
  const double at_centre = Determinant3(values, xs, ys) / determinant;
  const double cx = Determinant3(ones, values, ys) / determinant;
  const double cy = Determinant3(ones, xs, values) / determinant;
  // Moves the constant term from the centre back to the map origin. With 7 at a centre of x =
  // 2000, a slope of 0.001 in x and none in y, it is 5.
  return TrendPlane{at_centre - cx * centre.x - cy * centre.y, cx, cy};
}

/// What the layers leave unexplained, around the level of the lower intercept.
std::vector<Sample> Residuals(std::vector<Sample> samples, const RegressionParameters& layers) {
  for (Sample& sample : samples) {
    const ElevationLine& line = sample.z < layers.z_low  ? layers.lower
                                : sample.z > layers.z_up ? layers.upper
                                                         : layers.middle;
    // With an intercept of 10, a value of 6 where the line gives 5 becomes 11.
    sample.value += layers.lower.intercept - line.At(sample.z);
  }
  return samples;
}

}  // namespace

// Only running sums are kept, so a sample cannot be taken out again. The first one sets both
// limits.
void LineFit::Add(double z, double value) {
  lowest_ = count_ == 0 ? z : std::min(lowest_, z);
  highest_ = count_ == 0 ? z : std::max(highest_, z);
  ++count_;
  sum_z_ += z;
  sum_value_ += value;
  sum_z_squared_ += z * z;
  sum_product_ += value * z;
}

std::optional<ElevationLine> LineFit::Line() const {
  // Equal altitudes are caught exactly, because rounding could leave their spread slightly above 0
  // and produce a wild gradient.
  if (lowest_ == highest_) return std::nullopt;
  const double spread = sum_z_squared_ - Square(sum_z_) / count_;
  if (!(spread > 0)) return std::nullopt;
  // Samples of 10 at 0 m and 4 at 1000 m have a spread of 500000 and a gradient of -3000 / 500000
  // = -0.006, with an intercept of 10.
  const double gradient = (sum_product_ - sum_z_ * sum_value_ / count_) / spread;
  return ElevationLine{(sum_value_ - gradient * sum_z_) / count_, gradient};
}

ElevationLine JoiningLine(const ElevationLine& from, double z_from, double z_to, double value) {
  if (z_to == z_from) return from;
  // The result meets `from` at `z_from` and `value` at `z_to`. From 10 - 0.006 z at 500 m to 8 at
  // 1000 m, the gradient is 0.002 and the intercept 6.
  const double gradient = (value - from.At(z_from)) / (z_to - z_from);
  return {(from.gradient - gradient) * z_from + from.intercept, gradient};
}

RegressionParameters CalcStationRegression(const Stations& stations, const StationValues& values,
                                           const InversionSettings& settings) {
  std::vector<Sample> samples = SamplesOf(stations, values);
  if (samples.empty()) return {.lower = {values.missing(), 0}};

  const Groups groups = SplitAtInversion(samples, stations.altitudes, settings);
  RegressionParameters layers = ArrangeLayers(FitLines(groups, settings), settings, values.range());
  if (const std::optional<double> rate = settings.top_lapse_rate) {
    // Turns the upper line about `z_up`, so its value there is kept. With 13 - 0.01 z, a height of
    // 750 m and a rate of -0.005, the intercept becomes 9.25 and the value at 750 m stays 5.5.
    // This comes before the residuals, which must refer to the final layers.
    layers.upper = {layers.upper.intercept + (layers.upper.gradient - *rate) * layers.z_up, *rate};
  }
  layers.trend = FitTrendPlane(Residuals(std::move(samples), layers));
  return layers;
}

double Determinant3(const Column3& c1, const Column3& c2, const Column3& c3) {
  return c1[0] * (c2[1] * c3[2] - c3[1] * c2[2]) - c2[0] * (c1[1] * c3[2] - c3[1] * c1[2]) +
         c3[0] * (c1[1] * c2[2] - c2[1] * c1[2]);
}

}  // namespace brumo
