// Where the cells lie.
#pragma once

#include "core/cells/grid.h"
#include "meteo/stations.h"

namespace brumo {

/// The south-west corners, which stand for the cells, from two borrowed coordinate grids.
struct CellPlaces {
  const Grid* x = nullptr;
  const Grid* y = nullptr;

  MapPoint operator[](Cell cell) const { return {(*x)[cell], (*y)[cell]}; }
  const Domain& domain() const { return x->domain(); }
};

/// The raster cell under `point`; the nearest border cell for a point beside the raster.
inline Position NearestPosition(const GridGeometry& raster, MapPoint point) {
  const auto cells_from = [&](double corner, double coordinate, int count) {
    return std::clamp(Truncate((coordinate - corner) / raster.cellsize), 0, count - 1);
  };
  return {.row = raster.nrows - cells_from(raster.yllcorner, point.y, raster.nrows),
          .col = 1 + cells_from(raster.xllcorner, point.x, raster.ncols)};
}

}  // namespace brumo
