/*
 * Runs one outlet's abstractions and reservoirs for a step and rewrites the network's flows there.
 * Without reservoirs the abstractions take from the river flow; with them they take from the last
 * reservoir, and the flow then passes through the reservoirs in turn. Amounts are summed in taken_
 * as mm per step, while the reservoirs work in m³/s and m³, with scale_ converting between them.
 * SetArea therefore has to come before Operate.
 */
#include "routing/water_works/water_works.h"

#include <algorithm>

namespace brumo {

WaterWorks::WaterWorks(const modelobject& owner, const RoutingDescription& description,
                       RiverNetwork& network, const RoutingLakeSettings& lakes)
    : diag_(owner.diag()),
      network_(network),
      code_(description.code),
      zone_(network.subbasins.ZoneOfCode(code_)),
      withdrawals_(description.abstractions.size()),
      withdrawn_(withdrawals_.size()) {
  for (const AbstractionItem& item : description.abstractions) {
    abstractions_.emplace_back(owner, item, network);
  }
  for (const ReservoirItem& item : description.reservoirs) {
    if (lakes.on &&
        std::ranges::count(description.reservoirs, item.code, &ReservoirItem::code) > 1) {
      diag_.Fatal(ErrorCode::kLakeCells, "lake ", item.code, " is named twice in TG ", code_);
    }
    reservoirs_.emplace_back(owner, item, code_, network, lakes);
  }
}

void WaterWorks::InitReservoirs() {
  for (SP_class& reservoir : reservoirs_) reservoir.ReadRuleTable();
}

void WaterWorks::ReadAbstractionRules() {
  for (AL_class& abstraction : abstractions_) abstraction.ReadRuleTable();
}

void WaterWorks::SetArea(const OutletArea& outlet, double stated_area) {
  scale_ = outlet.scale(network_.resolution.interval);
  for (AL_class& abstraction : abstractions_) abstraction.SetArea(outlet, stated_area);
}

void WaterWorks::Operate(const Date& date) {
  if (reservoirs_.empty()) {
    AbstractFromRiver(date);
    return;
  }
  // The abstractions go by the volume that the last step left, but a lake may have lost some since.
  const double offered = StoredDepth();
  for (SP_class& reservoir : reservoirs_) reservoir.BeginStep(date);
  Abstract(offered, StoredDepth(), date);
  PassThroughReservoirs(date);
  if (IsRegularStep(date)) network_.reservoir_storages[zone_] = StoredDepth();
}

/// All that the last reservoir holds, as a flow in mm per step.
double WaterWorks::StoredDepth() const {
  // The volume is spread over the step first: 36,000 m³ in a step of 3,600 s are 10 m³/s, which
  // ToMm turns into a depth. There must be a reservoir, as back() of an empty vector is undefined.
  return scale_.ToMm(reservoirs_.back().volume() / scale_.seconds());
}

void WaterWorks::Abstract(double offered, double available, const Date& date) {
  // Reset on every step and summed in the order of the description, so each abstraction is told
  // what those before it took. Those that draw on a reservoir are skipped here and do not count in
  // taken_.
  taken_ = 0;
  for (AL_class& abstraction : abstractions_) {
    if (abstraction.draws_on_reservoir()) continue;
    const double amount = TakeFrom(available, abstraction.GetAbstraction(offered, taken_, date));
    taken_ += amount;
    abstraction.Deliver(scale_.ToM3s(amount), date);
  }
}

void WaterWorks::AbstractFromRiver(const Date& date) {
  double& flow = network_.SubbasinFlows[zone_];
  Abstract(flow, flow, date);
  if (taken_ == 0) return;
  flow = std::max(flow - taken_, 0.0);
  for (double& sub_interval : network_.SubintervalFlows[zone_]) sub_interval -= taken_;
}

void WaterWorks::PassThroughReservoirs(const Date& date) {
  for (std::size_t i = 0; i < abstractions_.size(); ++i) {
    if (abstractions_[i].draws_on_reservoir()) {
      withdrawals_[i] = abstractions_[i].WithdrawalFor(date);
    }
    withdrawn_[i] = 0;
  }
  double& flow = network_.SubbasinFlows[zone_];
  for (SP_class& reservoir : reservoirs_) {
    const bool is_last = &reservoir == &reservoirs_.back();
    // taken_ was measured against the last reservoir, so it alone is charged; the rate times the
    // seconds gives m³.
    const double abstracted = is_last ? scale_.ToM3s(taken_) * scale_.seconds() : 0;
    // The outflow of one reservoir becomes the inflow of the next.
    flow = scale_.ToMm(reservoir.ComputeStep(scale_.ToM3s(flow), abstracted, withdrawals_, date));
    RequireFiniteDischarge(diag_, reservoir.volume(), code_, date);
    for (std::size_t i = 0; i < withdrawn_.size(); ++i) withdrawn_[i] += withdrawals_[i].volume;
  }
  // The outflow is one value for the whole step, so every sub-interval gets it.
  std::ranges::fill(network_.SubintervalFlows[zone_], flow);
  for (std::size_t i = 0; i < abstractions_.size(); ++i) {
    if (abstractions_[i].draws_on_reservoir()) {
      abstractions_[i].Deliver(withdrawn_[i] / scale_.seconds(), date);
    }
  }
}

void WaterWorks::FlushOutputs() {
  for (AL_class& abstraction : abstractions_) abstraction.FlushOutput();
  for (SP_class& reservoir : reservoirs_) reservoir.FlushOutput();
}

}  // namespace brumo
