#include "core/cell_loop.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

namespace brumo {
namespace {

using Body = std::function<void(std::size_t)>;
using Clock = TeamSize::Clock;

constexpr std::size_t kCacheLineBytes = 64;

/// The calls of one loop. A thread starts with the same share of them in every loop, so its cells
/// stay in its cache. Then it helps with the other shares, which may hold more snow or more rain.
class SharedLoop {
 public:
  SharedLoop(std::size_t count, const Body& body, int threads) : body_(body), shares_(threads) {
    for (std::size_t i = 0; i < shares_.size(); ++i) {
      shares_[i].next.store(count * i / threads, std::memory_order_relaxed);
      shares_[i].past_last = count * (i + 1) / threads;
    }
  }

  /// Returns when every call has been taken up by some thread.
  void Work(int thread) {
    const Clock::time_point start = Clock::now();
    for (std::size_t k = 0; k < shares_.size(); ++k) {
      Share& share = shares_[(thread + k) % shares_.size()];
      while (share.next < share.past_last) {
        if (const std::size_t i = share.next++; i < share.past_last) Call(i);
      }
    }
    shares_[thread].time = Clock::now() - start;
  }

  /// Judged by the quickest thread, since the others may have lost their core on the way.
  Clock::duration TimeOnOneThread() const {
    return std::ranges::min_element(shares_, {}, &Share::time)->time * std::ssize(shares_);
  }

  void ThrowFirstFailure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  struct alignas(kCacheLineBytes) Share {
    std::atomic<std::size_t> next;
    std::size_t past_last = 0;
    Clock::duration time{};  // that its own thread worked
  };

  void Call(std::size_t i) {
    try {
      body_(i);
    } catch (...) {
#pragma omp critical
      if (!failure_ || i < failed_at_) {
        failed_at_ = i;
        failure_ = std::current_exception();
      }
    }
  }

  const Body& body_;
  std::vector<Share> shares_;
  std::exception_ptr failure_;
  std::size_t failed_at_ = 0;
};

void RunOnThreads(int threads, std::size_t count, const Body& body, TeamSize& team) {
  SharedLoop loop(count, body, threads);
  const Clock::time_point start = Clock::now();
#pragma omp parallel num_threads(threads)
  loop.Work(omp_get_thread_num());
  const Clock::time_point end = Clock::now();
  team.Note(loop.TimeOnOneThread() - (end - start), end);
  loop.ThrowFirstFailure();
}

}  // namespace

void ParallelFor(const Domain& domain, std::size_t count, const Body& body) {
  const int most = domain.cell_count() < kLeastCellsForThreads ? 1 : omp_get_max_threads();
  const int threads = most > 1 && count > 1 ? domain.team().Choose(most, Clock::now()) : 1;
  if (threads > 1) return RunOnThreads(threads, count, body, domain.team());
  for (std::size_t i = 0; i < count; ++i) body(i);
}

}  // namespace brumo
