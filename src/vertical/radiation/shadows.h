// The shadows that the terrain casts on itself.
//
// Rays start in the two edges of the raster that face the sun, and run away from it, cell by cell.
// A ray sinks with the angle of the sun. A cell below it is shaded, and a cell above it lifts it.
//
// All rays take the same steps, so those of one edge stay abreast and cross one row or one column
// at a time. The work is therefore about one comparison per cell, however long the shadows are.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "submodel/solar_geometry.h"
#include "vertical/radiation/terrain_lines.h"

namespace brumo {

/// At the index of a cell: 1 in the shadow, 0 in the sun.
using ShadowMask = std::vector<std::uint8_t>;

class ShadowCaster {
 public:
  /// A position of the sun, and where to put its shadows.
  struct Request {
    SunPosition sun;
    ShadowMask* mask = nullptr;
  };

  /// Keeps a copy of the elevations.
  explicit ShadowCaster(const Grid& elevation);

  /// Marks the shaded cells in masks that hold 0. Threads share all the requests out.
  void Cast(std::span<const Request> requests) const;

 private:
  const Domain& domain_;
  TerrainLines rows_;
  TerrainLines columns_;
};

}  // namespace brumo
