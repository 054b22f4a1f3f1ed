// How many threads the parallel loops use.
#pragma once

#include <algorithm>
#include <chrono>

namespace brumo {

/// A loop ends when its last thread does. If other programs hold the cores, that thread may have to
/// wait milliseconds for one, in a loop of microseconds. So the team has to pay its way: once such
/// stalls have used up the time that it saved, it is halved. After a pause it is doubled on trial.
class TeamSize {
 public:
  using Clock = std::chrono::steady_clock;
  using Duration = Clock::duration;

  /// The threads for the next loop, out of `most`.
  int Choose(int most, Clock::time_point now) {
    if (halvings_ > 0 && now >= next_trial_) {
      --halvings_;
      credit_ = kTrialCredit;
      next_trial_ = now + kPausePerLoss * kTrialCredit;
    }
    return std::max(most >> halvings_, 1);
  }

  /// Takes note of a loop on several threads. `gain` is negative if one would have been faster.
  void Note(Duration gain, Clock::time_point now) {
    if (gain < Duration::zero() && gain > -kShortestStall) return;
    credit_ = std::min(credit_ + gain, kMostCredit);
    if (credit_ >= Duration::zero()) return;
    ++halvings_;
    next_trial_ = now + std::min(kPausePerLoss * (kTrialCredit - credit_), kLongestPause);
    credit_ = kTrialCredit;
  }

 private:
  /// Shorter losses are the ordinary cost of waking threads.
  static constexpr Duration kShortestStall = std::chrono::microseconds(500);
  /// Enough to outlast the stalls that an idle machine has now and then.
  static constexpr Duration kMostCredit = std::chrono::milliseconds(40);
  static constexpr Duration kTrialCredit = std::chrono::milliseconds(2);
  /// Keeps failed trials to a few percent of the run time.
  static constexpr int kPausePerLoss = 50;
  static constexpr Duration kLongestPause = std::chrono::seconds(2);

  int halvings_ = 0;
  Duration credit_ = kMostCredit;
  Clock::time_point next_trial_;
};

}  // namespace brumo
