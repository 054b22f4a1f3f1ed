#include "routing/filling.h"

#include <cstring>
#include <utility>

namespace brumo {
namespace {

/// Also tells 0 from -0, which a statistics file writes differently.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

}  // namespace

NetworkFilling::NetworkFilling(std::deque<routingclass>& outlets)
    : outlets_(outlets), memories_(outlets.size()) {}

bool NetworkFilling::Pass() {
  bool routed = false;
  for (std::size_t i = 0; i < outlets_.size(); ++i) routed |= Pass(outlets_[i], memories_[i]);
  return routed;
}

bool NetworkFilling::Pass(routingclass& outlet, Memory& memory) {
  inputs_.clear();
  outlet.AppendPassInputs(inputs_);
  const bool same_inputs = SameBits(inputs_, memory.inputs);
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
  std::swap(memory.inputs, inputs_);
  return true;
}

}  // namespace brumo
