// The grids in which the soil model keeps its state and its results.
#pragma once

#include "core/frame/module.h"
#include "core/frame/step_outputs.h"
#include "vertical/soil/soil_column.h"
#include "vertical/soil/soil_settings.h"

namespace brumo {

/// How the storages of the cells begin.
struct SoilStart {
  bool from_files = false;
  Grid SD;   // mm, unless they come from files
  Grid SIF;  // mm, likewise
};

/// A handle: the grids belong to the grid table. `SoilColumn` explains their names.
struct SoilGrids {
  /// Registers the grids, in the order of the members. `soil_storage` is registered already.
  SoilGrids(modelobject& module, const SoilGridOutputs& files, Grid& soil_storage, SoilStart start);

  SoilColumn ColumnAt(Cell cell) const {
    return {.SB = SB[cell],
            .SB_old = SB_old.grid[cell],
            .SD = SD.grid[cell],
            .SUZ = SUZ.grid[cell],
            .SIF = SIF.grid[cell],
            .SSP = SSP.grid[cell],
            .nFKia = nFKia.grid[cell],
            .SBia = SBia.grid[cell]};
  }
  void SetColumn(Cell cell, const SoilColumn& soil) {
    SB[cell] = soil.SB;
    SB_old.grid[cell] = soil.SB_old;
    SD.grid[cell] = soil.SD;
    SUZ.grid[cell] = soil.SUZ;
    SIF.grid[cell] = soil.SIF;
    SSP.grid[cell] = soil.SSP;
    nFKia.grid[cell] = soil.nFKia;
    SBia.grid[cell] = soil.SBia;
  }

  /// Takes one of the domain's blocks for the scheduled output, on any thread, once its grids
  /// are final for the step.
  void Collect(CellRange block) { written.Collect(block); }
  /// Hands the step to the scheduled output, once every block has been collected. The peak flow
  /// waits for the end of the run.
  void Write() { written.Finish(); }

  Grid& SB;
  GridTableEntry& SD;
  GridTableEntry& SUZ;
  GridTableEntry& SIF;
  GridTableEntry& SBia;
  GridTableEntry& nFKia;
  GridTableEntry& SSP;
  GridTableEntry& SB_old;
  GridTableEntry& direct_flow;  // mm per step, where it arises
  GridTableEntry& interflow;    // mm per step
  GridTableEntry& peak_flow;    // the largest direct flow so far
  StepOutputs written;
};

}  // namespace brumo
