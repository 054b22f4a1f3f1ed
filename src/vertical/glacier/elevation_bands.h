// Spreading a change of a glacier's area over its cells, the more the lower they lie.
#pragma once

#include <span>
#include <vector>

#include "vertical/glacier/glacier_map.h"
#include "vertical/glacier/glacier_settings.h"

namespace brumo {

/// Changes of area are counted in cells, and are positive for growth. Less than this is none.
inline constexpr double kNegligibleChange = 1e-5;

/// The cells of one range of elevations that may change.
class ElevationBand {
 public:
  void AddCell(Cell cell) { cells_.push_back(cell); }

  /// Picks the cells that can move in the direction of `change`, and returns their number.
  double CountChangeableCells(const GlacierMap& map, double change);
  /// Changes the share of every picked cell by `fraction`. What a full or an empty cell cannot
  /// take goes to the others; what none can take is returned.
  double DistributeChange(GlacierMap& map, double fraction) const;

 private:
  double changeable() const { return static_cast<double>(changeable_.size()); }

  std::vector<Cell> cells_;
  std::vector<Cell> changeable_;  // of the last count
};

/// Equal ranges from a glacier's lowest to its highest cell. They keep the cells that they were
/// given, also once another glacier has taken one of them.
class ElevationBands {
 public:
  /// Takes the changeable cells of `glacier`.
  ElevationBands(const GlacierMap& map, std::span<const Cell> glacier,
                 const GeometrySettings& settings);

  /// Picks the cells that can move in the direction of `change`, and returns their number.
  double CountChangeableCells(const GlacierMap& map, double change);
  /// What one picked cell gets in one turn of its band.
  double FractionPerIteration(double change) const;
  /// Spreads `change` over the picked cells, and returns the part that has found no place.
  double DistributeChange(GlacierMap& map, double change) const;

 private:
  std::size_t BandOf(double elevation) const;

  std::vector<ElevationBand> bands_;  // from the lowest
  int extra_turns_;                   // of the lowest band, in every round
  double lowest_ = 0;                 // m
  double highest_ = 0;
  double width_ = 0;
  std::vector<double> counts_;  // of the picked cells of each band
};

}  // namespace brumo
