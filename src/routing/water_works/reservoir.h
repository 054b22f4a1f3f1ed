// A reservoir or a lake (SP): it stores the flow at an outlet and releases it by a rule.
#pragma once

#include <optional>
#include <span>

#include "routing/channels/network.h"
#include "routing/description/description.h"
#include "routing/description/routing_settings.h"
#include "routing/water_works/lake.h"
#include "routing/water_works/reservoir_outflow.h"
#include "routing/water_works/step_output.h"

namespace brumo {

/// A step is `BeginStep` and then `ComputeStep`. Volumes are in m³ and discharges in m³/s.
class SP_class {
 public:
  SP_class(const modelobject& owner, const ReservoirItem& item, int outlet_code,
           const RiverNetwork& network, const RoutingLakeSettings& lakes);

  void ReadRuleTable();

  double volume() const { return volume_; }
  bool is_lake() const { return lake_.has_value(); }
  /// Takes the volume of an earlier run.
  void Restore(double volume);

  /// A lake takes in what evaporation and precipitation have done to its cells.
  void BeginStep(const Date& date);
  /// Gives up `abstracted` and the `withdrawals`, and returns the mean outflow. An initialisation
  /// pass leaves the volume as it is.
  double ComputeStep(double inflow, double abstracted, std::span<Withdrawal> withdrawals,
                     const Date& date);
  void FlushOutput() { output_.FlushOutput(); }

 private:
  /// The terms of one step.
  struct Balance {
    double start_volume = 0;
    double area = 0;  // m², of a lake
    LakeFluxes lake;
    double inflow = 0;
    double outflow = 0;
    double abstracted = 0;
  };

  OutflowRule OutflowRuleFor(const Date& date) const;
  void AddOutputRow(const Date& date);

  const modelobject& owner_;
  int code_;
  double step_seconds_;
  SubSteps sub_steps_;
  bool readgrids_;
  RuleTable rule_;
  std::optional<Lake> lake_;
  StepOutput output_;
  double volume_ = 0;
  Balance balance_;
};

}  // namespace brumo
