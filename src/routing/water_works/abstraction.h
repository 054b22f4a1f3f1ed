// Water taken from the river or from a reservoir (AL): out of the model, or to an inflow.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/frame/module.h"
#include "routing/channels/network.h"
#include "routing/description/description.h"
#include "routing/description/step_series.h"
#include "routing/water_works/reservoir_outflow.h"
#include "routing/water_works/step_output.h"

namespace brumo {

/// What `rule` takes of `flow`, of which earlier abstractions have `taken` some; all in one unit.
/// The fraction refers to the whole flow, and the threshold always stays in the river.
double ThresholdAmount(const ThresholdRule& rule, double flow, double taken);

/// The size of an outlet's catchment.
struct OutletArea {
  FlowScale scale(double interval) const { return {area / factor, interval}; }

  double area = 0;  // km²
  double factor = 1;
};

/// Where an internal abstraction sends its water.
struct TransferTarget {
  int zone = 0;  // of the receiving outlet
  OutletArea outlet;
  std::span<const double> inflow_line;  // the delay line of the receiving inflow
  std::span<const double> onward_line;  // that of the channel below the outlet; may be empty
};

class AL_class {
 public:
  /// Opens the input file and starts the output file of the modes that have one.
  AL_class(const modelobject& owner, const AbstractionItem& item, RiverNetwork& network);

  void ReadRuleTable();
  /// Takes the outlet's area after its check, and the `stated_area` that depths were given for.
  void SetArea(const OutletArea& outlet, double stated_area);
  void LinkInternalInflow(const TransferTarget& target) { target_ = target; }

  int number() const { return item_.number; }
  bool is_internal() const;
  bool is_linked() const { return target_.has_value(); }
  bool draws_on_reservoir() const { return item_.mode == AbstractionMode::kInternFromReservoir; }
  /// Appends the flows of the network that a rule may look at in a step, apart from the outlet's.
  void AppendInputs(std::vector<double>& values) const;

  /// What it wants of `flow`, of which earlier abstractions have `taken` some; in mm per step.
  double GetAbstraction(double flow, double taken, const Date& date);
  /// Its claim on the reservoirs during a step, if it `draws_on_reservoir`.
  Withdrawal WithdrawalFor(const Date& date) const;
  /// Sends the step's `discharge` in m³/s to the inflow or to the output file.
  void Deliver(double discharge, const Date& date);
  void FlushOutput();

 private:
  void OpenInput();
  double ReadInput(const Date& date);
  double RuleValueForFlow(double discharge, const Date& date) const;
  FlowScale scale() const { return outlet_.scale(network_.resolution.interval); }

  const modelobject& owner_;
  RiverNetwork& network_;
  AbstractionItem item_;
  OutletArea outlet_;
  ThresholdRule threshold_;  // mm per step
  RuleTable rule_;
  std::optional<StepSeries> input_;
  std::optional<StepOutput> output_;
  std::optional<TransferTarget> target_;
};

}  // namespace brumo
