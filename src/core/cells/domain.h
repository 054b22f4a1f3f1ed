// The model domain: where the raster lies, and which of its cells belong to the catchment.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/base/matrix.h"
#include "core/base/numerics.h"
#include "core/cells/team_size.h"

namespace brumo {

struct GridGeometry {
  int ncols = 0;
  int nrows = 0;
  double xllcorner = 0;  // m
  double yllcorner = 0;  // m
  double cellsize = 0;   // m
  double nodata = kMissingValue;
};

/// A cell of the catchment. Cells are numbered from 0 along the rows, without the cells outside,
/// so that a loop over the catchment walks through unbroken memory.
struct Cell {
  std::size_t index = 0;

  friend bool operator==(const Cell&, const Cell&) = default;
};

/// Consecutive cells, for a range-based for.
struct CellRange {
  struct Iterator {
    std::size_t index;

    Cell operator*() const { return {index}; }
    void operator++() { ++index; }
    friend bool operator==(const Iterator&, const Iterator&) = default;
  };

  std::size_t first = 0;
  std::size_t past_last = 0;

  Iterator begin() const { return {first}; }
  Iterator end() const { return {past_last}; }
  std::size_t size() const { return past_last - first; }
};

/// The columns from a row's first to its last catchment cell. Cells between them that are outside
/// the catchment are called gaps.
struct RowExtent {
  int first = 0;
  int last = -1;

  bool empty() const { return last < first; }
  bool Contains(int col) const { return col >= first && col <= last; }
};

/// Grids point to their domain, so it stays where it was built.
class Domain {
 public:
  /// The catchment is where `zone_codes` differs from the nodata value.
  Domain(const GridGeometry& geometry, const Matrix& zone_codes);
  Domain(const Domain&) = delete;
  Domain& operator=(const Domain&) = delete;

  const GridGeometry& geometry() const { return geometry_; }
  int nrows() const { return geometry_.nrows; }
  int ncols() const { return geometry_.ncols; }
  double cellsize() const { return geometry_.cellsize; }
  double nodata() const { return geometry_.nodata; }

  std::size_t cell_count() const { return positions_.size(); }
  /// All catchment cells in row order, for loops on one thread. See also `ForEachCell`.
  CellRange cells() const { return {0, cell_count()}; }
  /// The catchment cells of one row.
  CellRange row_cells(int row) const { return {row_starts_[row - 1], row_starts_[row]}; }
  RowExtent extent(int row) const;
  /// The units of parallel work. They depend on the catchment alone, never on the threads.
  std::span<const CellRange> blocks() const { return blocks_; }
  /// The place of one of `blocks()` among them.
  std::size_t BlockIndex(CellRange block) const;
  /// For `ParallelFor`. It bears on the speed only, so a constant domain hands it out as well.
  TeamSize& team() const { return team_; }

  Position PositionOf(Cell cell) const { return positions_[cell.index]; }
  /// Nothing outside the catchment or the raster.
  std::optional<Cell> CellAt(Position at) const;
  /// The number of catchment cells that come before `at` in row order.
  std::size_t CellsBefore(Position at) const;

  /// The area of a cell relative to cellsize², its weight in every mean over a zone.
  double area(Cell cell) const { return areas_[cell.index]; }
  bool has_unit_areas() const { return has_unit_areas_; }
  /// Takes one area per cell, once, during set-up. A missing one counts as 1.
  void SetAreas(std::span<const double> areas);

 private:
  GridGeometry geometry_;
  std::vector<Position> positions_;
  std::vector<std::size_t> row_starts_;
  std::vector<CellRange> blocks_;
  std::vector<double> areas_;
  bool has_unit_areas_ = true;
  mutable TeamSize team_;
};

/// How much memory a module may spend on what it keeps to save work in later steps (station
/// weights, terrain shadows). What does not fit is worked out anew each time, with the same
/// results.
inline std::size_t KeptWorkBudget(const Domain& domain) {
  constexpr std::size_t kBytesPerCell = 96;
  constexpr std::size_t kBaseBytes = 32 << 20;
  return kBaseBytes + kBytesPerCell * domain.cell_count();
}

/// One value per catchment cell, for what a module computes once or keeps to itself.
template <typename Value>
class CellArray {
 public:
  CellArray() = default;
  explicit CellArray(const Domain& domain, const Value& value = {})
      : values_(domain.cell_count(), value) {}

  Value& operator[](Cell cell) { return values_[cell.index]; }
  const Value& operator[](Cell cell) const { return values_[cell.index]; }
  bool empty() const { return values_.empty(); }

 private:
  std::vector<Value> values_;
};

}  // namespace brumo
