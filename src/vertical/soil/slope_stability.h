// The factor of safety of a hillslope against shallow landslides.
#pragma once

#include <memory>
#include <optional>

#include "core/frame/module.h"

namespace brumo {

struct Incline {
  /// Flat and vertical ground get a sine of 0.
  static Incline OfDegrees(double degrees);

  double sine = 0;
  double cosine = 1;
};

struct Hillslope {
  Incline incline;
  double depth = 0;           // m of soil
  double density = 0;         // kg/m³, wet
  double cohesion = 0;        // Pa, of soil and roots
  double friction_angle = 0;  // radians
  double porosity = 0;        // share of the volume between field capacity and saturation
};

/// The infinite-slope model: holding over driving forces, at a saturation deficit of `SD` mm. The
/// slope fails below 1. It is -1 where the model does not apply.
double StabilityIndex(const Hillslope& slope, double SD);

/// Keeps the grid "soil_stability_index" up to date.
class SlopeStability {
 public:
  /// Null unless all of its seven grids exist.
  static std::unique_ptr<SlopeStability> Find(const modelobject& module);
  explicit SlopeStability(const modelobject& module);

  /// Before the cells of a step. Costs nothing unless the slope is new or has been read again.
  void UpdateInclines();
  void Update(Cell cell, double porosity, double SD);
  void Clear(Cell cell) { index_[cell] = 0; }

 private:
  const Grid& root_cohesion_;
  const Grid& soil_cohesion_;
  const Grid& density_;
  const Grid& friction_angle_;
  const Grid& depth_;
  const Grid& slope_;
  Grid& index_;
  CellArray<Incline> inclines_;
  std::optional<std::size_t> slope_revision_;  // that `inclines_` stem from
};

}  // namespace brumo
