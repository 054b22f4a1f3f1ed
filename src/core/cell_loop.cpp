#include "core/cell_loop.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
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
    shares_[thread].worked = true;
  }

  /// Judged by the quickest of the threads that took part, since the others may have lost their
  /// core on the way.
  Clock::duration TimeOnOneThread() const {
    Clock::duration quickest = Clock::duration::max();
    int threads = 0;
    for (const Share& share : shares_) {
      if (!share.worked) continue;
      quickest = std::min(quickest, share.time);
      ++threads;
    }
    return quickest * threads;
  }

  void ThrowFirstFailure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  struct alignas(kCacheLineBytes) Share {
    std::atomic<std::size_t> next;
    std::size_t past_last = 0;
    Clock::duration time{};  // that its own thread worked
    bool worked = false;     // whether its own thread took part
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

/// The threads of a run. Thread 0 runs the steps, and the others wait to help with their loops.
/// Handing a loop to threads that are already running costs about as much as a barrier, where
/// starting them anew for every loop costs several times that. Thread 0 never waits for a thread
/// that has not joined a loop yet: it takes over that thread's share.
class StepTeam {
 public:
  static constexpr int kLargestSize = 255;

  explicit StepTeam(int size) : size_(size) {}

  int size() const { return size_; }

  /// For threads 1 and up, until the work is over.
  void Serve(int thread) {
    std::uint32_t seen = 0;
    for (;;) {
      seen = AwaitNews(seen);
      const int threads = static_cast<int>(seen & kThreadsMask);
      if (threads == 0) return;
      if (thread < threads && Join(seen)) {
        loop_->Work(thread);
        entry_.fetch_sub(1, std::memory_order_release);
      }
    }
  }

  /// For thread 0: runs one loop on the first `threads` threads of the team.
  void Run(SharedLoop& loop, int threads) {
    loop_ = &loop;
    count_ += kThreadsMask + 1;
    const std::uint32_t news = count_ | static_cast<std::uint32_t>(threads);
    entry_.store(std::uint64_t{news} << kLoopShift, std::memory_order_relaxed);
    Announce(news);
    loop.Work(0);
    // Once every call is taken, no other thread may join; those that did finish their calls.
    entry_.fetch_or(kClosed, std::memory_order_relaxed);
    while ((entry_.load(std::memory_order_acquire) & kJoinedMask) != 0) Pause();
  }

  /// For thread 0, at the end of the work.
  void Dismiss() {
    count_ += kThreadsMask + 1;
    Announce(count_);
  }

 private:
  /// Waiting threads look for work this long before they go to sleep: longer than most gaps
  /// between the loops of a step. A sleeping thread is woken for the next loop, which does not
  /// wait for it.
  static constexpr std::chrono::microseconds kSpinTime{200};
  /// The news holds a count of announcements above the number of threads that are to work.
  static constexpr std::uint32_t kThreadsMask = 0xff;
  /// The entry holds the news of its loop, whether it is closed, and the threads inside.
  static constexpr int kLoopShift = 32;
  static constexpr std::uint64_t kClosed = std::uint64_t{1} << 31;
  static constexpr std::uint64_t kJoinedMask = kClosed - 1;

  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  void Announce(std::uint32_t news) {
    news_.store(news, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) news_.notify_all();
  }

  /// Whether the thread may still take part in the loop of `news`.
  bool Join(std::uint32_t news) {
    std::uint64_t entry = entry_.load(std::memory_order_relaxed);
    while (entry >> kLoopShift == news && (entry & kClosed) == 0) {
      if (entry_.compare_exchange_weak(entry, entry + 1, std::memory_order_acquire)) return true;
    }
    return false;
  }

  std::uint32_t AwaitNews(std::uint32_t seen) {
    constexpr int kPausesPerLookAtTheClock = 64;
    const Clock::time_point give_up = Clock::now() + kSpinTime;
    for (int pauses = 1;; ++pauses) {
      if (const std::uint32_t news = news_.load(std::memory_order_acquire); news != seen) {
        return news;
      }
      if (pauses % kPausesPerLookAtTheClock == 0 && Clock::now() > give_up) break;
      Pause();
    }
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    news_.wait(seen, std::memory_order_seq_cst);
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
    return news_.load(std::memory_order_acquire);
  }

  const int size_;
  std::uint32_t count_ = 0;  // of thread 0 alone
  // Written by thread 0 before it announces a loop, and kept until the loop is over.
  SharedLoop* loop_ = nullptr;
  alignas(kCacheLineBytes) std::atomic<std::uint32_t> news_{0};
  alignas(kCacheLineBytes) std::atomic<std::uint64_t> entry_{0};
  alignas(kCacheLineBytes) std::atomic<int> sleepers_{0};
};

/// The team that this thread takes part in, if any.
thread_local StepTeam* current_team = nullptr;
/// Whether this thread is inside a loop body, where a loop of its own runs on this thread alone.
thread_local bool in_loop = false;

class LoopBody {
 public:
  LoopBody() : was_in_loop_(std::exchange(in_loop, true)) {}
  LoopBody(const LoopBody&) = delete;
  LoopBody& operator=(const LoopBody&) = delete;
  ~LoopBody() { in_loop = was_in_loop_; }

 private:
  bool was_in_loop_;
};

void RunOnThreads(int threads, std::size_t count, const Body& body, TeamSize& team) {
  const Body in_loop_body = [&](std::size_t i) {
    const LoopBody inside;
    body(i);
  };
  SharedLoop loop(count, in_loop_body, threads);
  const Clock::time_point start = Clock::now();
  if (current_team) {
    current_team->Run(loop, threads);
  } else {
#pragma omp parallel num_threads(threads)
    loop.Work(omp_get_thread_num());
  }
  const Clock::time_point end = Clock::now();
  team.Note(loop.TimeOnOneThread() - (end - start), end);
  loop.ThrowFirstFailure();
}

int MostThreads(const Domain& domain) {
  if (domain.cell_count() < kLeastCellsForThreads || in_loop) return 1;
  return current_team ? current_team->size() : omp_get_max_threads();
}

}  // namespace

void ParallelFor(const Domain& domain, std::size_t count, const Body& body) {
  const int most = MostThreads(domain);
  const int threads = most > 1 && count > 1 ? domain.team().Choose(most, Clock::now()) : 1;
  if (threads > 1) return RunOnThreads(threads, count, body, domain.team());
  for (std::size_t i = 0; i < count; ++i) body(i);
}

void RunWithTeam(const Domain& domain, const std::function<void()>& work) {
  const int most = std::min(MostThreads(domain), StepTeam::kLargestSize);
  if (most == 1 || current_team) return work();
  std::exception_ptr failure;
  std::optional<StepTeam> team;
#pragma omp parallel num_threads(most)
  {
#pragma omp single
    team.emplace(omp_get_num_threads());
    // The end of `single` is a barrier: every thread finds the team made.
    if (const int thread = omp_get_thread_num(); thread > 0) {
      team->Serve(thread);
    } else {
      current_team = &*team;
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
      current_team = nullptr;
      team->Dismiss();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace brumo
