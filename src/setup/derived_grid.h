// Grids that the set-up works out from other grids, and writes once.
#pragma once

#include <string>
#include <string_view>

#include "core/frame/module.h"

namespace brumo {

/// `source_name` with `tag` in place of all that follows its last ".".
std::string DerivedFileName(std::string_view source_name, std::string_view tag);

/// Registers `grid` under the file name that `tag`, such as "$sl", makes of that of `source`.
GridTableEntry& RegisterDerivedGrid(modelobject& module, std::string_view identifier,
                                    const GridTableEntry& source, std::string_view tag, Grid grid);

void WriteDerivedGrid(const modelobject& module, const GridTableEntry& entry);

/// Fails if the grid table is full, with a message that ends in `ending`.
void RequireRoomForDerivedGrid(const modelobject& module, std::string_view ending = ")");

/// A grid with 0 in the catchment and beyond the row extents, and nodata in their gaps.
Grid ZeroGridWithGaps(const Domain& domain);

/// Sets the cells outside the catchment to nodata.
void MaskOutside(Grid& grid);

}  // namespace brumo
