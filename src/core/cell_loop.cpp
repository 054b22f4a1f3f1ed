#include "core/cell_loop.h"

#include <linux/futex.h>
#include <omp.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>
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
    bool called = false;
    for (std::size_t k = 0; k < shares_.size(); ++k) {
      Share& share = shares_[(thread + k) % shares_.size()];
      while (share.next < share.past_last) {
        if (const std::size_t i = share.next++; i < share.past_last) {
          Call(i);
          called = true;
        }
      }
    }
    shares_[thread].time = Clock::now() - start;
    // A thread that came when all calls were taken did nothing that one thread would have had to.
    shares_[thread].worked = called;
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

/// How long a thread that has no work looks for more before it sleeps. Spinning takes a core from
/// others, and waking a sleeper takes some microseconds, which the loop does not wait for: thread 0
/// takes over the calls of a thread that has not come yet.
Clock::duration SpinTime() {
  // Most gaps between the loops of a step are shorter than this; those between steps are longer.
  constexpr std::chrono::microseconds kActiveSpin{50};
  // The wait policy of OpenMP, which the user may set for all threads of the process.
  const char* policy = std::getenv("OMP_WAIT_POLICY");
  const bool passive = policy && std::string_view(policy).size() == 7 &&
                       std::equal(policy, policy + 7, "passive", [](char a, char b) {
                         return std::tolower(static_cast<unsigned char>(a)) == b;
                       });
  return passive ? Clock::duration::zero() : kActiveSpin;
}

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

/// What a thread sleeps on until another rings it. The rings are counted, so that one that comes
/// between a look at the count and the sleep is not lost. A sleeper wakes only when it is rung.
class Bell {
 public:
  std::uint32_t Rings() const { return rings_.load(std::memory_order_acquire); }

  /// Returns once the bell has been rung since it had rung `seen` times.
  void SleepUnlessRungSince(std::uint32_t seen) {
    while (rings_.load(std::memory_order_acquire) == seen) {
      syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&rings_), FUTEX_WAIT_PRIVATE, seen,
              nullptr, nullptr, 0);
    }
  }

  void Ring() {
    rings_.fetch_add(1, std::memory_order_release);
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&rings_), FUTEX_WAKE_PRIVATE, 1, nullptr,
            nullptr, 0);
  }

 private:
  static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
  std::atomic<std::uint32_t> rings_{0};
};

/// Where a thread of the team waits to be called to a loop. Its word holds the number of the loop
/// that it was last called to, what has become of that call, and whether a thread sleeps on it.
/// Thread 0 writes only the seats of the threads that it calls, so the others sleep on.
class Seat {
 public:
  enum State : std::uint64_t { kPassed = 0, kCalled = 1, kJoined = 2, kLeft = 3 };

  /// For thread 0. The seat's thread has left the loop before, or never joined it.
  void Call(std::uint64_t loop) {
    if (word_.exchange(Word(loop, kCalled), std::memory_order_acq_rel) & kAsleep) {
      call_bell_.Ring();
    }
  }

  /// For thread 0: a thread that looks for work at the seat goes to sleep now.
  void Rest() { word_.fetch_or(kRest, std::memory_order_relaxed); }

  static constexpr std::uint64_t LoopOf(std::uint64_t word) { return word >> kLoopShift; }

  /// For the seat's thread: the word of the next call after loop `handled`.
  std::uint64_t AwaitCall(std::uint64_t handled, Clock::duration spin) {
    constexpr int kPausesPerLookAtTheClock = 64;
    if (spin > Clock::duration::zero()) {
      const Clock::time_point give_up = Clock::now() + spin;
      for (int pauses = 1;; ++pauses) {
        const std::uint64_t word = word_.load(std::memory_order_acquire);
        if (LoopOf(word) != handled) return word;
        if (word & kRest) break;
        if (pauses % kPausesPerLookAtTheClock == 0 && Clock::now() > give_up) break;
        Pause();
      }
    }
    for (;;) {
      // Looked at before the thread says that it sleeps, so that no ring after that is missed.
      const std::uint32_t rings = call_bell_.Rings();
      std::uint64_t word = word_.load(std::memory_order_acquire);
      if (LoopOf(word) != handled) return word;
      if ((word & kAsleep) == 0 &&
          !word_.compare_exchange_strong(word, word | kAsleep, std::memory_order_acquire)) {
        continue;
      }
      call_bell_.SleepUnlessRungSince(rings);
    }
  }

  /// For the seat's thread: whether it may still take part in the loop that `call` is to.
  bool Join(std::uint64_t call) {
    return StateOf(call) == kCalled &&
           word_.compare_exchange_strong(call, Word(LoopOf(call), kJoined),
                                         std::memory_order_acquire);
  }

