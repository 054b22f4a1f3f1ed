/*
 * Turns the runoff of the subbasins into discharge at their outlets, step by step. The constructor
 * reads the settings, builds an outlet for each routing description and opens the output, and
 * `InitializeRouting` then fills the channels by routing the starting flows repeatedly. In a time
 * step, external inflows and gauge values are taken first, then the outlets are routed in order,
 * and the result is converted, checked and recorded. The outlets work on one shared `network_`,
 * which exists only while the routing is on, so the methods test for that before they use it.
 */
#include "routing/routing_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/base/build_info.h"
#include "core/base/ctrl_c.h"
#include "core/base/memory_limit.h"
#include "core/files/input_file.h"
#include "routing/filling.h"
#include "routing/transfers.h"

namespace brumo {
namespace {

constexpr int kFlowControlGaugesReplaceFlows = 2;

std::string_view DischargeTitle(DischargeUnit unit) {
  switch (unit) {
    case DischargeUnit::kMillimetresPerStep:
      return "routed discharge [mm per subbasin] ";
    case DischargeUnit::kCubicMetresPerSecond:
      return "routed discharge [ m3 per sec ] ";
  }
  return "routed discharge (unknown measure)";
}

/// One dot for each pass, as a single entry. The entry shows only its first bytes and counts the
/// rest, so a filling of billions of passes needs no string of that length.
void WriteDots(DiagStream& diag, std::int64_t count) {
  constexpr std::int64_t kPiece = std::int64_t{1} << 20;
  // The string is never longer than one piece, and the loop reuses it. A count of 2,500,000 gives
  // two entries of 1,048,576 dots and one of 402,848.
  const std::string dots(std::min(count, kPiece), '.');
  for (std::int64_t left = count; left > 0; left -= kPiece) {
    diag.BeginDebug(std::string_view(dots).substr(0, std::min(left, kPiece)));
  }
  diag.Debug("");
}

}  // namespace

abflussmodellklasse::abflussmodellklasse(RunContext& context, const ZoneTable* subbasins)
    : teilmodellklasse(context, "routing_model") {
  // A model that is off stays without network, outlets and discharge file, so code that
  // dereferences them has to check `IsOn` or `network_` first.
  if (!IsOn()) return;
  WriteBuildLine(diag(), "abfluss");
  if (GetFlowControl() < 0) {
    diag().Fatal(ErrorCode::kControlFile, "the flow control of [routing_model] is ",
                 GetFlowControl(), "; expected 0, 1 or 2");
  }
  // This call does not return, which is what allows the dereference of `subbasins` below.
  if (!subbasins) FailWithoutRunoff();

  const RoutingSettings routing = ReadRoutingSettings(section(), *subbasins, time_interval());
  // The lake settings and the network have to be in place before `BuildOutlets`, which hands both
  // to each outlet.
  lakes_ = ReadLakeSettings(*this);
  network_.emplace(*subbasins, routing.resolution, routing.inflow_count);
  BuildOutlets(routing);
  CreateDischargeFile(routing.statistics);
  gauges_ = Gauges::Open(diag(), routing.gauges, settings().start);
}

// Works in separate loops over the descriptions, so that one stage is complete for all outlets
// before the next begins. The references that `emplace_back` returns stay valid while more outlets
// are added, because a deque does not move its elements when it grows at the end.
void abflussmodellklasse::BuildOutlets(const RoutingSettings& settings) {
  const DescriptionLimits limits = {network_->subbasins, settings.inflow_count, time_interval()};
  for (const DescriptionText& text : settings.descriptions) {
    diag().Debug("reading routing description ", outlets_.size() + 1);
    EnterIntoTopology(outlets_.emplace_back(context(), ParseDescription(diag(), text, limits),
                                            *network_, lakes_));
  }
  // Waits until the last description is parsed, because the memory check needs the sum over all
  // channels.
  AllocateChannels();
  for (routingclass& outlet : outlets_) {
    outlet.works().InitReservoirs();
    outlet.works().ReadAbstractionRules();
  }
  for (routingclass& outlet : outlets_) {
    outlet.CheckAreas();
    outlet.WriteWqTables();
  }
}

void abflussmodellklasse::EnterIntoTopology(routingclass& outlet) {
  RoutingTopology& topology = network_->topology;
  // The new outlet is already in `outlets_` here, so its number counts from 1: the third
  // description enters 3.
  topology.description[outlet.zone()] = static_cast<int>(outlets_.size());
  for (const Tributary& tributary : outlet.tributaries()) {
    for (const int code : tributary.codes()) {
      // `order` collects the tributary subbasins description by description. An outlet that is
      // nobody's tributary does not get into it.
      topology.order.push_back(network_->subbasins.ZoneOfCode(code));
      topology.downstream[topology.order.back()] = outlet.zone();
    }
  }
}

void abflussmodellklasse::CreateDischargeFile(const StatisticsOutput& output) {
  // Zones count from 1, so the vector has one element more than there are subbasins and index 0
  // stays unused.
  discharge_.resize(network_->subbasins.count() + 1);
  discharge_file_.emplace(diag(), network_->subbasins, StatisticsSettingsFor(output),
                          network_->shares.share);
  // The unit must be known before the header is written, as the title depends on it.
  SetDischargeUnit(ReadDischargeUnit(*this));
  discharge_file_->WriteHeader(DischargeTitle(unit_), name(), context().statistics);
}

void abflussmodellklasse::InitLakeGrids() const {
  if (lakes_.on) brumo::InitLakeGrids(*this);
}

void abflussmodellklasse::SetRunoffInputs(const ZoneValues* runoff) {
  if (IsOn() && !runoff) FailWithoutRunoff();
  // Only the pointer is kept, and each `StartStep` reads through it, so the values must outlive
  // the routing.
  runoff_ = runoff;
}

void abflussmodellklasse::FailWithoutRunoff() const {
  diag().Fatal(ErrorCode::kNoRunoff,
               "No valid discharges for discharge routing!\nYou have to run the model including at "
               "least precipitation interpolation and soil model\nif discharges are wished.");
}

// Adds up what all channels will need and ends the run with an explanation if that does not fit;
// the storage is allocated only afterwards. The sums are doubles, so even absurd channel
// dimensions give a large number and no integer overflow.
void abflussmodellklasse::AllocateChannels() {
  double bytes = 0;
  double largest_state = 0;  // of a description, which the filling copies twice
  const Channel* largest = nullptr;
  for (const routingclass& outlet : outlets_) {
    bytes += outlet.StorageBytes();
    double state = 0;
    for (const Channel* channel : outlet.channels()) {
      state += channel->StorageBytes();
      if (!largest || channel->storage_elements() > largest->storage_elements()) largest = channel;
    }
    largest_state = std::max(largest_state, state);
  }
  if (!largest) return;
  constexpr double kBytesPerMb = 1e6;
  // The filling's two copies are counted for the largest description only. With 400 MB for all
  // outlets and 150 MB in the largest state, 700 MB are needed.
  const double needed = (bytes + 2 * largest_state) / kBytesPerMb;
  const double left = static_cast<double>(MemoryThatCanStillBeHeld()) / kBytesPerMb;
  // There are two separate limits: the memory for everything together, and the number of elements
  // in one channel, which can be exceeded even if memory is left.
  if (needed > left || largest->storage_elements() > Channel::kMostStorageElements) {
    diag().Fatal(ErrorCode::kOutOfMemory, "memory allocation error in ", name(),
                 ": the channels need ", Printf("%.0f", needed), " MB for their storage elements, ",
                 "and ", Printf("%.0f", left), " MB can still be held; the largest, ",
                 largest->name(), ", has ", Printf("%.0f", largest->storage_elements()),
                 " storage elements, of at most ", Printf("%.0f", Channel::kMostStorageElements),
                 " in one channel: check its length, slope and AE, and the lowest specific "
                 "discharge");
  }
  for (routingclass& outlet : outlets_) {
    for (Channel* channel : outlet.channels()) channel->Allocate();
  }
}

void abflussmodellklasse::InitializeRouting(const std::function<bool()>& answer_ctrl_c) {
  if (!IsOn()) return;
  // The order matters from here on. The delay lines start from the subbasin flows, or from the
  // gauged flows where there are any, so both are set first; the transfers keep views of the delay
  // lines, so they are connected after these have their final size.
  network_->StartStep(*runoff_);
  TakeGaugedFlows();
  for (routingclass& outlet : outlets_) outlet.InitDelayLines();
  ConnectTransfers(diag(), outlets_);
  // With `readgrids` set, the filling is skipped and the channels stay as they were initialised.
  if (lakes_.readgrids) return;

  const std::int64_t passes = CountPasses();
  diag().Debug("routing the initialization discharges (", passes, " times)");
  WriteDots(diag(), FillNetwork(passes, answer_ctrl_c));
}

std::int64_t abflussmodellklasse::FillNetwork(std::int64_t passes,
                                              const std::function<bool()>& answer_ctrl_c) {
  NetworkFilling filling(outlets_);
  FillingProgress progress(diag(), name(), passes);
  std::optional<NoteCtrlC> ctrl_c;
  if (answer_ctrl_c) ctrl_c.emplace();
  for (std::int64_t pass = 1; pass <= passes; ++pass) {
    // Each pass starts again from the same runoff, so only what the channels hold differs from one
    // pass to the next.
    network_->StartStep(*runoff_);
    if (!filling.Pass()) return passes;  // nor would the passes that are left change anything
    // The callback is asked after a complete pass. If it declines to go on, the number of this
    // pass is returned, and as many dots are written.
    if (GetCtrlCState() == CtrlCState::kPressed && !answer_ctrl_c()) return pass;
    progress.Passed(pass, filling.FillingChannel());
  }
  return passes;
}

/// Enough for low water to get through all descriptions, even if they lie in one line.
std::int64_t abflussmodellklasse::CountPasses() const {
  double hours = 0;
  for (const routingclass& outlet : outlets_) {
    double slowest = 0;
    for (const Channel* channel : outlet.channels()) {
      // The first row of the table supplies the travel time for low water. Within one description
      // the channels run side by side, so only the slowest counts, while the descriptions are
      // added up.
      slowest = std::max(slowest, std::trunc(channel->table().rows().front().travel_time));
    }
    hours += slowest;
  }
  // A channel holds at least a storage element for each sub-interval of its travel time, so the
  // count is far below the int64 range once the channels are known to fit.
  return static_cast<std::int64_t>(
      std::max(1.0, std::ceil(hours / time_interval() * kMinutesPerHour)));
}

void abflussmodellklasse::RunTimeStep(const Date& date) {
  if (!IsOn()) return;
  teilmodellklasse::RunTimeStep(date);
  for (routingclass& outlet : outlets_) outlet.ReadExternalInflows(date);
  // Must come before `Route`, since the tributaries prefer a gauged flow to the computed one when
  // they gather their inflow.
  TakeGaugedFlows();
  Route(date);
  RecordDischarge(date);
}

void abflussmodellklasse::TakeGaugedFlows() {
  if (!gauges_ || GetFlowControl() != kFlowControlGaugesReplaceFlows) return;
  for (const int zone : network_->topology.order) {
    std::optional<double>& flow = network_->gauged_flows[zone];
    // Assigned even if the gauge has no value now, so that the flow of an earlier step does not
    // linger.
    flow = gauges_->Current(zone);
    // Gauges are in the unit of the output, the network is in mm per step. If 1 mm is 2 m³/s at
    // this outlet, a gauged 6 m³/s becomes 3 mm.
    if (flow) *flow /= OutputUnitsPerMm(zone);
  }
}

void abflussmodellklasse::Route(const Date& date) {
  network_->StartStep(*runoff_);
  // The outlets must run from upstream to downstream, because a tributary reads the sub-interval
  // flows of its source subbasins.
  for (routingclass& outlet : outlets_) outlet.RouteTimeStep(date);
}

void abflussmodellklasse::RecordDischarge(const Date& date) {
  for (int zone = 1; zone <= network_->subbasins.count(); ++zone) {
    discharge_[zone] = network_->SubbasinFlows[zone] * OutputUnitsPerMm(zone);
    // Checked before the value reaches the gauges or the file, so a discharge that is not finite
    // is not recorded.
    RequireFiniteDischarge(diag(), discharge_[zone], network_->subbasins[zone].code, date);
  }
  if (gauges_) gauges_->EndStep(date, discharge_);
  discharge_file_->EndStepRouting(date, discharge_);
}

double abflussmodellklasse::OutputUnitsPerMm(int zone) const {
  // The conversion is linear, so the value of 1 mm serves as a factor, to multiply by here and to
  // divide by in `TakeGaugedFlows`.
  return unit_ == DischargeUnit::kCubicMetresPerSecond ? network_->ScaleAt(zone).ToM3s(1) : 1;
}

void abflussmodellklasse::ReadStorageContents(const StorageSettings& storage) {
  // Kept even if nothing is read below, because `WriteStorageContents` needs the name at the end
  // of the run.
  storage_file_name_ = storage.file_name;
  if (!storage.file_name || !storage.ReadsOtherSections()) return;
  const std::string path = settings().InputPath(*storage.file_name);
  const std::optional<std::string> text = ReadTextFile(path);
  if (!text) diag().Fatal(ErrorCode::kStorageFileOpen, "error opening storage content file ", path);
  std::optional<StorageSection> state = StorageSection::Find(diag(), *text, path, name());
  if (!state) {
    diag().Fatal(ErrorCode::kStorageContent, "error looking for the section ", name(), " in ",
                 path);
  }
  // All outlets read from the same `state`, one after the other, so their order must be the one in
  // which `WriteStorageContents` wrote them.
  for (routingclass& outlet : outlets_) outlet.ReadStorageContents(*state, path);
}

void abflussmodellklasse::WriteStorageContents() {
  std::string text = Concat("[", name(), "]\n");
  for (routingclass& outlet : outlets_) outlet.WriteStorageContents(text);
  context().storage_content.AddSection(storage_file_name_, text + "\n");
}

void abflussmodellklasse::StorageMismatch(std::string_view label, double current,
                                          double stored) const {
  diag().Fatal(ErrorCode::kRoutingStateMismatch, StorageMismatchText(label, current, stored));
}

void abflussmodellklasse::FlushStatistics() {
  if (!IsOn()) return;
  discharge_file_->Flush();
  for (routingclass& outlet : outlets_) outlet.FlushOutputs();
}

void abflussmodellklasse::Release() {
  if (IsOn()) {
    // A run that ends during the set-up has no state worth keeping, so the storage contents are
    // written only after initialisation.
    if (initialised()) WriteStorageContents();
    // The table is computed from the discharge file, so it has to be written before the buffers of
    // that file are freed.
    if (initialised() && gauges_) gauges_->WriteEfficiencyTable(*discharge_file_);
    discharge_file_->FreeBuffers();
    for (routingclass& outlet : outlets_) outlet.Release();
  }
  teilmodellklasse::Release();
}

const RoutingTopology* abflussmodellklasse::GetRoutingTopology() const {
  // Points into `network_`, so the caller must not keep it longer than this model lives.
  return network_ ? &network_->topology : nullptr;
}

const ZoneShareTable* abflussmodellklasse::GetAreaShares() const {
  return network_ ? &network_->shares : nullptr;
}

const ZoneValues* abflussmodellklasse::GetReservoirStorages() const {
  return network_ ? &network_->reservoir_storages : nullptr;
}

}  // namespace brumo
