// Bicubic splines from a mesh of stations to the cells.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/base/diagnostics.h"
#include "meteo/cell_places.h"
#include "meteo/interpolation/cubic_spline.h"
#include "meteo/interpolation/station_mesh.h"

namespace brumo {

/// Interpolates first along every column of stations to the rows of a lattice with the cell size,
/// then along these rows. Each cell takes the value of one lattice point.
class TSplines {
 public:
  /// In cells, from west to east and from south to north.
  static constexpr int kLargestExtent = 1000000;

  /// All places are in the frame that is parallel to the mesh. Fails if the stations form none.
  TSplines(DiagStream& diag, std::span<const MapPoint> stations, StationSpacing spacing,
           CellPlaces cells);

  /// Sets the cells that a lattice point stands for: to nothing next to a gap or beside the mesh.
  /// The others are never touched.
  void Interpolate(const StationValues& values, CellArray<std::optional<double>>& result) const;

 private:
  /// From south to north.
  struct Column {
    std::vector<StationIndex> stations;
    std::vector<double> x;
    std::vector<double> y;
  };
  struct Target {
    Cell cell;
    double x = 0;  // of its lattice point
  };
  struct Row {
    int number = 0;                 // from 0 in the south
    std::vector<double> crossings;  // x of every column
    std::vector<Target> targets;
  };

  void BuildSplineMesh(DiagStream& diag, std::span<const MapPoint> stations,
                       StationSpacing spacing);
  void SpanLattice(DiagStream& diag);
  void MarkCells(CellPlaces cells);
  void FindCrossings(const Column& column);
  double RowY(int number) const { return origin_.y + number * domain_.cellsize(); }
  std::vector<CubicSpline> PrepareColumns(const StationValues& values) const;

  const Domain& domain_;
  std::vector<Column> columns_;
  MapPoint origin_;  // of the lattice, in the south-west
  int lattice_columns_ = 0;
  int lattice_rows_ = 0;
  std::vector<Row> rows_;  // those with targets, from the north
};

}  // namespace brumo
