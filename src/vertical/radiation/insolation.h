// Sums up the direct sunlight that every cell receives.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/frame/module.h"
#include "vertical/radiation/shadow_store.h"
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
  /// So many sub-intervals are worked on together. Each takes a byte per cell while its shadows
  /// are cast.
  static constexpr std::size_t kLargestBatch = 24;

  /// Links the terrain and, if there is one, the sunshine duration. Shadows are kept in up to
  /// `shadow_budget` bytes.
  Insolation(const modelobject& module, bool casts_shadows, std::size_t shadow_budget);
  Insolation(const modelobject& module, bool casts_shadows)
      : Insolation(module, casts_shadows, KeptWorkBudget(module.domain())) {}

  /// Whether `Add` starts the sums, or adds to those of a batch before.
  enum class Start { kOnTop, kFromZero };

  /// Adds the sunlight of a batch of sub-intervals to `received`, in Wh/m². `comes_again` tells
  /// whether the sun takes the same positions later in the run, so that their shadows are worth
  /// keeping.
  void Add(std::span<const Sunbeam> beams, bool comes_again, Start start, Grid& received);
  /// The shadows of a sub-interval of the last batch.
  const ShadowBits& shadows(std::size_t index) const { return *shadows_[index]; }
  /// The number of positions of the sun whose shadows are kept.
  std::size_t kept_shadows() const { return store_.size(); }

  /// The relative sunshine duration.
  double SunshineAt(Cell cell) const { return sunshine_ ? (*sunshine_)[cell] : kUsualSunshine; }

 private:
  static constexpr double kUsualSunshine = 0.5;

  void FindShadows(std::span<const Sunbeam> beams, bool comes_again);
  void FollowTerrain();
  void AddToBlock(CellRange block, Sunbeam beam, const ShadowBits& shaded, Grid& received) const;

  const Grid& elevation_;
  const Grid* sunshine_;
  GroundNormals normals_;
  bool casts_shadows_;
  /// Not built before the first step, because lakes change the elevation after set-up. The store
  /// holds the shadows of this caster only.
  std::optional<ShadowCaster> caster_;
  std::size_t caster_revision_ = 0;  // of the elevation
  ShadowStore store_;
  ShadowBits unshaded_;
  std::vector<ShadowMask> cast_;            // all 0 between batches
  std::vector<ShadowBits> packed_;          // those cast in the last batch
  std::vector<const ShadowBits*> shadows_;  // of the sub-intervals of the last batch
};

}  // namespace brumo
