// The grids that the soil table gives where the control file does not.
#pragma once

#include "core/frame/module.h"
#include "tables/soil_table.h"

namespace brumo {

/// Makes and writes "available_soil_moisture" (mm), "hydraulic_conductivity" (m/s) and
/// "fillable_porosity". The first needs "root_depth1", and is left out without it.
/// `soil_types` must hold indices of `table`.
void MakeSoilParameterGrids(modelobject& module, const GridTableEntry& soil_types,
                            const SoilTable& table);

}  // namespace brumo
