// The passes before the first step, which route the runoff of the start through the network again
// and again until its channels and storages carry it.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "routing/outlet.h"

namespace brumo {

/// A description whose last pass left its state as it was, and which gets the same inputs again,
/// would only repeat that pass, bit for bit: it is passed over, and its outputs are given again.
/// This spares most of the work once the water has reached the outlets upstream.
class NetworkFilling {
 public:
  /// Borrows `outlets`.
  explicit NetworkFilling(std::deque<routingclass>& outlets);

  /// Routes every description in order, from the subbasins' own runoff in the network. Returns
  /// false if each one only repeated itself: then so would they in every further pass.
  bool Pass();
  /// The channel that the water is filling now: the slowest of the first description that has not
  /// settled yet, or null once all have.
  const Channel* FillingChannel() const;

 private:
  struct Memory {
    std::vector<double> inputs;   // of its last pass
    std::vector<double> outputs;  // of its last pass, if that was one to repeat
    bool settled = false;         // whether it was
  };

  /// Returns false if it only repeated itself.
  bool Pass(routingclass& outlet, Memory& memory);

  std::deque<routingclass>& outlets_;
  std::vector<Memory> memories_;  // by description
  // Of the description at work, kept to save allocations.
  std::vector<double> inputs_;
  std::vector<double> state_before_;
  std::vector<double> state_after_;
};

/// Lines that tell how far a long filling has got, written as a run writes its progress lines.
class FillingProgress {
 public:
  FillingProgress(DiagStream& diag, std::string_view module, std::int64_t passes);

  /// After `done` passes.
  void Passed(std::int64_t done, const Channel* filling);

 private:
  using Clock = std::chrono::steady_clock;

  DiagStream& diag_;
  std::string module_;
  std::int64_t passes_;
  Clock::time_point start_;
  Clock::time_point next_line_;
};

}  // namespace brumo
