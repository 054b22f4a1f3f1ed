#include "routing/channels/stage_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "core/base/date.h"
#include "core/base/numerics.h"
#include "core/base/units.h"

namespace brumo {
namespace {

constexpr int kMostIterations = 50;
constexpr double kVelocityTolerance = 0.005;  // m/s
constexpr double kLevelTolerance = 0.01;      // m
constexpr double kManningExponent = 0.66667;
constexpr double kFirstVelocityGuess = 1;  // m/s
constexpr double kLitresPerM3 = 1000;
constexpr double kMmPerHourOfUnitDischarge = 0.0036;   // 1 l/s/km² in mm/h
constexpr double kDischargeOfMmPerMinute = 16666.668;  // 1 mm/min in l/s/km²

double PositiveOr(double value, double fallback) { return value > 0 ? value : fallback; }

/// Counts the doubles in their order, -0 as 0, so that halving the distance bisects them.
std::int64_t OrderedKey(double value) {
  const auto bits = std::bit_cast<std::int64_t>(value);
  return bits >= 0 ? bits : std::numeric_limits<std::int64_t>::min() - bits;
}

double FromOrderedKey(std::int64_t key) {
  return std::bit_cast<double>(key >= 0 ? key : std::numeric_limits<std::int64_t>::min() - key);
}

/// Moves water between the main channel and the flood plains until both stand at one level.
/// Returns the discharge over the flood plains in m³/s.
double SpillOverBanks(const ChannelParams& p, StageRow& row) {
  SectionFlow& main = row.main;
  SectionFlow& plain = row.plain;
  double main_discharge = row.Q;
  double plain_discharge = 0;
  plain.velocity = main.velocity;
  for (int i = 0; i < kMostIterations; ++i) {
    const double common_level = (plain.depth + main.depth + p.Th) / 2;
    const double drop = std::abs(main.depth - common_level);
    const double amount = std::min(p.Bh * drop * main.velocity, drop * p.Bv * plain.velocity);
    const double spilled = main.depth > common_level ? amount : -amount;
    main_discharge -= spilled;
    plain_discharge += spilled;
    main = ManningVelocity(main_discharge, p.Bh, p.Mh, p.slope, main.velocity);
    plain = ManningVelocity(plain_discharge, p.Bv, p.Mv, p.slope, plain.velocity);
    if (std::abs(main.depth - plain.depth - p.Th) <= kLevelTolerance) break;
  }
  return plain_discharge;
}

StageRow RowFor(double q, const ChannelParams& p, double interval, double start_velocity) {
  StageRow row = {.q = q,
                  .q_mm = kMmPerHourOfUnitDischarge * q * interval / kMinutesPerHour,
                  .Q = q / kLitresPerM3 * p.AE};
  row.main = ManningVelocity(row.Q, p.Bh, p.Mh, p.slope, start_velocity);
  if (row.main.depth > p.Th) row.plain_share = SpillOverBanks(p, row) / row.Q;
  row.velocity = (1 - row.plain_share) * row.main.velocity + row.plain_share * row.plain.velocity;
  row.travel_time = p.L / row.velocity / kSecondsPerHour;
  return row;
}

}  // namespace

ChannelParams ChannelParams::WithDefaults() const {
  return {.kh = PositiveOr(kh, 0.01),
          .kv = PositiveOr(kv, 0.01),
          .Bh = PositiveOr(Bh, 0.1),
          .Bv = PositiveOr(Bv, 0.1),
          .Th = PositiveOr(Th, 0.1),
          .Mh = PositiveOr(Mh, 1),
          .Mv = PositiveOr(Mv, 1),
          .slope = PositiveOr(slope, Square(0.0316)),
          .L = PositiveOr(L, 1),
          .AE = PositiveOr(AE, 1e-6)};
}

SectionFlow ManningVelocity(double discharge, double width, double roughness, double slope,
                            double start_velocity) {
  SectionFlow flow = {.velocity = start_velocity};
  for (int i = 0; i < kMostIterations; ++i) {
    const double guess = flow.velocity;
    const double area = guess > 0 ? discharge / guess : 0;
    flow.depth = area / width;
    const double perimeter = 2 * flow.depth + width;
    flow.radius = perimeter > 0 ? area / perimeter : 0;
    flow.velocity = flow.radius > 0
                        ? std::pow(flow.radius, kManningExponent) * roughness * std::sqrt(slope)
                        : 0;
    if (std::abs(guess - flow.velocity) <= kVelocityTolerance) break;
  }
  return flow;
}

wqtab::wqtab(const ChannelParams& params, const DischargeRange& range, double interval)
    : qmin_(range.qmin),
      log_step_(std::log(range.qmax / range.qmin) / range.intervals),
      specific_discharge_per_mm_(kDischargeOfMmPerMinute / interval),
      rows_(range.intervals + 1) {
  // From the top down, so that each iteration starts from the velocity of the row above.
  double velocity = kFirstVelocityGuess;
  for (int i = range.intervals; i >= 0; --i) {
    const double q = std::exp(std::log(range.qmax) - (range.intervals - i) * log_step_);
    rows_[i] = RowFor(q, params, interval, velocity);
    velocity = rows_[i].main.velocity;
  }
  for (int row = 1; row < std::ssize(rows_); ++row) bounds_.push_back(FindBound(row));
}

// A channel looks its table up twice per sub-channel and sub-step, and the logarithm took most of
// the time of filling long networks in short steps. Comparisons with the flows at which the row
// changes find the same row. Near such a flow the rounding of the logarithm decides, and there it
// is still computed.
int wqtab::TableIndex(double flow) const {
  const auto above = std::ranges::upper_bound(bounds_, flow, {}, &RowBound::at);
  const bool clear_below = above == bounds_.begin() || flow > above[-1].high;
  const bool clear_above = above == bounds_.end() || flow < above->low;
  if (clear_below && clear_above) return static_cast<int>(above - bounds_.begin());
  return RowByLogarithm(flow);
}

int wqtab::RowByLogarithm(double flow) const {
  constexpr double kLeastDischarge = 1e-7;  // l/s/km²; keeps the logarithm finite
  const double q = std::max(kLeastDischarge, specific_discharge_per_mm_ * flow);
  const int rows_below = Truncate(std::ceil(std::log(q / qmin_) / log_step_));
  return std::clamp(rows_below, 1, static_cast<int>(rows_.size())) - 1;
}

/// Bisects the doubles for the least flow of `row`, as the row rises with the flow: close to where
/// the logarithm puts it, or else among all finite flows. The logarithm and the operations around
/// it err by a few units in the last place, less than a millionth of what a relative change of
/// 2^-30 in the flow makes, so outside that margin around the bound the row is certain. Flows that
/// are not finite are never compared.
wqtab::RowBound wqtab::FindBound(int row) const {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  constexpr double kMargin = 0x1p-30;
  constexpr double kNear = 0x1p-20;
  const auto rises_from = [&](double flow) { return RowByLogarithm(flow) >= row; };
  // The row rises where the specific discharge exceeds qmin · e^(row · dlog).
  const double estimate = qmin_ * std::exp(row * log_step_) / specific_discharge_per_mm_;
  double below = estimate * (1 - kNear);
  double from = estimate * (1 + kNear);
  if (!std::isfinite(estimate) || rises_from(below) || !rises_from(from)) {
    below = std::numeric_limits<double>::lowest();
    from = std::numeric_limits<double>::max();
    if (rises_from(below)) return {-kInfinity, -kInfinity, -kInfinity};
    if (!rises_from(from)) return {kInfinity, kInfinity, kInfinity};
  }
  std::int64_t below_key = OrderedKey(below);
  std::int64_t from_key = OrderedKey(from);
  while (from_key > below_key + 1) {
    const std::int64_t middle = std::midpoint(below_key, from_key);
    (rises_from(FromOrderedKey(middle)) ? from_key : below_key) = middle;
  }
  const double at = FromOrderedKey(from_key);
  const double margin = std::abs(at) * kMargin;
  return {.at = at, .low = at - margin, .high = at + margin};
}

}  // namespace brumo
