/*
 * Determines how much water an abstraction takes from a river, by a threshold, an input file or a
 * rule table, and passes it on. An internal abstraction hands its discharge to the network under
 * its number, while an external one writes it to its own output file. Flows are in mm per step
 * over the outlet's area, but rules, input files and deliveries are in m³/s, so most paths
 * convert. `SetArea` must come before amounts are computed, and the link to the receiving inflow
 * adds the limit of that river.
 */
#include "routing/water_works/abstraction.h"

#include <algorithm>

#include "routing/water_works/rule_section.h"

namespace brumo {
namespace {

using enum AbstractionMode;

constexpr std::size_t kInputBufferBytes = 1'000'000;
constexpr std::size_t kNominalRowBytes = 40;

/// In m³/s, what a river that carries `load` may still take.
double SpareCapacity(const RuleColumn& rule, double load) {
  // With a cap of 50 and a load of 42, 8 may be added; with a load of 60 the result is 0 and not
  // negative. A rule without a cap sets no limit.
  return rule.TargetCap ? std::max(0.0, *rule.TargetCap - load) : kUnlimited;
}

}  // namespace

double ThresholdAmount(const ThresholdRule& rule, double flow, double taken) {
  // Takes a fraction of the flow above `Q0`, but leaves `Q0` in the river after what others have
  // `taken`. With flow 10, `Q0` 2 and fraction 0.5 this is 4; if 5 are already taken, only 3
  // remain. Below `Q0` it is negative, and the next line makes it 0.
  const double amount = std::min((flow - rule.Q0) * rule.fraction, flow - taken - rule.Q0);
  return std::min(rule.Qmax, std::max(0.0, amount));
}

AL_class::AL_class(const modelobject& owner, const AbstractionItem& item, RiverNetwork& network)
    : owner_(owner), network_(network), item_(item) {
  if (item.mode == kFromFile) OpenInput();
  if (!is_internal()) {
    output_.emplace(owner.diag(), owner.settings().OutputPath(item.output_file), "abstraction",
                    number(), "\tm^3/s", RowWriter::kBufferBytes / kNominalRowBytes);
  }
}

void AL_class::OpenInput() {
  StepSeries& input = input_.emplace(item_.input_file, kInputBufferBytes);
  if (!input.is_open()) {
    owner_.diag().Fatal(ErrorCode::kRoutingFileOpen, "error opening ", input.path(),
                        " for abstraction ", number());
  }
  const Date& start = owner_.settings().start;
  // Places the series on the first step of the run, so that `ReadInput` can go on row by row
  // without comparing dates.
  if (!input.Seek(start)) {
    owner_.diag().Fatal(ErrorCode::kRoutingInput, "starting date ", StartDateText(start), " in ",
                        input.path(), " not found.", input.BrokenRowNote());
  }
}

void AL_class::ReadRuleTable() {
  if (item_.mode == kInternWithRule || item_.mode == kExternWithRule || draws_on_reservoir()) {
    rule_ = brumo::ReadRuleTable(owner_, RuleOwner::kAbstraction, number());
  }
}

void AL_class::SetArea(const OutletArea& outlet, double stated_area) {
  outlet_ = outlet;
  // In either unit the discharges stay as they were meant when the area is adjusted.
  const double to_mm = item_.threshold_in_m3s ? scale().ToMm(1) : stated_area / outlet.area;
  threshold_ = {.Q0 = item_.threshold.Q0 * to_mm,
                .fraction = item_.threshold.fraction,
                .Qmax = item_.threshold.Qmax * to_mm};
}

bool AL_class::is_internal() const {
  return item_.mode == kIntern || item_.mode == kInternWithRule || draws_on_reservoir();
}

double AL_class::GetAbstraction(double flow, double taken, const Date& date) {
  switch (item_.mode) {
    case kIntern:
    case kExtern:
      return ThresholdAmount(threshold_, flow, taken);
    case kFromFile:
      // What is left in the river limits the amount, however much the file asks for; the rule
      // modes below do the same.
      return std::min(flow - taken, scale().ToMm(ReadInput(date)));
    case kInternWithRule:
    case kExternWithRule:
      return std::min(flow - taken, scale().ToMm(RuleValueForFlow(scale().ToM3s(flow), date)));
    // This mode takes nothing from the river flow, so it ends at the 0 below.
    case kInternFromReservoir:
      break;
  }
  return 0;
}

double AL_class::ReadInput(const Date& date) {
  if (input_->ended()) {
    owner_.diag().Fatal(ErrorCode::kSeriesEnded, input_->path(),
                        " has no row left for abstraction ", number(), " on ", DateText(date),
                        input_->BrokenRowNote());
  }
  const double discharge = std::max(0.0, input_->value(item_.input_column));
  // The row is used up only by a regular step; other steps read the same row again.
  if (IsRegularStep(date)) input_->Advance();
  return discharge;
}

double AL_class::RuleValueForFlow(double discharge, const Date& date) const {
  const RuleColumn& rule = rule_.ColumnFor(date);
  // Without a linked receiver there is no river whose capacity could limit the rule.
  if (!target_) return rule.Lookup(discharge);
  const FlowScale target_scale = target_->outlet.scale(network_.resolution.interval);
  const double load = target_scale.ToM3s(network_.SubbasinFlows[target_->zone]);
  return std::min(rule.Lookup(discharge), SpareCapacity(rule, load));
}

void AL_class::AppendInputs(std::vector<double>& values) const {
  // This is the flow that `RuleValueForFlow` reads from the network in addition to its arguments;
  // without a receiver nothing is appended.
  if (target_) values.push_back(network_.SubbasinFlows[target_->zone]);
}

Withdrawal AL_class::WithdrawalFor(const Date& date) const {
  const RuleColumn& rule = rule_.ColumnFor(date);
  // The empty result carries no rule, which means that no withdrawal is due in this step.
  if (!IsRegularStep(date) || !rule.AppliesAt(date)) return {};
  if (!target_ || target_->onward_line.empty()) return {.rule = &rule};
  // The river's load without the transfer, from what last left the two delay lines.
  const double interval = network_.resolution.interval;
  const double river = target_->outlet.scale(interval).ToM3s(target_->onward_line.front());
  // The transferred water is in mm over the area of the giving outlet, so it is converted with
  // `outlet_` and not with the target's area. A river of 30 m³/s that includes a transfer of 5 has
  // a load of 25, and under a cap of 40 there is room for 15.
  const double transfer = MmToM3s(target_->inflow_line.front(), outlet_.area, interval);
  return {.rule = &rule, .capacity = SpareCapacity(rule, river - transfer)};
}

void AL_class::Deliver(double discharge, const Date& date) {
  if (is_internal()) {
    // The number is the key, which works because `ConnectTransfers` accepts only one abstraction
    // for each internal number.
    network_.transfers[number()] = discharge;
  } else if (IsRegularStep(date)) {
    output_->AddOutputRow(date, {&discharge, 1});
  }
}

void AL_class::FlushOutput() {
  // Internal abstractions have no output file.
  if (output_) output_->FlushOutput();
}

}  // namespace brumo
