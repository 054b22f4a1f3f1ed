// Stations that stand in rows and columns, such as the points of a weather model.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "meteo/interpolation/kernels.h"

namespace brumo {

/// Turns the map about a pivot, so that the main axis of an anisotropy becomes the x axis.
class Rotation {
 public:
  Rotation(MapPoint pivot, Anisotropy anisotropy);

  MapPoint operator()(MapPoint point) const;

 private:
  MapPoint pivot_;
  bool is_on_;
  double cosine_;
  double sine_;
};

/// The direction in which most stations have their nearest neighbour. For a mesh that is not
/// parallel to the map the ratio is just below 1, which switches the rotation on.
Anisotropy FindMeshOrientation(std::span<const MapPoint> stations);

/// Mean distances to the next station, in metres; -9999 if no station has a next one.
struct StationSpacing {
  double horizontal = kMissingValue;  // in the quarter to the east
  double vertical = kMissingValue;    // in the quarter to the north
};

StationSpacing CalcStationSpacing(std::span<const MapPoint> stations);

/// Finds a station's neighbours in a mesh that is parallel to the axes.
class StationMesh {
 public:
  /// Borrows `stations`.
  StationMesh(std::span<const MapPoint> stations, StationSpacing spacing)
      : stations_(stations), spacing_(spacing) {}

  /// The square that has `station` at its right or left, upper or lower corner, if it is complete.
  std::optional<StationSquare> SquareAt(StationIndex station, bool right, bool upper) const;

  /// Every station in one column. They are ordered from the west, and each runs from the north.
  std::vector<std::vector<StationIndex>> Columns() const;

 private:
  /// The first station within a quarter of the spacing of the place that lies `east` and `north`
  /// spacings from `station`.
  std::optional<StationIndex> FindStationInBox(std::optional<StationIndex> station, int east,
                                               int north) const;

  std::span<const MapPoint> stations_;
  StationSpacing spacing_;
};

}  // namespace brumo
