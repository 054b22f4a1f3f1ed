/*
 * Sets up a run context around a small zone grid, so that a module can be called directly. The
 * constructor fixes the domain, and grids added later take their shape from it.
 */
#include "support/test_run.h"

#include <stdexcept>

namespace brumo {

// The first row sets the width, so there must be one; a shorter later row throws. Matrix indices
// start at 1, those of the rows at 0.
Matrix MatrixOf(const Rows& rows) {
  Matrix matrix(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
  for (int row = 1; row <= matrix.nrows(); ++row) {
    for (int col = 1; col <= matrix.ncols(); ++col) matrix(row, col) = rows[row - 1].at(col - 1);
  }
  return matrix;
}

TestRun::TestRun(const Rows& zone_codes, GridGeometry geometry)
    : diag_("diag.xml", Level::kDebug, console_), context_(diag_) {
  const Matrix codes = MatrixOf(zone_codes);
  geometry.nrows = codes.nrows();
  geometry.ncols = codes.ncols();
  context_.domain.emplace(geometry, codes);
  // The domain must be in place by now, because domain() dereferences it.
  context_.zones.emplace(
      context_.grids.Add({"[zone_grid]", "zones.asc"}, Grid(domain(), codes)).grid);
  settings().write_ascii_grids = true;
  settings().end = {2100, 12, 31, 24};
}

Grid& TestRun::AddGrid(const std::string& identifier, double value) {
  return context_.grids.Add({identifier, identifier}, Grid(domain(), value)).grid;
}

Grid& TestRun::AddGrid(const std::string& identifier, const Rows& rows) {
  return context_.grids.Add({identifier, identifier}, Grid(domain(), MatrixOf(rows))).grid;
}

Grid& TestRun::grid(const std::string& identifier) {
  GridTableEntry* entry = context_.grids.Find(identifier);
  if (!entry) throw std::runtime_error("no grid " + identifier);
  return entry->grid;
}

}  // namespace brumo
