/*
 * Computes slope angle and aspect from the elevation model and finds the highest value of a grid.
 * TerrainGrid takes the gradient at each raster cell, turns it into the wanted measure, and fills
 * cells that have ground but no gradient from their neighbours. The measure and the kind of mean
 * are passed in as functions, because directions cannot simply be averaged across north. Slope or
 * aspect grids that are already registered are left as they are.
 */
#include "setup/terrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "setup/derived_grid.h"

namespace brumo {
namespace {

constexpr double kDegreesPerRadian = 57.29577951307855;  // with pi as 3.14159265359
constexpr double kFullCircle = 360;                      // degrees
constexpr int kFillPasses = 2;

using Measure = double (*)(Gradient);
using Mean = double (*)(std::span<double>);

// Needs at least one value, since 0.0 / 0 is not a number; FillFromNeighbours calls a mean only if
// it has found some.
double ArithmeticMean(std::span<double> values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

/// Central differences. Nothing at the rim of the raster or beside a cell without elevation.
std::optional<Gradient> GradientAt(const Matrix& elevation, int row, int col,
                                   const GridGeometry& geometry) {
  // If two opposite corners lie in the raster, so do all the neighbours between them.
  if (!elevation.Contains(row - 1, col - 1) || !elevation.Contains(row + 1, col + 1)) {
    return std::nullopt;
  }
  const double north = elevation(row - 1, col);
  const double south = elevation(row + 1, col);
  const double west = elevation(row, col - 1);
  const double east = elevation(row, col + 1);
  for (const double height : {north, south, west, east}) {
    if (height == geometry.nodata) return std::nullopt;
  }
  // Positive where the ground rises to the east or north. With a cell size of 100, 110 in the
  // north and 100 in the south give 0.05.
  return Gradient{.east = (east - west) / (2 * geometry.cellsize),
                  .north = (north - south) / (2 * geometry.cellsize)};
}

/// Gives a cell that holds nodata the mean of those of its eight neighbours that have a value.
void FillFromNeighbours(Matrix& values, Position at, double nodata, Mean mean) {
  std::array<double, 8> neighbours{};
  std::size_t count = 0;
  for (int row = at.row - 1; row <= at.row + 1; ++row) {
    for (int col = at.col - 1; col <= at.col + 1; ++col) {
      // The cell in the middle needs no test of its own, as it holds nodata and is passed over
      // like any neighbour without a value.
      if (values.Contains(row, col) && values(row, col) != nodata) {
        neighbours[count++] = values(row, col);
      }
    }
  }
  if (count > 0) values[at] = mean(std::span(neighbours).first(count));
}

/// A cell that is filled counts as a neighbour of those after it.
void FillWhereThereIsGround(Matrix& values, const Matrix& elevation, double nodata, Mean mean) {
  for (int row = 1; row <= values.nrows(); ++row) {
    for (int col = 1; col <= values.ncols(); ++col) {
      if (elevation(row, col) != nodata && values(row, col) == nodata) {
        FillFromNeighbours(values, {row, col}, nodata, mean);
      }
    }
  }
}

Grid TerrainGrid(const Grid& elevation_model, Measure measure, Mean mean) {
  const Domain& domain = elevation_model.domain();
  const Matrix elevation = elevation_model.ToMatrix();
  // Starts as nodata, which marks the cells without a gradient for the filling below.
  Matrix values(domain.nrows(), domain.ncols(), domain.nodata());
  // Each call writes only its own row and reads heights from a separate matrix. All columns are
  // covered, so cells outside the catchment can serve as neighbours too.
  ForEachRow(domain, [&](int row, CellRange) {
    for (int col = 1; col <= domain.ncols(); ++col) {
      const std::optional<Gradient> gradient = GradientAt(elevation, row, col, domain.geometry());
      if (gradient) values(row, col) = measure(*gradient);
    }
  });
  // The second pass reaches cells whose neighbours got their values only later in the first. What
  // is still without a valued neighbour stays nodata.
  for (int pass = 0; pass < kFillPasses; ++pass) {
    FillWhereThereIsGround(values, elevation, domain.nodata(), mean);
  }
  return {domain, values};
}

}  // namespace

double SlopeAngle(Gradient gradient) {
  return std::atan(std::sqrt(Square(gradient.east) + Square(gradient.north))) * kDegreesPerRadian;
}

// The direction in which the ground falls, clockwise from north. Ground rising to the east gives
// 180 - 0 + 90 = 270, so it faces west. Without an east component the quotient would divide by
// zero, hence the separate case, in which flat ground gets 0.
double SlopeAspect(Gradient gradient) {
  if (gradient.east == 0) return gradient.north > 0 ? 180 : 0;
  return 180 - std::atan(gradient.north / gradient.east) * kDegreesPerRadian +
         std::copysign(90.0, gradient.east);
}

// Sorts the caller's values in place and may add to them; at least one is needed. For 300, 350 and
// 40 the widest gap, 260, lies between 40 and 300, so 40 becomes 400 and the mean is 350.
double MeanDirection(std::span<double> directions) {
  const double plain_mean = ArithmeticMean(directions);
  std::ranges::sort(directions);

  // The arc that holds them starts after the widest gap. Unless that gap spans north, the arc does,
  // and where the arc also fits in a half circle, the mean is taken along it, so 350 and 10 give 0.
  // Directions spread wider are averaged as plain numbers.
  double widest_gap = directions.front() + kFullCircle - directions.back();
  std::size_t past_north = 0;
  for (std::size_t i = 1; i < directions.size(); ++i) {
    const double gap = directions[i] - directions[i - 1];
    // Only a wider gap replaces the one across north, so 90 and 270, with two gaps of 180, keep
    // the plain mean of 180.
    if (gap > widest_gap) {
      widest_gap = gap;
      past_north = i;
    }
  }
  if (past_north == 0 || widest_gap < kFullCircle / 2) return plain_mean;
  for (double& direction : directions.first(past_north)) direction += kFullCircle;
  return std::fmod(ArithmeticMean(directions), kFullCircle);
}

void ComputeSlopeAndAspect(modelobject& module) {
  // This reference is still used after the slope grid is registered, so the table must keep its
  // entries in place.
  const GridTableEntry& elevation = module.grids()[GridTable::kElevationIndex];
  const GridTableEntry* slope = nullptr;
  const GridTableEntry* aspect = nullptr;
  if (!module.FindGrid("slope_angle")) {
    module.RequireFreeGridEntry("no free grid found in memeory (at position ",
                                GridTable::kIndexLimit, ")");
    slope = &RegisterDerivedGrid(module, "slope_angle", elevation, "$sl",
                                 TerrainGrid(elevation.grid, SlopeAngle, ArithmeticMean));
  }
  if (!module.FindGrid("slope_aspect")) {
    module.RequireFreeGridEntry("no free grid left (at position ", GridTable::kIndexLimit, ")\n");
    aspect = &RegisterDerivedGrid(module, "slope_aspect", elevation, "$ex",
                                  TerrainGrid(elevation.grid, SlopeAspect, MeanDirection));
  }
  // Both pointers are null if both grids were there already; nothing is then reported or written.
  if (slope || aspect)
    module.diag().Debug("calculating the lokal topography (aspect, slope ...).. ");
  if (aspect) WriteDerivedGrid(module, *aspect);
  if (slope) WriteDerivedGrid(module, *slope);
}

double GetGridMaximum(const Grid& grid) {
  const Matrix values = grid.ToMatrix();
  // Also the result if no cell has a greater value.
  double maximum = kMissingValue;
  for (int row = 1; row <= values.nrows(); ++row) {
    // Only the columns from the first to the last of the row's extent count, so heights beyond
    // them cannot raise the maximum.
    const RowExtent extent = grid.domain().extent(row);
    for (int col = extent.first; col <= extent.last; ++col) {
      maximum = std::max(maximum, values(row, col));
    }
  }
  return maximum;
}

}  // namespace brumo
