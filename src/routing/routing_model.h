// The routing sub-model: from the runoff of the subbasins to the discharge at their outlets.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/frame/routing_statistics.h"
#include "routing/gauges.h"
#include "routing/outlet.h"
#include "submodel/submodel.h"

namespace brumo {

/// Once it is built and on, it needs `InitLakeGrids`, `SetRunoffInputs`, `InitializeRouting` and
/// `ReadStorageContents`, in this order.
class abflussmodellklasse : public teilmodellklasse {
 public:
  /// Borrows the soil model's `subbasins`, which are null while that is off.
  abflussmodellklasse(RunContext& context, const ZoneTable* subbasins);

  void InitLakeGrids() const;
  /// Borrows the soil model's runoff per subbasin, in mm per step.
  void SetRunoffInputs(const ZoneValues* runoff);
  /// Connects the transfers and fills the network with the flows that it has at the start. A press
  /// of Ctrl-C during the filling calls `answer_ctrl_c`, which tells whether the filling goes on;
  /// without it a press has the effect that it has elsewhere in the set-up.
  void InitializeRouting(const std::function<bool()>& answer_ctrl_c = {});
  void ReadStorageContents(const StorageSettings& storage);

  void RunTimeStep(const Date& date) override;
  void FlushStatistics() override;
  void Release() override;

  /// These are null while the routing is off.
  const RoutingTopology* GetRoutingTopology() const;
  const ZoneShareTable* GetAreaShares() const;
  const ZoneValues* GetReservoirStorages() const;
  void SetDischargeUnit(DischargeUnit unit) { unit_ = unit; }
  [[noreturn]] void StorageMismatch(std::string_view label, double current, double stored) const;

 private:
  void BuildOutlets(const RoutingSettings& settings);
  void EnterIntoTopology(routingclass& outlet);
  void CreateDischargeFile(const StatisticsOutput& output);
  [[noreturn]] void FailWithoutRunoff() const;
  /// Before they are made, as one channel alone can need more than the machine has.
  void AllocateChannels();
  /// No more than the storage elements of all channels, which are known to fit in memory.
  std::int64_t CountPasses() const;
  /// Returns the passes that count as done: all of them, unless Ctrl-C ended the filling.
  std::int64_t FillNetwork(std::int64_t passes, const std::function<bool()>& answer_ctrl_c);
  void TakeGaugedFlows();
  void Route(const Date& date);
  void RecordDischarge(const Date& date);
  /// What 1 mm per step at a subbasin's outlet is in the unit of the output.
  double OutputUnitsPerMm(int zone) const;
  void WriteStorageContents();

  std::optional<RiverNetwork> network_;
  std::deque<routingclass> outlets_;  // from upstream to downstream
  RoutingLakeSettings lakes_;
  const ZoneValues* runoff_ = nullptr;
  DischargeUnit unit_ = DischargeUnit::kMillimetresPerStep;
  ZoneValues discharge_;  // of the step, in that unit
  std::optional<routstatistic> discharge_file_;
  std::optional<Gauges> gauges_;
  std::optional<std::string> storage_file_name_;
};

}  // namespace brumo
