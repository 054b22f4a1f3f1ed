/*
 * Fits cubic splines through a station mesh in two passes, first northwards along the station
 * columns, then eastwards along lattice rows. The constructor settles all geometry: the columns,
 * the extent of the lattice, the lattice point of each cell and the x where each column crosses
 * each row. Interpolation then only supplies values for these fixed positions, so it can run for
 * many records. The order of the steps matters, as each builds on the columns, origin or rows left
 * by the one before.
 */
#include "meteo/interpolation/mesh_splines.h"

#include <algorithm>
#include <functional>
#include <map>

#include "core/cells/cell_loop.h"

namespace brumo {
namespace {

[[noreturn]] void RefuseMesh(DiagStream& diag, const auto&... reason) {
  diag.Fatal(ErrorCode::kStationMesh, "Error converting the station coordinates into a grid:\n",
             reason...);
}

}  // namespace

TSplines::TSplines(DiagStream& diag, std::span<const MapPoint> stations, StationSpacing spacing,
                   CellPlaces cells)
    : domain_(cells.domain()) {
  BuildSplineMesh(diag, stations, spacing);
  SpanLattice(diag);
  MarkCells(cells);
  for (const Column& column : columns_) FindCrossings(column);
  // Crossings were appended column by column, so they should rise from west to east. They are the
  // knots of the row splines, and equal or falling ones are refused here.
  for (const Row& row : rows_) {
    const auto clash = std::ranges::adjacent_find(row.crossings, std::greater_equal());
    if (clash != row.crossings.end()) {
      RefuseMesh(diag, "two columns of stations meet at x=", *clash, ", y=", RowY(row.number));
    }
  }
}

void TSplines::BuildSplineMesh(DiagStream& diag, std::span<const MapPoint> stations,
                               StationSpacing spacing) {
  for (const std::vector<StationIndex>& from_north : StationMesh(stations, spacing).Columns()) {
    Column& column = columns_.emplace_back();
    // The mesh lists stations from the north, but the splines and the crossings need y to rise.
    column.stations.assign(from_north.rbegin(), from_north.rend());
    for (const StationIndex station : column.stations) {
      column.x.push_back(stations[station].x);
      column.y.push_back(stations[station].y);
    }
    // The first column sets the number of stations and passes its own test; later ones must match
    // it.
    if (column.stations.size() != columns_.front().stations.size()) {
      RefuseMesh(diag,
                 "The actual version of Brumo-Oxl accepts only station meshs\n"
                 "with an equal number of more or less equally spaced stations\n"
                 "in each column, whereas the total number of both, rows \n"
                 "and columns, are each virtually unlimited\n");
    }
  }
  if (columns_.empty() || columns_.front().stations.size() < 2) {
    RefuseMesh(diag, "splines need at least two stations in each column");
  }
}

void TSplines::SpanLattice(DiagStream& diag) {
  // Relies on columns running from west to east: only the first and last are searched for the x
  // limits, while every column is searched for y.
  origin_ = {std::ranges::min(columns_.front().x), columns_.front().y.front()};
  MapPoint far_corner = {std::ranges::max(columns_.back().x), origin_.y};
  for (const Column& column : columns_) {
    origin_.y = std::min(origin_.y, column.y.front());
    far_corner.y = std::max(far_corner.y, column.y.back());
  }
  const auto points_along = [&](double extent) {
    constexpr double kRounding = 0.49999;
    // Rounds to the nearest step, with an exact half going down. With 100 m cells, an extent of
    // 1040 m or 1050 m gives 10 steps and thus 11 points, and 1060 m gives 11 steps.
    const int steps = Truncate(extent / domain_.cellsize() + kRounding);
    if (steps > kLargestExtent) {
      RefuseMesh(diag, "the stations span ", extent, " m, more than ", kLargestExtent, " cells");
    }
    return steps + 1;
  };
  lattice_columns_ = points_along(far_corner.x - origin_.x);
  lattice_rows_ = points_along(far_corner.y - origin_.y);
}

void TSplines::MarkCells(CellPlaces cells) {
  constexpr double kRounding = 0.4999;
  // A cell's lattice point lies one to two cells east of its place. Calibrated models rely on that.
  constexpr int kColumnsEast = 2;
  const double size = domain_.cellsize();
  // Sorting by falling row number puts `rows_` in order from the north, which `FindCrossings`
  // needs for its single walk southwards.
  std::map<int, std::vector<Target>, std::greater<>> targets_of_row;
  for (const Cell cell : domain_.cells()) {
    const int row = Truncate((cells[cell].y - origin_.y) / size + kRounding);
    // The row is rounded but the column is cut off. With 100 m cells, a place 250 m east of the
    // origin falls in column 2 and takes the lattice point at 400 m.
    const int column = Truncate((cells[cell].x - origin_.x) / size);
    if (row < 0 || row >= lattice_rows_ || column < 0 || column >= lattice_columns_) continue;
    targets_of_row[row].push_back({cell, origin_.x + (column + kColumnsEast) * size});
  }
  for (auto& [number, targets] : targets_of_row) {
    rows_.push_back({.number = number, .targets = std::move(targets)});
  }
}

/// The column runs straight between its stations. On the way south it passes at most one station
/// per lattice row.
void TSplines::FindCrossings(const Column& column) {
  // `south` is the lower end of the current segment and `south + 1` the upper one. At least two
  // stations per column, ensured by `BuildSplineMesh`, keep this from wrapping around.
  std::size_t south = column.y.size() - 2;
  int number = lattice_rows_;
  for (Row& row : rows_) {
    // Steps through rows without targets too, so the segment chosen for a row does not depend on
    // which other rows have targets.
    while (number > row.number) {
      --number;
      if (south > 0 && column.y[south] > RowY(number)) --south;
    }
    // Between stations at (10, 0) and (30, 100), a row at y = 25 has a share of 0.25 and crosses
    // at x = 15. Beyond the end stations the share leaves 0 to 1 and the last segment is extended.
    const double share = (RowY(number) - column.y[south]) / (column.y[south + 1] - column.y[south]);
    row.crossings.push_back(column.x[south] + share * (column.x[south + 1] - column.x[south]));
  }
}

std::vector<CubicSpline> TSplines::PrepareColumns(const StationValues& values) const {
  std::vector<CubicSpline> splines;
  for (const Column& column : columns_) {
    std::vector<std::optional<double>> along(column.stations.size());
    std::ranges::transform(column.stations, along.begin(), [&](StationIndex station) {
      // A missing value stays in the list as a gap, so that `along` keeps in step with `column.y`.
      return values.Has(station) ? std::optional(values[station]) : std::nullopt;
    });
    splines.emplace_back(column.y, std::move(along));
  }
  return splines;
}

void TSplines::Interpolate(const StationValues& values,
                           CellArray<std::optional<double>>& result) const {
  const std::vector<CubicSpline> columns = PrepareColumns(values);
  // Rows can run in parallel: the column splines are only read, and each cell is a target of at
  // most one row, so no two rows write to the same cell.
  ParallelFor(domain_, rows_.size(), [&](std::size_t i) {
    const Row& row = rows_[i];
    std::vector<std::optional<double>> along(columns.size());
    std::ranges::transform(columns, along.begin(), [&](const CubicSpline& column) {
      return column.Evaluate(RowY(row.number));
    });
    const CubicSpline spline(row.crossings, std::move(along));
    for (const Target& target : row.targets) result[target.cell] = spline.Evaluate(target.x);
  });
}

}  // namespace brumo
