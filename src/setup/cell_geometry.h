// The size and the place of every cell.
#pragma once

#include "core/frame/module.h"

namespace brumo {

/// Completes "CellSizeX", "CellSizeY" and "RelCellArea" from those of them that are supplied, and
/// gives the domain its cell areas.
void MakeCellSizeGrids(modelobject& module);

/// Makes "CoordX" and "CoordY", the south-west corners of the cells, from the cell sizes.
void MakeCoordinateGrids(modelobject& module);

}  // namespace brumo
