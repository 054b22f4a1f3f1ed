// Where the stations and the cells of an input lie: on the map, and in the rotated frame.
#pragma once

#include <vector>

#include "core/frame/module.h"
#include "meteo/cell_places.h"
#include "meteo/interpolation/station_mesh.h"
#include "meteo/meteo_settings.h"

namespace brumo {

/// Without anisotropy the rotated frame is the map.
struct Layout {
  Stations stations;
  CellPlaces cells;
  const Grid& elevation;

  Anisotropy anisotropy;
  Rotation rotate;
  std::vector<MapPoint> rotated_stations;
  CellPlaces rotated_cells;
  StationSpacing spacing;  // in the rotated frame
};

/// Checks the anisotropy, or takes it from the mesh. Rotated cells are registered as grids of
/// `owner`.
Layout MakeLayout(modelobject& owner, const MeteoSettings& settings, Stations stations,
                  CellPlaces cells);

}  // namespace brumo
