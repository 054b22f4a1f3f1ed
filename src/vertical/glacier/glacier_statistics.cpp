/*
 * Creates the statistics files of the glaciers in two stages and keeps plain pointers to them. The
 * constructor makes the four for melt and runoff; StartDynamic adds those for firn and mass
 * balance, and does nothing if the settings have no dynamic part. In that case the three later
 * pointers stay null, so a caller has to check them or the settings before it dereferences one.
 */
#include "vertical/glacier/glacier_statistics.h"

namespace brumo {

// Members are initialized in the order of their declaration, whatever the order here, so moving
// them in the header changes the order in which the files are created.
GlacierStatistics::GlacierStatistics(modelobject& module, const ZoneTable& subbasins,
                                     const GlacierSettings& settings)
    : firn_melt(&module.CreateStatistics(settings.firn_melt.statistics,
                                         "glacier_melt_from_firn_areas__", subbasins)),
      ice_melt(&module.CreateStatistics(settings.ice_melt.statistics,
                                        "glacier_melt_from_ice_areas__", subbasins)),
      snow_melt(
          &module.CreateStatistics(settings.snow_melt, "snow_melt_from_ice_areas__", subbasins)),
      runoff(
          &module.CreateStatistics(settings.runoff, "glacier_melt_total(firn+ice)__", subbasins)) {}

void GlacierStatistics::StartDynamic(modelobject& module, const ZoneTable& subbasins,
                                     const GlacierSettings& settings) {
  if (!settings.dynamic) return;
  constexpr int kFirnDecimals = 4;
  const DynamicGlacierSettings& dynamic = *settings.dynamic;
  firn = &module.CreateStatistics(dynamic.firn.statistics, "WE_in_firn_[mm_per_subbasin]",
                                  subbasins, kFirnDecimals);
  subbasin_balance = &module.CreateStatistics(dynamic.mass_balance.of_subbasin,
                                              "glacier_mass_balance_[mm_per_subbasin]", subbasins);
  glacier_part_balance =
      &module.CreateStatistics(dynamic.mass_balance.of_glacier_part,
                               "glacier_mass_balance_[mm_GlacierPartOfSubbasin]", subbasins);
}

}  // namespace brumo
