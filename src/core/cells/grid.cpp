/*
 * Converts between a full raster matrix and the split storage of a grid: catchment cells in cell
 * order, and the cells outside in row order or as one shared value. `WalkRaster` visits both kinds
 * in a single pass, so the constructor writes the outside values in the order in which `ToMatrix`
 * and `At` read them. A change to that order has to be made in all three.
 */
#include "core/cells/grid.h"

#include <algorithm>

#include "core/cells/cell_loop.h"

namespace brumo {
namespace {

/// Walks the raster in row order and calls `inside(position, cell)` or `outside(position)`.
void WalkRaster(const Domain& domain, const auto& inside, const auto& outside) {
  // Cells are numbered in row order, so one counter that moves on at each match is enough. Once it
  // reaches `cell_count()`, the rest of the raster is outside.
  Cell next;
  for (int row = 1; row <= domain.nrows(); ++row) {
    for (int col = 1; col <= domain.ncols(); ++col) {
      const Position at = {row, col};
      if (next.index < domain.cell_count() && domain.PositionOf(next) == at) {
        inside(at, next);
        ++next.index;
      } else {
        outside(at);
      }
    }
  }
}

}  // namespace

Grid::Grid(const Domain& domain, double value, double outside)
    : domain_(&domain), cells_(AllocateCells(domain.cell_count(), value)), outside_{outside} {}

Grid::Grid(const Domain& domain, const Matrix& matrix) : Grid(domain, 0) {
  // The matrix must have the shape of the domain, or the number of outside values would not match
  // the steps of the walk.
  std::vector<double> outside = AllocateCells(matrix.values().size() - cells_.size(), 0);
  auto next = outside.begin();
  WalkRaster(
      domain, [&](Position at, Cell cell) { (*this)[cell] = matrix[at]; },
      [&](Position at) { *next++ = matrix[at]; });

  // Looks for two neighbours that differ. If there are none, all values are alike and the first
  // one stands for them. Without any cells outside, the nodata value from the delegated
  // constructor stays.
  if (std::ranges::adjacent_find(outside, std::not_equal_to()) != outside.end()) {
    outside_ = std::move(outside);
  } else if (!outside.empty()) {
    outside_.front() = outside.front();
  }
}

double Grid::At(Position at) const {
  if (const std::optional<Cell> cell = domain_->CellAt(at)) return (*this)[*cell];
  if (outside_.size() == 1) return outside_.front();
  // In a raster of 5 columns, row 2 and column 3 have 5 + 3 - 1 = 7 cells before them. If 4 of
  // those are in the catchment, the value is at index 3.
  const std::size_t before = static_cast<std::size_t>(at.row - 1) * domain_->ncols() + at.col - 1;
  return outside_[before - domain_->CellsBefore(at)];
}

Matrix Grid::ToMatrix() const {
  // Fills the whole matrix with the outside value, so that with a single one just the catchment
  // cells remain to be written.
  Matrix matrix(domain_->nrows(), domain_->ncols(), outside_.front());
  if (outside_.size() == 1) {
    ForEachCell(*domain_, [&](Cell cell) { matrix[domain_->PositionOf(cell)] = (*this)[cell]; });
    return matrix;
  }
  auto next = outside_.begin();
  WalkRaster(
      *domain_, [&](Position at, Cell cell) { matrix[at] = (*this)[cell]; },
      [&](Position at) { matrix[at] = *next++; });
  return matrix;
}

void Grid::Assign(const Grid& other) {
  // Both grids have as many cells, so the vector keeps its memory and spans of it stay valid.
  cells_ = other.cells_;
  outside_ = other.outside_;
  ++revision_;
}

void Grid::Fill(double value) {
  ForEachBlock(*domain_, [&](CellRange block) {
    std::ranges::fill(cells().subspan(block.first, block.size()), value);
  });
}

void Grid::FillGaps(double value) {
  // One shared value cannot tell gaps from other outside cells, so the change is made in a full
  // matrix. The constructor then finds out whether the values are all alike. The catchment cells
  // and the revision stay as they are.
  Matrix matrix = ToMatrix();
  WalkRaster(
      *domain_, [](Position, Cell) {},
      [&](Position at) {
        if (domain_->extent(at.row).Contains(at.col)) matrix[at] = value;
      });
  outside_ = Grid(*domain_, matrix).outside_;
}

}  // namespace brumo
