/*
 * Provides the storage of matrices and grids, and reports either way a vector can refuse the size
 * as `MatrixAllocationError`.
 */
#include "core/base/matrix.h"

#include <stdexcept>

#include "core/base/huge_pages.h"

namespace brumo {

std::vector<double> AllocateCells(std::size_t count, double value) {
  try {
    std::vector<double> cells;
    cells.reserve(count);
    // This must come between `reserve`, which writes nothing, and `assign`, whose writes settle
    // the page size.
    AskForHugePages(cells.data(), count * sizeof(double));
    cells.assign(count, value);
    return cells;
  } catch (const std::bad_alloc&) {
    throw MatrixAllocationError(count);
  } catch (const std::length_error&) {
    throw MatrixAllocationError(count);
  }
}

}  // namespace brumo
