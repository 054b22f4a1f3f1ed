// The statistics files of the glaciers, all over the subbasins.
#pragma once

#include "core/frame/module.h"
#include "vertical/glacier/glacier_settings.h"

namespace brumo {

/// Started in the order of the members, the last three only for glaciers that grow and retreat.
struct GlacierStatistics {
  /// The files of the melt and of the runoff. `subbasins` is borrowed.
  GlacierStatistics(modelobject& module, const ZoneTable& subbasins,
                    const GlacierSettings& settings);
  /// The files of the firn and of the mass balance, if the settings have them.
  void StartDynamic(modelobject& module, const ZoneTable& subbasins,
                    const GlacierSettings& settings);

  zonalstatistic* firn_melt;
  zonalstatistic* ice_melt;
  zonalstatistic* snow_melt;
  zonalstatistic* runoff;
  zonalstatistic* firn = nullptr;
  zonalstatistic* subbasin_balance = nullptr;
  zonalstatistic* glacier_part_balance = nullptr;
};

}  // namespace brumo
