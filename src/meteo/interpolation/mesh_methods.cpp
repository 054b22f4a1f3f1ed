/*
 * Interpolates station values over a mesh, bilinearly or with splines, and hands the cells that
 * the mesh cannot serve to inverse-distance weighting. The constructors do the geometric work
 * once, so that each record only needs its values combined. Both methods treat a record as a value
 * plus, in some methods, a gradient that is multiplied by the cell's elevation. A per-cell
 * optional marks whether the mesh gave a result, and the same optional then selects the cells for
 * the fallback, so it must be filled first.
 */
#include "meteo/interpolation/mesh_methods.h"

#include <algorithm>

namespace brumo {
namespace {

constexpr std::size_t kSquaresPerStation = 4;

/// The square that has `station` at its right or left, upper or lower corner.
std::uint32_t SquareIndex(StationIndex station, bool right, bool upper) {
  // A station owns four consecutive entries, ordered lower left, upper left, lower right, upper
  // right by the corner it occupies. Station 3 as a lower right corner gives 3 * 4 + 2 + 0 = 14.
  return static_cast<std::uint32_t>(station * kSquaresPerStation + (right ? 2 : 0) +
                                    (upper ? 1 : 0));
}

}  // namespace

BilinearMethod::BilinearMethod(const InterpolationInputs& inputs)
    : layout_(inputs.layout),
      weights_(inputs.Weights()),
      square_of_cell_(inputs.owner.domain()),
      in_square_(inputs.owner.domain()) {
  const Domain& domain = inputs.owner.domain();
  if (ReadsGradients(inputs.settings.method)) gradients_.emplace(domain, 0);
  inputs.owner.diag().BeginDebug("choosing look-up-stations...");
  ChooseLookupStations();
  // Only prints one line of dots per table; the lookup is already complete.
  for (std::size_t set = 0; set < inputs.settings.tables.size(); ++set) {
    inputs.owner.diag().Debug(std::string(domain.nrows(), '.'));
  }
}

void BilinearMethod::ChooseLookupStations() {
  const std::vector<MapPoint>& stations = layout_.rotated_stations;
  const StationMesh mesh(stations, layout_.spacing);
  // Without stations four empty squares remain, and the search below, which needs at least one
  // station to dereference, is skipped.
  squares_.resize(std::max<std::size_t>(stations.size(), 1) * kSquaresPerStation);
  if (stations.empty()) return;
  for (StationIndex station = 0; station < stations.size(); ++station) {
    for (const bool right : {false, true}) {
      for (const bool upper : {false, true}) {
        squares_[SquareIndex(station, right, upper)] = mesh.SquareAt(station, right, upper);
      }
    }
  }
  ForEachCell(layout_.cells.domain(), [&](Cell cell) {
    const MapPoint place = layout_.rotated_cells[cell];
    const auto nearest = std::ranges::min_element(
        stations, {}, [&](MapPoint station) { return SquaredDistance(station, place); });
    // A station east of the cell is a right corner of the square around the cell, and one to the
    // north is an upper corner. With the nearest station at (100, 100), a cell at (80, 130) lies
    // in the square that has this station at its lower right. Equal coordinates count as left or
    // lower.
    square_of_cell_[cell] =
        SquareIndex(nearest - stations.begin(), nearest->x > place.x, nearest->y > place.y);
  });
}

std::optional<double> BilinearMethod::InSquareOf(Cell cell, const StationValues& values,
                                                 MapPoint point) const {
  // The cell only selects the square; `point` may lie anywhere in it. The result is empty if there
  // is no such square or a corner lacks its value.
  const std::optional<StationSquare>& square = squares_[square_of_cell_[cell]];
  return square ? Bilinear(layout_.rotated_stations, values, *square, point) : std::nullopt;
}

void BilinearMethod::Interpolate(const StationValues& values, Grid& result, const auto& then) {
  ForEachCell(result.domain(), [&](Cell cell) {
    in_square_[cell] = InSquareOf(cell, values, layout_.rotated_cells[cell]);
    result[cell] = in_square_[cell].value_or(0);
  });
  const auto outside_squares = [&](Cell cell) { return !in_square_[cell]; };
  weights_.InterpolateWhere(values, result, outside_squares, then);
}

void BilinearMethod::ToCells(const MeteoRecord& record, Grid& result, const CellsDone& then) {
  if (!gradients_) {
    return Interpolate(record.values, result, [&](std::size_t, CellRange cells) { then(cells); });
  }
  // The values alone are not final, so `then` is held back here. This pass must finish before the
  // next one, which overwrites `in_square_` with the state of the gradients.
  Interpolate(record.values, result, [](std::size_t, CellRange) {});
  Interpolate(record.gradients, *gradients_, [&](std::size_t, CellRange cells) {
    // A value of 5 with a gradient of -0.006 becomes 5 - 0.006 * 500 = 2 at 500 m.
    for (const Cell cell : cells) result[cell] += (*gradients_)[cell] * layout_.elevation[cell];
    then(cells);
  });
}

double BilinearMethod::AtPoint(const MeteoRecord& record, MapPoint point, double z) const {
  const Domain& domain = layout_.cells.domain();
  const Position position = NearestPosition(domain.geometry(), point);
  const std::optional<Cell> cell = domain.CellAt(position);
  const MapPoint rotated = layout_.rotate(point);
  const auto interpolated = [&](const StationValues& values) {
    // A position without a cell, or a square with a gap, falls back to IDW at the rotated point.
    // Values and gradients decide this separately.
    const std::optional<double> value = cell ? InSquareOf(*cell, values, rotated) : std::nullopt;
    return value ? *value : weights_.kernel().IDW(values, rotated);
  };
  if (!gradients_) return interpolated(record.values);
  // The elevation grid takes precedence; `z` counts only where the grid has nodata.
  const double of_cell = layout_.elevation.At(position);
  return interpolated(record.values) +
         interpolated(record.gradients) * (of_cell == domain.nodata() ? z : of_cell);
}

// `splines_` is built from `layout_`, so `layout_` must stay declared before it.
SplineMethod::SplineMethod(const InterpolationInputs& inputs)
    : layout_(inputs.layout),
      splines_(inputs.owner.diag(), layout_.rotated_stations, layout_.spacing,
               layout_.rotated_cells),
      weights_(inputs.Weights()),
      has_gradients_(ReadsGradients(inputs.settings.method)),
      values_(inputs.owner.domain()),
      gradients_(inputs.owner.domain(), 0.0) {}

void SplineMethod::ToCells(const MeteoRecord& record, Grid& result, const CellsDone& then) {
  splines_.Interpolate(record.values, values_);
  if (has_gradients_) splines_.Interpolate(record.gradients, gradients_);
  // In method 7 the gradients keep their initial 0, so only a missing value sends a cell to the
  // fallback and the elevation term vanishes.
  const auto lacks_spline = [&](Cell cell) { return !values_[cell] || !gradients_[cell]; };
  ForEachCell(result.domain(), [&](Cell cell) {
    if (lacks_spline(cell)) return;
    result[cell] = *gradients_[cell] * layout_.elevation[cell] + *values_[cell];
  });
  weights_.InterpolateWhere(record.values, result, lacks_spline,
                            [&](std::size_t, CellRange cells) { then(cells); });
}

double SplineMethod::AtPoint(const MeteoRecord& record, MapPoint point, double /*z*/) const {
  const Domain& domain = layout_.cells.domain();
  const Position position = NearestPosition(domain.geometry(), point);
  // Compares unrotated cells with unrotated stations. A position without coordinates uses the
  // point itself.
  const MapPoint of_cell = {layout_.cells.x->At(position), layout_.cells.y->At(position)};
  const std::optional<StationIndex> nearest =
      Thiessen(layout_.stations.places, record.values,
               of_cell.x == domain.nodata() ? point : of_cell, Tie::kLater);
  return nearest ? record.values[*nearest] : record.values.missing();
}

}  // namespace brumo
