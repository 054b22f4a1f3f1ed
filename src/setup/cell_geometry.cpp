/*
 * Works out the width, height and relative area of the catchment's cells from whichever of the
 * three grids are supplied, and then the corner coordinates by summing sizes along the rows and
 * columns. CellSizes finds or creates the three grids, Complete fills or checks them cell by cell,
 * and only then does the domain get its areas and the created grids go to disk.
 * MakeCoordinateGrids reads the two size grids by name, so they must be registered before it runs.
 */
#include "setup/cell_geometry.h"

#include <cmath>

#include "setup/derived_grid.h"

namespace brumo {
namespace {

// An absolute difference between relative areas, where a regular cell has 1: 2.000005 passes
// against 2, and 2.0001 does not.
constexpr double kAreaTolerance = 0.00001;

/// One of the three grids that describe the size of the cells.
struct SizeGrid {
  // Borrowed from the module's grid table, whose entry must stay in place while further grids are
  // registered.
  GridTableEntry& entry;
  bool supplied;

  double& operator[](Cell cell) const { return entry.grid[cell]; }
};

SizeGrid FindOrMake(modelobject& module, std::string_view identifier, std::string_view tag,
                    double value) {
  if (GridTableEntry* entry = module.grids().Find(identifier)) {
    MaskOutside(entry->grid);
    return {*entry, true};
  }
  return {RegisterDerivedGrid(module, identifier, module.grids()[GridTable::kZoneGridIndex], tag,
                              Grid(module.domain(), value)),
          false};
}

/// Grids that are not supplied start with the size of a regular cell.
class CellSizes {
 public:
  explicit CellSizes(modelobject& module)
      : module_(module),
        regular_area_(Square(module.domain().cellsize())),
        width_(FindOrMake(module, "CellSizeX", "$csx", module.domain().cellsize())),
        height_(FindOrMake(module, "CellSizeY", "$csy", module.domain().cellsize())),
        area_(FindOrMake(module, "RelCellArea", "$rca", 1)) {}

  // With a regular cell size of 100, sides of 200 and 100 give a relative area of 2; a width of
  // 200 and an area of 3 give a height of 3 * 10000 / 200 = 150; an area of 2.25 alone gives two
  // sides of 150. When all three are supplied, nothing is changed.
  void Complete(Cell cell) const {
    RefuseZeroSize(cell);
    // This also covers a single supplied side, or none, since a side that was made already holds
    // the regular size.
    if (!area_.supplied) {
      area_[cell] = RelativeArea(width_[cell], height_[cell]);
    } else if (width_.supplied && height_.supplied) {
      CheckConsistency(cell);
    } else if (width_.supplied) {
      height_[cell] = OtherSide(width_[cell], area_[cell]);
    } else if (height_.supplied) {
      width_[cell] = OtherSide(height_[cell], area_[cell]);
    } else {
      width_[cell] = height_[cell] = SideOfSquare(area_[cell]);
    }
  }

  const Grid& relative_areas() const { return area_.entry.grid; }

  void WriteMadeGrids() const {
    for (const SizeGrid& grid : {area_, width_, height_}) {
      if (!grid.supplied) WriteDerivedGrid(module_, grid.entry);
    }
  }

 private:
  double nodata() const { return module_.nodata(); }

  double RelativeArea(double width, double height) const {
    return width == nodata() || height == nodata() ? nodata() : width * height / regular_area_;
  }
  double OtherSide(double side, double area) const {
    return side == nodata() || area == nodata() ? nodata() : area * regular_area_ / side;
  }
  double SideOfSquare(double area) const {
    // The square root of a negative area would be NaN.
    return area < 0 ? nodata() : std::sqrt(regular_area_ * area);
  }

