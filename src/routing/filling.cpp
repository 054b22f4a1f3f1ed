/*
 * Repeats the routing of the descriptions before the first step and passes over those that have
 * reached a steady state. A pass collects the inputs of a description, compares them with those of
 * its pass before, and then either routes it or gives its stored outputs again. The descriptions
 * are taken in the order of `outlets_`, so what one puts into the network can be an input to those
 * after it. Separately, the number of finished passes is turned into log lines with a time
 * estimate.
 */
#include "routing/filling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/base/text.h"

namespace brumo {
namespace {

/// Also tells 0 from -0, which a statistics file writes differently.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  // An empty vector may have a null `data()`, which `memcmp` must not get.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

/// Rough, as the passes get cheaper once descriptions settle, and may end before the last.
std::string DurationText(double seconds) {
  constexpr double kMinute = 60;
  constexpr double kHour = 3600;
  // 119 s stays "119 s", 120 s becomes "2 min" and 7200 s becomes "2 h".
  if (seconds < 2 * kMinute) return Concat(std::lround(seconds), " s");
  if (seconds < 2 * kHour) return Concat(std::lround(seconds / kMinute), " min");
  return Concat(std::lround(seconds / kHour), " h");
}

}  // namespace

NetworkFilling::NetworkFilling(std::deque<routingclass>& outlets)
    : outlets_(outlets), memories_(outlets.size()) {}

bool NetworkFilling::Pass() {
  bool routed = false;
  for (std::size_t i = 0; i < outlets_.size(); ++i) routed |= Pass(outlets_[i], memories_[i]);
  return routed;
}

const Channel* NetworkFilling::FillingChannel() const {
  const auto unsettled = std::ranges::find(memories_, false, &Memory::settled);
  if (unsettled == memories_.end()) return nullptr;
  const routingclass& outlet = outlets_[unsettled - memories_.begin()];
  const auto slowest = std::ranges::max_element(outlet.channels(), {}, &Channel::storage_elements);
  return slowest == outlet.channels().end() ? nullptr : *slowest;
}

bool NetworkFilling::Pass(routingclass& outlet, Memory& memory) {
  inputs_.clear();
  // The inputs are taken before routing, which overwrites the subbasin's runoff in the network
  // with the routed flow.
  outlet.AppendPassInputs(inputs_);
  const bool same_inputs = SameBits(inputs_, memory.inputs);
  // This takes three passes at the least: the first stores the inputs, the second finds both
  // inputs and state unchanged, and the third is passed over.
  if (memory.settled && same_inputs) {
    outlet.RestorePassOutputs(memory.outputs);
    return false;
  }
  // While the inputs change, the state most likely does too, and it is not worth comparing.
  const bool may_settle = same_inputs && outlet.PassDependsOnFlowsAndState();
  if (may_settle) {
    state_before_.clear();
    outlet.AppendPassState(state_before_);
  }
  outlet.RouteTimeStep(kInitialisationPass);
  memory.settled = false;
  if (may_settle) {
    state_after_.clear();
    outlet.AppendPassState(state_after_);
    memory.settled = SameBits(state_before_, state_after_);
  }
  if (memory.settled) {
    memory.outputs.clear();
    outlet.AppendPassOutputs(memory.outputs);
  }
  // Keeps these inputs for the next comparison. The old buffer is cleared and used again by the
  // next call.
  std::swap(memory.inputs, inputs_);
  return true;
}

// The first line comes soon enough to show a slip in a channel's values, and the later ones do not
// crowd the log.
constexpr std::chrono::seconds kFirstLine(2);
constexpr std::chrono::seconds kBetweenLines(10);

FillingProgress::FillingProgress(DiagStream& diag, std::string_view module, std::int64_t passes)
    : diag_(diag),
      module_(module),
      passes_(passes),
      start_(Clock::now()),
      next_line_(start_ + kFirstLine) {}

void FillingProgress::Passed(std::int64_t done, const Channel* filling) {
  const Clock::time_point now = Clock::now();
  if (now < next_line_ || done >= passes_) return;
  next_line_ = now + kBetweenLines;
  constexpr std::size_t kNameWidth = 20;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // Takes the mean time per pass so far: 25 of 100 passes in 5 s leave 5 / 25 * 75 = 15 s. `done`
  // must be at least 1.
  const double left = seconds / static_cast<double>(done) * static_cast<double>(passes_ - done);
  const long percent =
      std::lround(100.0 * static_cast<double>(done) / static_cast<double>(passes_));
  diag_.Debug(RightAligned(module_, kNameWidth), " filling the channels: pass ", done, " of ",
              passes_, " (", percent, " %)", filling ? Concat(", ", filling->name()) : "",
              ", about ", DurationText(left), " to go");
}

}  // namespace brumo
