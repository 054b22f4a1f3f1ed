// One routing description at work: the outlet of a subbasin, and all that drains to it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/module.h"
#include "routing/inflow.h"
#include "routing/tributary.h"
#include "routing/water_works.h"

namespace brumo {

class routingclass : public modelobject {
 public:
  /// Borrows `network`, in which it reads and writes.
  routingclass(RunContext& context, const RoutingDescription& description, RiverNetwork& network,
               const RoutingLakeSettings& lakes);

  /// Enters the whole catchment above the outlet into the share table, and takes its area from the
  /// grid. The descriptions upstream must have done so before.
  void CheckAreas();
  void WriteWqTables() const;
  /// Fills the channels with the network's current flows.
  void InitDelayLines();

  void ReadExternalInflows(const Date& date);
  /// Puts the routed flow in the place of the subbasin's own runoff.
  void RouteTimeStep(const Date& date);

  void ReadStorageContents(StorageSection& section, std::string_view path);
  void WriteStorageContents(std::string& text);
  void FlushOutputs() { works_.FlushOutputs(); }
  void Release() override;

  int code() const { return code_; }
  int zone() const { return zone_; }
  const OutletArea& area() const { return area_; }
  std::span<Tributary> tributaries() { return tributaries_; }
  std::span<const Inflow> inflows() const { return inflows_; }
  WaterWorks& works() { return works_; }
  /// Those of the tributaries, then those of the inflows.
  std::span<Channel* const> channels() const { return channels_; }

 private:
  void RouteChannels();
  void VisitChannelStates(auto& block);
  std::string ReleaseText();

  RiverNetwork& network_;
  int code_;
  int zone_;
  OutletArea area_;
  double own_share_ = 1;  // of the subbasin in the catchment, times the area factor
  std::vector<Tributary> tributaries_;
  std::vector<Inflow> inflows_;
  std::vector<Channel*> channels_;
  WaterWorks works_;
  std::vector<double> channel_series_;  // mm per step, per sub-interval
};

}  // namespace brumo
