/*
 * Sums the melt over the glaciers of each subbasin block by block, sends it through three linear
 * storages and records both melt and runoff. The sums are divided by the subbasin's area to give
 * mm over the whole subbasin. The storages work in mm over the ice alone, so the share of ice
 * converts the melt on its way in and the outflow on its way out.
 */
#include "vertical/glacier/glacier_runoff.h"

namespace brumo {

// The vectors have one entry more than there are subbasins, because zones count from 1.
GlacierRunoff::GlacierRunoff(const GlacierCells& cells, const GlacierSettings& settings,
                             const GlacierStatistics& statistics)
    : cells_(cells),
      recession_(settings.recession),
      storages_(cells.subbasins().count() + 1, settings.start_flows),
      shares_(storages_.size()),
      areas_(cells.subbasins().AreaWeightedSum([](Cell) { return 1.0; })),
      ice_sum_(cells.subbasins()),
      firn_sum_(cells.subbasins()),
      snow_sum_(cells.subbasins()),
      firn_statistics_(*statistics.firn_melt),
      ice_statistics_(*statistics.ice_melt),
      snow_statistics_(*statistics.snow_melt),
      runoff_statistics_(*statistics.runoff) {
  FollowGlacierShares();
  // Set once: `RunTimeStep` skips a subbasin that starts without ice for the whole run, while one
  // that loses its ice later is still written, with 0.
  for (GlacierShare& subbasin : shares_) subbasin.has_glacier = subbasin.share > 0;
}

void GlacierRunoff::FollowGlacierShares() {
  const ZoneTable& subbasins = cells_.subbasins();
  const ZoneValues sums = subbasins.Sum([&](Cell cell) { return cells_.Share(cell); });
  for (int zone = 1; zone <= subbasins.count(); ++zone) {
    // Four cells with shares of 1, 0.5, 0 and 0 give 1.5 / 4 = 0.375.
    shares_[zone].share = sums[zone] / subbasins[zone].cell_count;
  }
}

void GlacierRunoff::Collect(CellRange block, const Grid& ice, const Grid& firn, const Grid& snow) {
  cells_.AddOverGlaciers(ice_sum_, block, ice);
  cells_.AddOverGlaciers(firn_sum_, block, firn);
  cells_.AddOverGlaciers(snow_sum_, block, snow);
}

void GlacierRunoff::RunTimeStep(const Date& date) {
  const ZoneValues ice_sums = ice_sum_.Total();
  const ZoneValues firn_sums = firn_sum_.Total();
  const ZoneValues snow_sums = snow_sum_.Total();
  ZoneValues runoff_sums(areas_.size());
  for (int zone = 1; zone <= cells_.subbasins().count(); ++zone) {
    const double area = areas_[zone];
    if (!shares_[zone].has_glacier || area <= 0) continue;
    const double runoff =
        StepSubbasin(zone, {ice_sums[zone] / area, firn_sums[zone] / area, snow_sums[zone] / area});
    runoff_sums[zone] = runoff * area;
    if (target_) (*target_)[zone] = runoff;
  }
  firn_statistics_.RecordSums(date, firn_sums, areas_);
  ice_statistics_.RecordSums(date, ice_sums, areas_);
  snow_statistics_.RecordSums(date, snow_sums, areas_);
  runoff_statistics_.RecordSums(date, runoff_sums, areas_);
}

double GlacierRunoff::StepSubbasin(int zone, const GlacierFlows& melt) {
  const double share = shares_[zone].share;
  GlacierFlows& Q = storages_[zone];
  // With a share of 0.25, 2 mm over the subbasin are 8 mm over the ice; without retention 8 * 0.25
  // = 2 mm come out again. A share of 0 would divide by 0, so the storages are emptied instead.
  if (share > 0) {
    Q = {Recede(Q.ice, melt.ice / share, recession_.ice),
         Recede(Q.firn, melt.firn / share, recession_.firn),
         Recede(Q.snow, melt.snow / share, recession_.snow)};
  } else {
    Q = {};
  }
  return Q.total() * share;
}

}  // namespace brumo
