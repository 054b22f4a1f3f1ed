// The hydraulics of a channel: depth, velocity and travel time for a ladder of discharges.
#pragma once

#include <span>
#include <vector>

namespace brumo {

/// A rectangular main channel with flood plains.
struct ChannelParams {
  double kh = 0;     // time steps, storage constant of the main channel
  double kv = 0;     // time steps, storage constant of the flood plains
  double Bh = 0;     // m, width of the main channel
  double Bv = 0;     // m, width of the flood plains
  double Th = 0;     // m, bank-full depth
  double Mh = 0;     // m^(1/3)/s, Manning-Strickler coefficient of the main channel
  double Mv = 0;     // m^(1/3)/s, that of the flood plains
  double slope = 0;  // m/m
  double L = 0;      // m, length
  double AE = 0;     // km², the area that drains through the channel

  /// With a default in place of every value that is not positive.
  ChannelParams WithDefaults() const;
};

/// The specific discharges of the tables: equal steps on a logarithmic scale.
struct DischargeRange {
  double qmin = 0;  // l/s/km²
  double qmax = 0;  // l/s/km²
  int intervals = 0;
};

/// Steady flow in one rectangular section.
struct SectionFlow {
  double depth = 0;     // m
  double radius = 0;    // m, hydraulic radius
  double velocity = 0;  // m/s
};

/// Solves the Manning-Strickler formula v = M · R^(2/3) · √I for `discharge` m³/s by fixed-point
/// iteration from `start_velocity`.
SectionFlow ManningVelocity(double discharge, double width, double roughness, double slope,
                            double start_velocity);

struct StageRow {
  double q = 0;     // l/s/km²
  double q_mm = 0;  // mm per step
  double Q = 0;     // m³/s
  SectionFlow main;
  SectionFlow plain;
  double velocity = 0;     // m/s, the mean of both, weighted by discharge
  double plain_share = 0;  // of the discharge
  double travel_time = 0;  // h
};

/// The water level-discharge table of one channel.
class wqtab {
 public:
  /// Expects `params` with their defaults, and a usable range. `interval` is in minutes.
  wqtab(const ChannelParams& params, const DischargeRange& range, double interval);

  /// By rising discharge.
  std::span<const StageRow> rows() const { return rows_; }
  /// The row with the largest discharge below `flow` mm per step, or else the first; from 0.
  int TableIndex(double flow) const;

 private:
  /// Where the row found by `RowByLogarithm` rises past a row: from `at` on, and below `low` or
  /// above `high` certainly so.
  struct RowBound {
    double at = 0;
    double low = 0;
    double high = 0;
  };

  /// The definition of `TableIndex`, which every lookup reproduces.
  int RowByLogarithm(double flow) const;
  RowBound FindBound(int row) const;

  double qmin_;
  double log_step_;
  double specific_discharge_per_mm_;
  std::vector<StageRow> rows_;
  std::vector<RowBound> bounds_;  // of rows 1 to n, rising
};

}  // namespace brumo
