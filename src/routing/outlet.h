// One routing description at work: the outlet of a subbasin, and all that drains to it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/frame/module.h"
#include "routing/inflow.h"
#include "routing/tributary.h"
#include "routing/water_works/water_works.h"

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
  /// What the storages of its channels will take.
  double StorageBytes() const;
  /// Fills the channels with the network's current flows.
  void InitDelayLines();

  void ReadExternalInflows(const Date& date);
  /// Puts the routed flow in the place of the subbasin's own runoff.
  void RouteTimeStep(const Date& date);

  // For the passes before the first step, which pass over a description that would only repeat
  // itself.
  /// Whether a pass depends on nothing but what it takes from the network and what the pass before
  /// left in the description. A lake also exchanges water with the ponding of its cells.
  bool PassDependsOnFlowsAndState() const;
  /// All that a pass takes from the network.
  void AppendPassInputs(std::vector<double>& values) const;
  /// All that a pass leaves to the next one.
  void AppendPassState(std::vector<double>& values) const;
  /// All that a pass gives to the network, which `RestorePassOutputs` gives again.
  void AppendPassOutputs(std::vector<double>& values) const;
  void RestorePassOutputs(std::span<const double> values);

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
