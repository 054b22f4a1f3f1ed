// What the twelve methods have in common.
#pragma once

#include <functional>
#include <memory>

#include "core/frame/module.h"
#include "meteo/interpolation/idw_weights.h"
#include "meteo/interpolation/layout.h"
#include "meteo/meteo_record.h"
#include "meteo/meteo_settings.h"

namespace brumo {

/// What is done to cells that have their values, while they are still in the cache. It may run on
/// several threads at once, for different cells.
using CellsDone = std::function<void(CellRange)>;

/// Turns a record into values, before scaling, limits and scenario. Where it has none, it gives
/// the missing marker.
class Interpolation {
 public:
  virtual ~Interpolation() = default;

  /// Calls `then` in the same pass for ranges of cells that have their values. Every cell is in
  /// one of them.
  virtual void ToCells(const MeteoRecord& record, Grid& result, const CellsDone& then) = 0;
  /// `z` is the point's elevation in metres.
  virtual double AtPoint(const MeteoRecord& record, MapPoint point, double z) const = 0;
};

/// What a method is built from. It borrows all of it.
struct InterpolationInputs {
  const modelobject& owner;
  const MeteoSettings& settings;
  const Layout& layout;
  SharedIdwWeights& shared_weights;

  const IdwWeights& Weights() const {
    return shared_weights.For(
        {layout.rotated_stations, settings.idw_exponent, settings.max_distance, layout.anisotropy},
        layout.rotated_cells);
  }
};

std::unique_ptr<Interpolation> MakeInterpolation(const InterpolationInputs& inputs);

}  // namespace brumo
