// The section [variable_grids]: input grids that the sub-models may change during the run.
#pragma once

#include "core/frame/module.h"

namespace brumo {

/// Where the variable grids stand in the grid table.
struct VariableGrids {
  int first_index = 0;
  int count = 0;

  bool Contains(int index) const { return index >= first_index && index < first_index + count; }
};

/// Reads the section, and reads or makes and registers each grid.
VariableGrids ReadVariableGrids(modelobject& module);

}  // namespace brumo
