/*
 * Turns the map into a frame that follows the anisotropy and gathers what the interpolation needs
 * to know about places. One rotation is built from the chosen anisotropy and applied to cells and
 * stations alike, so that distances between them stay comparable. Rotated cell coordinates become
 * grids registered with the owner; the layout only points at them and at the elevation grid, so
 * those grids must outlive it. The station spacing comes last because it is measured between
 * rotated stations.
 */
#include "meteo/interpolation/layout.h"

#include <cmath>
#include <utility>

namespace brumo {
namespace {

// Methods that read no stations get the default ratio of 1, which leaves the frame unturned. For
// mesh methods the anisotropy in the settings is ignored.
Anisotropy ChosenAnisotropy(const MeteoSettings& settings, const Stations& stations) {
  if (!ReadsStations(settings.method)) return {};
  if (NeedsMesh(settings.method)) return FindMeshOrientation(stations.places);
  return settings.anisotropy;
}

/// A mesh finds its own anisotropy; one that was read must be a slope and a ratio that exist.
void CheckAnisotropy(DiagStream& diag, const MeteoSettings& settings) {
  if (!ReadsStations(settings.method) || NeedsMesh(settings.method)) return;
  if (std::abs(settings.anisotropy.slope) > 90) {
    diag.Fatal(ErrorCode::kAnisotropy, "anisotropy slope has to range from -90 to +90 degree \n");
  }
  if (settings.anisotropy.ratio <= 0 || settings.anisotropy.ratio > 1) {
    diag.Fatal(ErrorCode::kAnisotropy, "ratio of anisotropy has to range from +1 to >0 liegen");
  }
}

CellPlaces CreateRotatedCoordinates(modelobject& owner, CellPlaces cells, const Rotation& rotate) {
  Matrix x = cells.x->ToMatrix();
  Matrix y = cells.y->ToMatrix();
  for (std::size_t i = 0; i < x.values().size(); ++i) {
    const MapPoint place = {x.values()[i], y.values()[i]};
    // A place without coordinates gets nodata in both. Rotating it would give ordinary numbers
    // that no later comparison with nodata could recognise.
    const MapPoint turned = place.x == owner.nodata() ? MapPoint{place.x, place.x} : rotate(place);
    x.values()[i] = turned.x;
    y.values()[i] = turned.y;
  }
  // Both grids take an entry of their own, so the check for a free one is repeated before each
  // registration.
  const auto registered = [&](std::string_view prefix, const Matrix& values) {
    owner.RequireFreeGridEntry("no more free grids in memeory, (max. ", GridTable::kIndexLimit,
                               ")!");
    const std::string name = Concat(prefix, owner.name());
    return &owner.RegisterGrid({name, name}, Grid(owner.domain(), values)).grid;
  };
  return {registered("CoordXRot_", x), registered("CoordYRot_", y)};
}

StationSpacing ReportedSpacing(DiagStream& diag, std::span<const MapPoint> stations) {
  diag.Debug("calculating average horizontal and vertical distance to the next station...");
  const StationSpacing spacing = CalcStationSpacing(stations);
  diag.Debug("avg. horizontal distance: ", spacing.horizontal, " m");
  diag.Debug("avg. vertical   distance: ", spacing.vertical, " m");
  return spacing;
}

}  // namespace

Layout MakeLayout(modelobject& owner, const MeteoSettings& settings, Stations stations,
                  CellPlaces cells) {
  const GridGeometry& raster = owner.domain().geometry();
  const Anisotropy anisotropy = ChosenAnisotropy(settings, stations);
  const Rotation rotate({raster.xllcorner, raster.yllcorner}, anisotropy);
  // The rotated cells take their grid-table entries before the anisotropy is checked, so that a
  // full grid table is reported first.
  const CellPlaces rotated_cells =
      anisotropy.is_on() ? CreateRotatedCoordinates(owner, cells, rotate) : cells;
  CheckAnisotropy(owner.diag(), settings);
  // `stations` is moved from here, so the anisotropy has to be chosen before this point, and the
  // loop below reads `layout.stations` instead.
  Layout layout = {.stations = std::move(stations),
                   .cells = cells,
                   .elevation = owner.GetGrid(GridTable::kElevationIndex),
                   .anisotropy = anisotropy,
                   .rotate = rotate,
                   .rotated_cells = rotated_cells};
  for (const MapPoint place : layout.stations.places)
    layout.rotated_stations.push_back(rotate(place));
  // For a method that reads no stations the spacing keeps its defaults and nothing is reported.
  if (ReadsStations(settings.method)) {
    layout.spacing = ReportedSpacing(owner.diag(), layout.rotated_stations);
  }
  return layout;
}

}  // namespace brumo
