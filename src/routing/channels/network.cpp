/*
 * Sets up the flows and areas that the routing descriptions share, and resets the flows to the
 * subbasins' own runoff at the start of a step. Vectors by subbasin have one element more than
 * there are subbasins, as indices start at 1.
 */
#include "routing/channels/network.h"

#include <algorithm>
#include <cmath>

namespace brumo {

// `factor` takes its size from `share`, which must therefore stay declared before it.
ZoneShareTable::ZoneShareTable(const ZoneTable& subbasins)
    : total_area(subbasins.total_area()), share(subbasins.count() + 1), factor(share.size(), 1) {
  for (int zone = 1; zone <= subbasins.count(); ++zone) share[zone] = subbasins[zone].share;
}

// `subbasins` is a reference, so `zones` must outlive the network.
RiverNetwork::RiverNetwork(const ZoneTable& zones, const ChannelResolution& channel_resolution,
                           int inflow_count)
    : subbasins(zones),
      resolution(channel_resolution),
      shares(zones),
      topology{.downstream = std::vector<int>(zones.count() + 1),
               .description = std::vector<int>(zones.count() + 1)},
      SubbasinFlows(zones.count() + 1),
      SubintervalFlows(zones.count() + 1, std::vector<double>(resolution.sub_intervals)),
      gauged_flows(zones.count() + 1),
      transfers(inflow_count + 1),
      reservoir_storages(zones.count() + 1) {}

void RiverNetwork::StartStep(const ZoneValues& runoff) {
  for (int zone = 1; zone <= subbasins.count(); ++zone) {
    SubbasinFlows[zone] = runoff[zone];
    std::ranges::fill(SubintervalFlows[zone], runoff[zone]);
  }
}

FlowScale RiverNetwork::ScaleAt(int zone) const {
  // With a total of 200 km², a share of 0.3 and a factor of 1.5, the area is 40 km².
  return {.area = shares.total_area * shares.share[zone] / shares.factor[zone],
          .interval = resolution.interval};
}

void RequireFiniteDischarge(DiagStream& diag, double value, int code, const Date& date) {
  if (std::isfinite(value)) return;
  diag.Fatal(ErrorCode::kNotFinite, "the routed discharge of subbasin ", code, " is not finite ",
             IsRegularStep(date) ? "on " + DateText(date) : "before the first step",
             "; check its inflows, its reservoirs and the storage content file");
}

}  // namespace brumo
