/*
 * Names, registers and writes grids that are worked out from others. Registering and writing are
 * separate steps, so a caller can still change the values between them.
 */
#include "setup/derived_grid.h"

#include <utility>

namespace brumo {

std::string DerivedFileName(std::string_view source_name, std::string_view tag) {
  // "dem.asc" with "$sl" becomes "dem.$sl". Without a dot, rfind returns npos and substr keeps the
  // whole name, so "dem" gives the same.
  return Concat(source_name.substr(0, source_name.rfind('.')), ".", tag);
}

GridTableEntry& RegisterDerivedGrid(modelobject& module, std::string_view identifier,
                                    const GridTableEntry& source, std::string_view tag, Grid grid) {
  return module.RegisterGrid({std::string(identifier), DerivedFileName(source.file_name, tag)},
                             std::move(grid));
}

void WriteDerivedGrid(const modelobject& module, const GridTableEntry& entry) {
  module.grid_writer().WriteGrid(entry.file_name, entry.grid);
}

void RequireRoomForDerivedGrid(const modelobject& module, std::string_view ending) {
  module.RequireFreeGridEntry("no free grid found in memory (at position ", GridTable::kIndexLimit,
                              ending);
}

Grid ZeroGridWithGaps(const Domain& domain) {
  Grid grid(domain, 0, 0);
  grid.FillGaps(domain.nodata());
  return grid;
}

void MaskOutside(Grid& grid) { grid.FillOutside(grid.domain().nodata()); }

}  // namespace brumo
