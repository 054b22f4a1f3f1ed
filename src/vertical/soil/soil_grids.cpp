/*
 * Registers the soil model's grids in the grid table and binds references to their entries. The
 * storages start from files or from given values, the flows at 0. Most of the entries are then
 * handed to the step output, which collects them block by block during the run.
 */
#include "vertical/soil/soil_grids.h"

#include <utility>

namespace brumo {
namespace {

constexpr int kWriteAtEnd = 3;

// With `from_file` set, `start` is ignored and the grid is read from the very file name that the
// output settings give, so one name serves both directions.
GridTableEntry& Register(modelobject& module, const std::string& identifier, const GridOutput& file,
                         Grid start, bool from_file = false) {
  module.RequireFreeGridEntry("no free grid left in memory at position ", GridTable::kIndexLimit);
  return module.RegisterGrid({identifier, file.file_name, file.write_code},
                             from_file
                                 ? module.ReadGrid(file.file_name, {.fill = FillMode::kNeighbour})
                                 : std::move(start));
}

}  // namespace

// `SB_old` starts as a copy of the soil storage even when the other storages come from files.
SoilGrids::SoilGrids(modelobject& module, const SoilGridOutputs& files, Grid& soil_storage,
                     SoilStart start)
    : SB(soil_storage),
      SD(Register(module, "saturation_deficite", files.SD, std::move(start.SD), start.from_files)),
      SUZ(Register(module, "unsaturated_zone_storage", files.SUZ, Grid(module.domain(), 0),
                   start.from_files)),
      SIF(Register(module, "interflow_storage", files.SIF, std::move(start.SIF), start.from_files)),
      SBia(Register(module, "inaktive_soil_moisture", files.SBia, Grid(module.domain(), 1),
                    start.from_files)),
      nFKia(Register(module, "inaktive_field_capacity", files.nFKia, Grid(module.domain(), 0),
                     start.from_files)),
      SSP(Register(module, "saturated_soil_partition", files.SSP, Grid(module.domain(), 0),
                   start.from_files)),
      SB_old(Register(module, "soil_storage_old", {"$$sbold_grid$$", 0}, soil_storage)),
      direct_flow(Register(module, "directflow", files.QD, Grid(module.domain(), 0))),
      interflow(Register(module, "interflow", files.QI, Grid(module.domain(), 0))),
      peak_flow(Register(module, "peakflow", {files.peak_flow_file, kWriteAtEnd},
                         Grid(module.domain(), 0))),
      written(module) {
  // `SB_old` and `peak_flow` are left out; the peak is not final until the last step has run.
  for (GridTableEntry* entry : {&SUZ, &SIF, &SSP, &SD, &direct_flow, &interflow, &SBia, &nFKia}) {
    written.Write(*entry);
  }
}

}  // namespace brumo
