// The grids that assign the cells to processes. There is one process, number 0, with all of them.
#pragma once

#include "core/frame/module.h"

namespace brumo {

/// Registers "MPIRegions" (a cell's process), "MPIHelper" (each row of it as pairs of a value and
/// a run length) and "MPIHalo" (the cells that border on another process).
void MakeMPIRegions(modelobject& module);

}  // namespace brumo
