// A plain rectangle of numbers: what a grid file holds.
#pragma once

#include <cstddef>
#include <new>
#include <span>
#include <vector>

namespace brumo {

/// Row 1 is the northernmost, column 1 the westernmost.
struct Position {
  int row = 0;
  int col = 0;

  friend bool operator==(const Position&, const Position&) = default;
};

/// There is no memory for a matrix or a grid. This has an exit code of its own.
struct MatrixAllocationError : std::bad_alloc {
  explicit MatrixAllocationError(std::size_t cell_count) : cells(cell_count) {}
  std::size_t cells;
};

/// The storage of every matrix and grid.
std::vector<double> AllocateCells(std::size_t count, double value);

/// For files, and for work that looks at a cell's neighbours. The time step works on `Grid`.
class Matrix {
 public:
  Matrix() = default;
  Matrix(int nrows, int ncols, double value = 0)
      : nrows_(nrows),
        ncols_(ncols),
        values_(AllocateCells(static_cast<std::size_t>(nrows) * ncols, value)) {}

  int nrows() const { return nrows_; }
  int ncols() const { return ncols_; }
  bool Contains(int row, int col) const {
    return row >= 1 && row <= nrows_ && col >= 1 && col <= ncols_;
  }

  double& operator()(int row, int col) { return values_[Offset(row, col)]; }
  double operator()(int row, int col) const { return values_[Offset(row, col)]; }
  double& operator[](Position at) { return (*this)(at.row, at.col); }
  double operator[](Position at) const { return (*this)(at.row, at.col); }

  /// Row after row.
  std::span<double> values() { return values_; }
  std::span<const double> values() const { return values_; }

 private:
  std::size_t Offset(int row, int col) const {
    return static_cast<std::size_t>(row - 1) * ncols_ + (col - 1);
  }

  int nrows_ = 0;
  int ncols_ = 0;
  std::vector<double> values_;
};

}  // namespace brumo
