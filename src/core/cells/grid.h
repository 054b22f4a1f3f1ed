// The values of one quantity over the model domain.
#pragma once

#include <span>
#include <vector>

#include "core/base/matrix.h"
#include "core/cells/domain.h"

namespace brumo {

/// Holds the catchment cells side by side. The cells outside only matter to files, so they are
/// kept apart and take no memory while they are all alike.
class Grid {
 public:
  /// `value` in the catchment and nodata outside.
  Grid(const Domain& domain, double value) : Grid(domain, value, domain.nodata()) {}
  Grid(const Domain& domain, double value, double outside);
  Grid(const Domain& domain, const Matrix& matrix);

  double& operator[](Cell cell) { return cells_[cell.index]; }
  double operator[](Cell cell) const { return cells_[cell.index]; }

  /// The catchment cells.
  std::span<double> cells() { return cells_; }
  std::span<const double> cells() const { return cells_; }
  const Domain& domain() const { return *domain_; }

  /// Any cell of the raster. Too slow for a loop over all cells: use `ToMatrix` there.
  double At(Position at) const;
  Matrix ToMatrix() const;

  /// Takes the values of another grid of the domain. Spans of the cells stay valid.
  void Assign(const Grid& other);
  /// Grows with every `Assign`, which is how a periodic grid gets its new values. Whoever derives
  /// something from an input grid can tell by it when to do so again.
  std::size_t revision() const { return revision_; }
  /// Sets every catchment cell, in a parallel loop.
  void Fill(double value);
  /// Sets the cells within the row extents that are outside the catchment.
  void FillGaps(double value);
  /// Sets all cells outside the catchment.
  void FillOutside(double value) { outside_.assign(1, value); }

 private:
  const Domain* domain_;
  std::vector<double> cells_;
  std::vector<double> outside_;  // in row order, or a single value for all
  std::size_t revision_ = 0;
};

/// Several values per cell: the layers 0 to size() - 1.
using Stack = std::vector<Grid>;

}  // namespace brumo
