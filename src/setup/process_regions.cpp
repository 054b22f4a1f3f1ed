/*
 * Registers three grids for a run in which one process owns the whole domain; the second is worked
 * out from the first, so the first must be registered before it.
 */
#include "setup/process_regions.h"

namespace brumo {
namespace {

constexpr int kOwnProcess = 0;

/// What does not fit into a row is left out.
Matrix RunLengths(const Grid& processes) {
  const Matrix values = processes.ToMatrix();
  Matrix runs(values.nrows(), values.ncols());
  for (int row = 1; row <= values.nrows(); ++row) {
    const RowExtent extent = processes.domain().extent(row);
    int length_col = 0;
    for (int col = extent.first; col <= extent.last; ++col) {
      // The first column is tested before its western neighbour, so nothing outside the row is
      // read. In five columns, 0 0 4 4 4 becomes 0 2 4 3.
      if (col == extent.first || values(row, col) != values(row, col - 1)) length_col += 2;
      // Testing the farther column of the pair keeps a run's value from being stored without its
      // length.
      if (length_col > runs.ncols()) break;
      runs(row, length_col - 1) = values(row, col);
      runs(row, length_col) += 1;
    }
  }
  return runs;
}

}  // namespace

void MakeMPIRegions(modelobject& module) {
  module.RequireFreeGridEntry(
      "when trying to create MPI-Regions: no free grid found in memory (at position ",
      GridTable::kIndexLimit, ")");
  const Domain& domain = module.domain();
  const Grid& processes = module.RegisterGrid({"MPIRegions"}, Grid(domain, kOwnProcess)).grid;
  module.RegisterGrid({"MPIHelper"}, Grid(domain, RunLengths(processes)));
  module.RegisterGrid({"MPIHalo"}, Grid(domain, domain.nodata()));
  module.diag().Debug("MPI regular cells: ", domain.cell_count(), "\nMPI river cells: 0");
  module.diag().Debug("MPI num cells: ", domain.cell_count(), " for instance: ", kOwnProcess);
}

}  // namespace brumo
