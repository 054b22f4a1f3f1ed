// Spreading a change of a glacier's area over its cells, the more the lower they lie.
#pragma once

#include <span>
#include <vector>

#include "vertical/glacier/glacier_map.h"
#include "vertical/glacier/glacier_settings.h"

namespace brumo {

/// Changes of area are counted in cells, and are positive for growth. Less than this is none.
inline constexpr double kNegligibleChange = 1e-5;

/// The cells of one range of elevations that can follow a change.
class ElevationBand {
 public:
  void AddCell(Cell cell) { cells_.push_back(cell); }
  double size() const { return static_cast<double>(cells_.size()); }

  /// Changes every cell's share by `fraction`. What a full or an empty cell cannot take goes to the
  /// others; what none can take is returned.
  double DistributeChange(GlacierMap& map, double fraction) const;

 private:
  std::vector<Cell> cells_;
};

/// Equal ranges from a glacier's lowest to its highest cell, for one change of its area.
class ElevationBands {
 public:
  /// Takes those changeable cells of `glacier` that can move in the direction of `change`.
  ElevationBands(const GlacierMap& map, std::span<const Cell> glacier,
                 const GeometrySettings& settings, double change);

  double CountChangeableCells() const;
  /// What one cell gets in one turn of its band.
  double FractionPerIteration() const;
  /// Returns the part of the change that has found no place.
  double DistributeChange(GlacierMap& map) const;

 private:
  std::vector<ElevationBand> bands_;  // from the lowest
  int extra_turns_;                   // of the lowest band, in every round
  double change_;
};

}  // namespace brumo
