/*
 * Gathers at one outlet the subbasin's own runoff, the flow of its tributaries and the inflows
 * from outside, then lets the water works operate. `CheckAreas` has to run before routing, as it
 * sets the shares that weight runoff and tributaries. The result replaces the runoff in the shared
 * network, where descriptions downstream find it, so routing has to go from upstream to
 * downstream. Other methods copy inputs, state and outputs for the repeated passes before the
 * first step, or read and write the stored contents through one common walk over the channels.
 */
#include "routing/outlet.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "routing/state_block.h"

namespace brumo {

routingclass::routingclass(RunContext& context, const RoutingDescription& description,
                           RiverNetwork& network, const RoutingLakeSettings& lakes)
    : modelobject(context, "routingmodel"),
      network_(network),
      code_(description.code),
      zone_(network.subbasins.ZoneOfCode(code_)),
      area_{description.area, description.factor},
      works_(*this, description, network, lakes),
      channel_series_(network.resolution.sub_intervals) {
  for (const TributaryItem& item : description.tributaries) {
    tributaries_.emplace_back(diag(), item, code_, network);
  }
  for (const InflowItem& item : description.inflows) {
    const int position = static_cast<int>(inflows_.size()) + 1;
    inflows_.emplace_back(diag(), item, position, code_, settings().start, network);
  }
  // The pointers are taken only now that both vectors are full, as a growing vector may move its
  // elements. Neither may grow after this.
  for (Tributary& tributary : tributaries_) channels_.push_back(&tributary.channel());
  for (Inflow& inflow : inflows_) channels_.push_back(&inflow.channel());
}

// Call it once: it replaces the subbasin's own share by that of the whole catchment, and a second
// call would add the tributaries again. With an own share of 0.1, tributaries of 0.3 together and
// a factor of 1, the catchment is 0.4, the own weight 0.25, and the tributaries' weights add up to
// 0.75.
void routingclass::CheckAreas() {
  ZoneShareTable& shares = network_.shares;
  double catchment = shares.share[zone_];
  for (const Tributary& tributary : tributaries_) catchment += tributary.CatchmentShare();
  own_share_ = shares.share[zone_] / catchment * area_.factor;
  for (Tributary& tributary : tributaries_) {
    tributary.SetAreaShare(tributary.CatchmentShare() / catchment * area_.factor);
  }
  // This has to follow the weights, which still need the subbasin's own share.
  shares.share[zone_] = catchment;
  shares.factor[zone_] = area_.factor;

  constexpr double kTolerance = 0.001;  // km²
  const double stated = area_.area;
  const double measured = shares.total_area * catchment;
  if (std::abs(stated - measured) > kTolerance || stated <= 0) {
    diag().Info("Basin ", code_, ": area in contr.file: ", stated, " <-> zone-grid ", measured,
                " (adjusted to the latter)");
    area_.area = measured;
  }
  works_.SetArea(area_, stated);
}

void routingclass::WriteWqTables() const {
  for (const Tributary& tributary : tributaries_) tributary.WriteWqTable(diag());
  for (const Inflow& inflow : inflows_) inflow.WriteWqTable();
}

double routingclass::StorageBytes() const {
  double bytes = 0;
  for (const Tributary& tributary : tributaries_) bytes += tributary.StorageBytes();
  for (const Inflow& inflow : inflows_) bytes += inflow.channel().StorageBytes();
  return bytes;
}

void routingclass::InitDelayLines() {
  for (Tributary& tributary : tributaries_) tributary.InitDelayLines();
  for (Inflow& inflow : inflows_) inflow.InitDelayLines();
}

void routingclass::ReadExternalInflows(const Date& date) {
  for (Inflow& inflow : inflows_) inflow.ReadExternalInflow(date);
}

// The works operate once the routed flow is in the network and has been checked. The subbasin's
// own runoff must be in the network again before each call, since the routed flow takes its place.
void routingclass::RouteTimeStep(const Date& date) {
  RouteChannels();
  RequireFiniteDischarge(diag(), network_.SubbasinFlows[zone_], code_, date);
  works_.Operate(date);
}

bool routingclass::PassDependsOnFlowsAndState() const {
  return std::ranges::none_of(works_.reservoirs(), &SP_class::is_lake);
}

void routingclass::AppendPassInputs(std::vector<double>& values) const {
  const std::vector<double>& own = network_.SubintervalFlows[zone_];
  values.insert(values.end(), own.begin(), own.end());
  for (const Tributary& tributary : tributaries_) tributary.AppendInflow(values);
  for (const Inflow& inflow : inflows_) values.push_back(inflow.Flow());
  for (const AL_class& abstraction : works_.abstractions()) abstraction.AppendInputs(values);
}

void routingclass::AppendPassState(std::vector<double>& values) const {
  for (const Channel* channel : channels_) channel->AppendState(values);
  for (const SP_class& reservoir : works_.reservoirs()) values.push_back(reservoir.volume());
}

void routingclass::AppendPassOutputs(std::vector<double>& values) const {
  const std::vector<double>& own = network_.SubintervalFlows[zone_];
  values.insert(values.end(), own.begin(), own.end());
  values.push_back(network_.SubbasinFlows[zone_]);
  for (const AL_class& abstraction : works_.abstractions()) {
    if (abstraction.is_internal()) values.push_back(network_.transfers[abstraction.number()]);
  }
}

// Reads by position, so the values must come from `AppendPassOutputs` of the same description.
// With 4 sub-intervals and 2 internal abstractions there are 4 + 1 + 2 = 7 of them.
void routingclass::RestorePassOutputs(std::span<const double> values) {
  auto value = values.begin();
  for (double& flow : network_.SubintervalFlows[zone_]) flow = *value++;
  network_.SubbasinFlows[zone_] = *value++;
  for (const AL_class& abstraction : works_.abstractions()) {
    if (abstraction.is_internal()) network_.transfers[abstraction.number()] = *value++;
  }
}

void routingclass::RouteChannels() {
  std::vector<double>& outlet = network_.SubintervalFlows[zone_];
  const auto add_channel_series = [&] {
    for (std::size_t m = 0; m < outlet.size(); ++m) outlet[m] += channel_series_[m];
  };
  for (double& flow : outlet) flow *= own_share_;
  for (Tributary& tributary : tributaries_) {
    tributary.Route(channel_series_);
    add_channel_series();
  }
  for (Inflow& inflow : inflows_) {
    // Dividing the area by the factor gives the inflows the same factor that the shares of the
    // other parts already hold.
    inflow.Route(channel_series_, area_.area / area_.factor);
    add_channel_series();
  }
  // Each value is in mm per step, so the mean is taken and not the sum: four sub-intervals of 2 mm
  // give 2 mm, not 8.
  network_.SubbasinFlows[zone_] =
      std::accumulate(outlet.begin(), outlet.end(), 0.0) / network_.resolution.sub_intervals;
}

// Serves both the reader and the writer, so that they meet the records in the same order. A
// tributary with several delay lines has its storages after each of them.
void routingclass::VisitChannelStates(auto& block) {
  int row = 0;
  for (Tributary& tributary : tributaries_) {
    ++row;
    tributary.ForEachDelayLine([&](int zone, std::span<double> line) {
      block.DelayLine(zone, "tributary subbasin", line);
      block.Storages(row, tributary.channel());
    });
  }
  row = 0;
  for (Inflow& inflow : inflows_) {
    // Inflows are numbered after the subbasins: with 20 subbasins, inflow 3 gets 23.
    block.DelayLine(network_.subbasins.count() + inflow.number(), "external inflow",
                    inflow.channel().delay_line());
    // The file's layout has the storages of the n-th channel here, not of the n-th inflow.
    block.Storages(row + 1, *channels_[row]);
    ++row;
  }
}

// The calls follow the order in `WriteStorageContents`, so a change to the layout has to be made
// in both.
void routingclass::ReadStorageContents(StorageSection& section, std::string_view path) {
  StateBlockReader block(diag(), section, path);
  block.Outlet(code_);
  VisitChannelStates(block);
  for (Channel* channel : channels_) channel->MarkRestored();
  block.ReservoirCount(static_cast<int>(works_.reservoirs().size()));
  for (SP_class& reservoir : works_.reservoirs()) reservoir.Restore(block.Volume());
}

void routingclass::WriteStorageContents(std::string& text) {
  std::vector<int> single_codes;
  for (const Tributary& tributary : tributaries_) {
    if (!tributary.summed()) single_codes.push_back(tributary.codes().front());
  }
  StateBlockWriter block(text);
  block.Outlet(code_, single_codes);
  VisitChannelStates(block);
  block.ReservoirCount(static_cast<int>(works_.reservoirs().size()));
  int number = 0;
  for (const SP_class& reservoir : works_.reservoirs()) block.Volume(++number, reservoir.volume());
  block.End();
}

void routingclass::Release() {
  FlushOutputs();
  diag().BeginDebug(ReleaseText());
  modelobject::Release();
  diag().Debug(" ok");
}

// Each tributary must have at least one code. For code 12, a tributary of subbasins 3 and 4,
// inflow 7 and no works, the text is " free memory TG 12, OL 1 (Subb. 3, 4), (only ZL's), -->
// ZLs... 7, Rest...".
std::string routingclass::ReleaseText() {
  std::string text = Concat(" free memory TG ", code_);
  int row = 0;
  for (const Tributary& tributary : tributaries_) {
    text += Concat(", OL ", ++row, " (Subb. ", tributary.codes().front());
    for (const int code : tributary.codes().subspan(1)) text += Concat(", ", code);
    text += ")";
  }
  for (std::size_t i = 0; i < inflows_.size(); ++i) text += ", (only ZL's)";
  if (!inflows_.empty()) text += ", --> ZLs...";
  for (const Inflow& inflow : inflows_) text += Concat(" ", inflow.number(), ",");
  if (!works_.abstractions().empty()) text += ", --> ALs...";
  for (const AL_class& abstraction : works_.abstractions()) {
    text += Concat(" ", abstraction.number(), ",");
  }
  if (!works_.reservoirs().empty()) text += ", --> SPs...";
  for (std::size_t i = 1; i <= works_.reservoirs().size(); ++i) text += Concat(" ", i, " ");
  return text + " Rest...";
}

}  // namespace brumo
