// The section [routing_model], and what the routing reads of two other sections.
#pragma once

#include <string>
#include <vector>

#include "core/frame/module.h"
#include "routing/channels/channel.h"
#include "routing/description/item_scanner.h"

namespace brumo {

struct GaugeSettings {
  std::string file_name;
  std::vector<int> columns;  // per subbasin, from 1 after the date; 0 or less: none
  int start_offset = 0;      // steps that the goodness of fit leaves out
};

struct RoutingSettings {
  static constexpr int kMostTableIntervals = 10'000;
  static constexpr int kMostSubIntervals = 10'000;

  ChannelResolution resolution;
  StatisticsOutput statistics;
  GaugeSettings gauges;
  std::vector<DescriptionText> descriptions;
  int inflow_count = 0;  // of all descriptions
};

/// Reads from the third line on. `interval` is the time step in minutes.
RoutingSettings ReadRoutingSettings(SectionReader& section, const ZoneTable& subbasins,
                                    double interval);

struct RoutingLakeSettings {
  bool on = false;         // Every reservoir is a lake.
  bool readgrids = false;  // The lakes start from the ponding grid, and the network is not filled.
};

RoutingLakeSettings ReadLakeSettings(const modelobject& module);

/// The third value of [output_interval] as it is written, which need not be a known unit.
DischargeUnit ReadDischargeUnit(const modelobject& module);

}  // namespace brumo
