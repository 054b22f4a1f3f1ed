// What the routing descriptions share: the areas of the subbasins and the flows between them.
#pragma once

#include <optional>
#include <vector>

#include "core/cells/zone_table.h"
#include "routing/channels/channel.h"
#include "routing/channels/units.h"

namespace brumo {

/// At first every subbasin stands for itself. A description then enters, at its outlet, the whole
/// catchment above it and its area factor.
struct ZoneShareTable {
  explicit ZoneShareTable(const ZoneTable& subbasins);

  double total_area;  // km²
  ZoneValues share;   // of the total area
  ZoneValues factor;
};

/// Who drains where, by subbasin index. 0 stands for none.
struct RoutingTopology {
  std::vector<int> order;        // the sources of all channels, as they were read
  std::vector<int> downstream;   // per source: the outlet that it is routed to
  std::vector<int> description;  // per outlet: the number of its description, from 1
};

struct RiverNetwork {
  RiverNetwork(const ZoneTable& zones, const ChannelResolution& channel_resolution,
               int inflow_count);

  /// Puts every subbasin's own runoff at its outlet.
  void StartStep(const ZoneValues& runoff);
  /// Between mm per step and m³/s at the outlet of a subbasin.
  FlowScale ScaleAt(int zone) const;

  const ZoneTable& subbasins;
  ChannelResolution resolution;
  ZoneShareTable shares;
  RoutingTopology topology;

  /// In mm per step: a subbasin's own runoff, and its routed flow once its description has run.
  ZoneValues SubbasinFlows;
  /// The same for each sub-interval of the step, by subbasin.
  std::vector<std::vector<double>> SubintervalFlows;
  /// In mm per step: the observations that channels take in place of the simulated flow.
  std::vector<std::optional<double>> gauged_flows;
  /// In m³/s, by inflow number: what an abstraction has last sent to that inflow.
  std::vector<double> transfers;
  /// In mm: the content of the last reservoir before each outlet.
  ZoneValues reservoir_storages;
};

/// Ends the run unless `value`, a flow or volume at the outlet of subbasin `code`, is finite.
void RequireFiniteDischarge(DiagStream& diag, double value, int code, const Date& date);

}  // namespace brumo
