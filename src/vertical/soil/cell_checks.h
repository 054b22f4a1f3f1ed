// Refusing an input grid because of one of its cells.
#pragma once

#include <string_view>

#include "core/frame/module.h"

namespace brumo {

/// Ends the run at the first catchment cell where `is_valid(Cell)` does not hold.
void RequireInEveryCell(const modelobject& module, std::string_view identifier, ErrorCode code,
                        std::string_view expected, const auto& is_valid) {
  for (const Cell cell : module.domain().cells()) {
    if (is_valid(cell)) continue;
    const GridTableEntry& entry = module.grids()[module.GetGridIndex(identifier)];
    const Position at = module.domain().PositionOf(cell);
    module.diag().Fatal(code, "the grid ", identifier, " (", entry.SourceFile(), ") holds ",
                        entry.grid[cell], " at row ", at.row, ", column ", at.col, "; ",
                        module.name(), " expects ", expected);
  }
}

}  // namespace brumo