  void RefuseZeroSize(Cell cell) const {
    const bool in_x = width_.supplied;
    // The side tested is the one that OtherSide may divide by: the width if it is supplied,
    // otherwise the height.
    const SizeGrid& side = in_x ? width_ : height_;
    if (side[cell] != 0) return;
    const Position at = module_.domain().PositionOf(cell);
    module_.diag().Fatal(ErrorCode::kCellSize, "cell size in ", in_x ? "x" : "y",
                         " direction is zero at row ", at.row, ", column ", at.col,
                         ",\nread from file ", side.entry.file_name, in_x ? "\n" : "");
  }

  void CheckConsistency(Cell cell) const {
    const double expected = width_[cell] * height_[cell] / regular_area_;
    if (std::abs(area_[cell] - expected) <= kAreaTolerance) return;
    module_.diag().Fatal(ErrorCode::kCellSize, "Cell size Y (", height_[cell], ", from ",
                         height_.entry.file_name, ") times\ncell size X (", width_[cell], ", from ",
                         width_.entry.file_name, ") \ndivided by the mean cell area is ", expected,
                         " and differs from \nthe relative grid cell size ", area_[cell], " (from ",
                         area_.entry.file_name, ") by more than 0.001%%\n");
  }

  const modelobject& module_;
  double regular_area_;
  SizeGrid width_;
  SizeGrid height_;
  SizeGrid area_;
};

/// The whole raster of `sizes`, with the regular size where it has none.
Matrix SizesEverywhere(const Grid& sizes) {
  Matrix values = sizes.ToMatrix();
  for (double& size : values.values()) {
    // The edges are running sums across the raster, so a nodata value would shift the corners that
    // build on it.
    if (size <= sizes.domain().nodata()) size = sizes.domain().cellsize();
  }
  return values;
}

Matrix WestEdges(const GridGeometry& geometry, const Matrix& widths) {
  Matrix x(geometry.nrows, geometry.ncols, geometry.xllcorner);
  for (int row = 1; row <= geometry.nrows; ++row) {
    for (int col = 2; col <= geometry.ncols; ++col) {
      // From a corner at 1000, widths of 100 and 200 put the next cells at 1100 and 1300.
      x(row, col) = x(row, col - 1) + widths(row, col - 1);
    }
  }
  return x;
}

/// The first column keeps the regular spacing.
Matrix SouthEdges(const GridGeometry& geometry, const Matrix& heights) {
  Matrix y(geometry.nrows, geometry.ncols, geometry.yllcorner);
  // Row nrows is the southernmost, so the rows are filled upwards, each from the corner and height
  // of the one below.
  for (int row = geometry.nrows - 1; row >= 1; --row) {
    y(row, 1) = geometry.yllcorner + (geometry.nrows - row) * geometry.cellsize;
    for (int col = 2; col <= geometry.ncols; ++col) {
      y(row, col) = y(row + 1, col) + heights(row + 1, col);
    }
  }
  return y;
}

}  // namespace

void MakeCellSizeGrids(modelobject& module) {
  RequireRoomForDerivedGrid(module);
  const CellSizes sizes(module);
  module.diag().Debug("Checking cell sizes for variable Cells...");
  for (const Cell cell : module.domain().cells()) sizes.Complete(cell);
  module.context().domain.value().SetAreas(sizes.relative_areas().cells());
  sizes.WriteMadeGrids();
}

void MakeCoordinateGrids(modelobject& module) {
  RequireRoomForDerivedGrid(module);
  const Domain& domain = module.domain();
  const auto make = [&](std::string_view identifier, std::string_view tag, const Matrix& values) {
    GridTableEntry& entry = RegisterDerivedGrid(
        module, identifier, module.grids()[GridTable::kZoneGridIndex], tag, Grid(domain, values));
    // Masked only now, as the sums had to run through the cells outside the catchment.
    MaskOutside(entry.grid);
    WriteDerivedGrid(module, entry);
  };
  make("CoordX", "$cx", WestEdges(domain.geometry(), SizesEverywhere(module.GetGrid("CellSizeX"))));
  make("CoordY", "$cy",
       SouthEdges(domain.geometry(), SizesEverywhere(module.GetGrid("CellSizeY"))));
}

}  // namespace brumo
