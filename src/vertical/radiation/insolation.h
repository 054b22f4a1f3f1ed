// Sums up the direct sunlight that every cell receives.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/module.h"
#include "vertical/radiation/shadows.h"
#include "vertical/radiation/sunbeam.h"

namespace brumo {

/// Which way the ground of every cell faces. A cell without a slope or an aspect counts as flat.
class GroundNormals {
 public:
  explicit GroundNormals(const modelobject& module);

  /// Costs nothing unless it is the first call, or the slope or the aspect has been read again.
  void Update();
  Direction operator[](Cell cell) const { return {east_[cell], north_[cell], up_[cell]}; }

 private:
  const Grid& aspect_;  // degrees
  const Grid& slope_;   // degrees
  CellArray<double> east_;
  CellArray<double> north_;
  CellArray<double> up_;
  std::optional<std::size_t> revision_;  // of both grids together
};

class Insolation {
 public:
  /// So many sub-intervals are worked on together. Each takes a byte per cell.
  static constexpr std::size_t kLargestBatch = 24;

  /// Links the terrain and, if there is one, the sunshine duration.
  Insolation(const modelobject& module, bool casts_shadows);

  /// Adds the sunlight of a batch of sub-intervals to `received`, in Wh/m².
  void Add(std::span<const Sunbeam> beams, Grid& received);
  /// The shadows of a sub-interval of the last batch.
  const ShadowMask& shadows(std::size_t index) const { return masks_[index]; }

  /// The relative sunshine duration.
  double SunshineAt(Cell cell) const { return sunshine_ ? (*sunshine_)[cell] : kUsualSunshine; }

 private:
  static constexpr double kUsualSunshine = 0.5;

  void CastShadows(std::span<const Sunbeam> beams);
  void AddToBlock(CellRange block, Sunbeam beam, const ShadowMask& shaded, Grid& received) const;

  const Grid& elevation_;
  const Grid* sunshine_;
  GroundNormals normals_;
  bool casts_shadows_;
  /// Not built before the first step, because lakes change the elevation after set-up.
  std::optional<ShadowCaster> caster_;
  std::vector<ShadowMask> masks_;
};

}  // namespace brumo