  /// For the seat's thread, when it has taken its last call of the loop.
  void Leave(std::uint64_t loop) {
    if (word_.exchange(Word(loop, kLeft), std::memory_order_acq_rel) & kAwaited) {
      leave_bell_.Ring();
    }
  }

  /// For thread 0, once every call of the loop is taken: a thread that has not joined yet may not,
  /// and one that has is waited for. Its last call is a block's work, which thread 0 waits out
  /// awake for a while, since a sleep and a wake-up cost about as much.
  void Close(std::uint64_t loop) {
    std::uint64_t word = Word(loop, kCalled);
    if (word_.compare_exchange_strong(word, Word(loop, kPassed), std::memory_order_acquire)) return;
    constexpr int kPausesPerLookAtTheClock = 64;
    constexpr std::chrono::microseconds kAwakeWait{20};
    const Clock::time_point give_up = Clock::now() + kAwakeWait;
    for (int pauses = 1;; ++pauses) {
      if (StateOf(word_.load(std::memory_order_acquire)) == kLeft) return;
      if (pauses % kPausesPerLookAtTheClock == 0 && Clock::now() > give_up) break;
      Pause();
    }
    for (;;) {
      const std::uint32_t rings = leave_bell_.Rings();
      word = Word(loop, kJoined);
      if (!word_.compare_exchange_strong(word, word | kAwaited, std::memory_order_acquire) &&
          StateOf(word) == kLeft) {
        return;
      }
      leave_bell_.SleepUnlessRungSince(rings);
    }
  }

 private:
  static constexpr std::uint64_t kStateMask = 3;
  static constexpr std::uint64_t kAsleep = 4;   // the seat's thread sleeps on its call bell
  static constexpr std::uint64_t kAwaited = 8;  // thread 0 sleeps on the leave bell
  static constexpr std::uint64_t kRest = 16;    // the seat's thread is not needed for a while
  static constexpr int kLoopShift = 5;          // 2^59 loops: no run reaches the end

  static constexpr std::uint64_t Word(std::uint64_t loop, State state) {
    return loop << kLoopShift | state;
  }
  static constexpr std::uint64_t StateOf(std::uint64_t word) { return word & kStateMask; }

  alignas(kCacheLineBytes) std::atomic<std::uint64_t> word_{0};
  Bell call_bell_;   // rung by thread 0 for a call
  Bell leave_bell_;  // rung by the seat's thread when it leaves a loop that thread 0 waits for
};

/// The threads of a run. Thread 0 runs the steps, and the others wait to help with their loops.
/// Handing a loop to threads that are already running costs about as much as a barrier, where
/// starting them anew for every loop costs several times that. Thread 0 never waits for a thread
/// that has not joined a loop yet: it takes over that thread's share.
class StepTeam {
 public:
  static constexpr int kLargestSize = 255;

  explicit StepTeam(int size) : seats_(size), spin_(SpinTime()) {}

  int size() const { return static_cast<int>(seats_.size()); }

  /// For threads 1 and up, until the work is over.
  void Serve(int thread) {
    Seat& seat = seats_[thread];
    std::uint64_t handled = 0;
    for (;;) {
      const std::uint64_t call = seat.AwaitCall(handled, spin_);
      if (dismissed_.load(std::memory_order_relaxed)) return;
      handled = Seat::LoopOf(call);
      if (seat.Join(call)) {
        loop_->Work(thread);
        seat.Leave(handled);
      }
    }
  }

  /// For thread 0: runs one loop on the first `threads` threads of the team.
  void Run(SharedLoop& loop, int threads) {
    loop_ = &loop;
    ++loops_;
    for (int thread = 1; thread < threads; ++thread) seats_[thread].Call(loops_);
    // Threads that the last loops had and this one has not are not to wait for work.
    for (int thread = threads; thread < awake_; ++thread) seats_[thread].Rest();
    awake_ = threads;
    loop.Work(0);
    for (int thread = 1; thread < threads; ++thread) seats_[thread].Close(loops_);
  }

  /// For thread 0, at the end of the work.
  void Dismiss() {
    // Calling the threads publishes this.
    dismissed_.store(true, std::memory_order_relaxed);
    ++loops_;
    for (int thread = 1; thread < size(); ++thread) seats_[thread].Call(loops_);
  }

 private:
  std::vector<Seat> seats_;
  const Clock::duration spin_;
  // Written by thread 0 before it calls threads to a loop, and kept until the loop is over.
  SharedLoop* loop_ = nullptr;
  std::uint64_t loops_ = 0;
  std::atomic<bool> dismissed_ = false;
  int awake_ = 0;  // the threads of the last loops, which may look for work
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
