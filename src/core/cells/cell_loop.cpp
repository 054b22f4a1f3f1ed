#include "core/cells/cell_loop.h"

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

/// The calls of one loop. A thread starts with the same share of them in every loop, where its
/// cells may still be in its cache. Then it helps with the other shares, which may hold more snow
/// or more rain.
class SharedLoop {
 public:
  /// At most one share per call, so that no thread is called to an empty one.
  SharedLoop(std::size_t count, const Body& body, int threads)
      : body_(body), shares_(std::min<std::size_t>(count, threads)) {
    const std::size_t shares = shares_.size();
    for (std::size_t i = 0; i < shares; ++i) {
      shares_[i].next.store(count * i / shares, std::memory_order_relaxed);
      shares_[i].past_last = count * (i + 1) / shares;
    }
  }

  /// Returns when every call has been taken up by some thread. A thread without a share of its
  /// own only helps.
  void Work(std::size_t thread) {
    const Clock::time_point start = Clock::now();
    bool called = false;
    for (std::size_t k = 0; k < shares_.size(); ++k) {
      Share& share = shares_[(thread + k) % shares_.size()];
      while (share.next.load(std::memory_order_relaxed) < share.past_last) {
        if (const std::size_t i = share.next.fetch_add(1, std::memory_order_relaxed);
            i < share.past_last) {
          Call(i);
          called = true;
        }
      }
    }
    if (thread >= shares_.size()) return;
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

  int threads() const { return static_cast<int>(shares_.size()); }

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
  // Nearly all gaps between loops, within steps and between them, are shorter than this; those
  // where grids are written are longer.
  constexpr std::chrono::microseconds kActiveSpin{200};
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

/// A word that threads sleep on until another thread changes it.
using Word = std::atomic<std::uint32_t>;
static_assert(sizeof(Word) == sizeof(std::uint32_t) && Word::is_always_lock_free);

/// Sleeps unless `word` holds another value than `value` by then; may return early.
void SleepOn(Word& word, std::uint32_t value) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr,
          nullptr, 0);
}

void WakeOn(Word& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr,
          nullptr, 0);
}

/// Spins on `done` for up to `spin`, and tells whether it came true.
bool SpinUntil(Clock::duration spin, const auto& done) {
  if (spin <= Clock::duration::zero()) return false;
  constexpr int kPausesPerLookAtTheClock = 64;
  const Clock::time_point give_up = Clock::now() + spin;
  for (int pauses = 1;; ++pauses) {
    if (done()) return true;
    if (pauses % kPausesPerLookAtTheClock == 0 && Clock::now() > give_up) return false;
    Pause();
  }
}

/// Where a thread of the team waits to be called to a loop or dismissed. Its word, on which it
/// sleeps, holds the number of the last loop that thread 0 called it to and three flags. Thread 0
/// writes only the seats of the threads that it calls, once those that it stops calling, and all of
/// them at the end, so the others sleep on.
class Seat {
 public:
  /// For thread 0. Tells whether the seat's thread sleeps, and is to be woken.
  bool Call(std::uint32_t loop) {
    return (word_.exchange(loop << kLoopShift, std::memory_order_acq_rel) & kAsleep) != 0;
  }

  /// For thread 0, at the end of the work. Tells whether the seat's thread sleeps, and is to be
  /// woken.
  bool Dismiss() { return (word_.fetch_or(kDismissed, std::memory_order_acq_rel) & kAsleep) != 0; }

  void Wake() { WakeOn(word_); }

  /// For thread 0: the seat's thread is not needed for a while, and sleeps now if it spins.
  void Rest() { word_.fetch_or(kRest, std::memory_order_relaxed); }

  /// For the seat's thread: the number of the loop that it is called to after loop `handled`, or
  /// none once it is dismissed. The numbers wrap around; a call that comes a multiple of 2^29 loops
  /// after the last that the thread saw is missed, which costs that loop the thread's help.
  std::optional<std::uint32_t> AwaitCall(std::uint32_t handled, Clock::duration spin) {
    SpinUntil(spin, [&] {
      const std::uint32_t word = word_.load(std::memory_order_acquire);
      return LoopOf(word) != handled || (word & (kRest | kDismissed)) != 0;
    });
    for (;;) {
      std::uint32_t word = word_.load(std::memory_order_acquire);
      if ((word & kDismissed) != 0) return std::nullopt;
      if (LoopOf(word) != handled) return LoopOf(word);
      // A call changes the word, so that a sleep that would begin after it does not.
      if ((word & kAsleep) == 0 &&
          !word_.compare_exchange_strong(word, word | kAsleep, std::memory_order_relaxed)) {
        continue;
      }
      SleepOn(word_, word | kAsleep);
    }
  }

 private:
  static constexpr std::uint32_t kAsleep = 1;     // the seat's thread sleeps on the word
  static constexpr std::uint32_t kRest = 2;       // the seat's thread is not to spin
  static constexpr std::uint32_t kDismissed = 4;  // the work is over
  static constexpr int kLoopShift = 3;

  static constexpr std::uint32_t LoopOf(std::uint32_t word) { return word >> kLoopShift; }

  alignas(kCacheLineBytes) Word word_{0};
};

/// The threads that take part in the open loop. Thread 0 opens it before it calls threads, and
/// closes it when every call is taken: then no other thread may join, and thread 0 waits for those
/// that did to leave. A thread that joins with a call from an earlier loop takes part in the open
/// one, which does no harm.
class Entry {
 public:
  /// For thread 0, between loops.
  void Open() { word_.store(0, std::memory_order_release); }

  /// Whether the calling thread may take part in the open loop.
  bool Join() {
    std::uint32_t word = word_.load(std::memory_order_relaxed);
    while ((word & kClosed) == 0) {
      if (word_.compare_exchange_weak(word, word + 1, std::memory_order_acquire)) return true;
    }
    return false;
  }

  void Leave() {
    if (word_.fetch_sub(1, std::memory_order_release) == (kClosed | kAwaited | 1)) WakeOn(word_);
  }

  /// For thread 0. A joined thread's last call is one block's work, which thread 0 waits out awake
  /// for up to 200 µs: asleep, it would hold the loop up by the time that it takes to wake.
  void CloseAndWait() {
    constexpr std::chrono::microseconds kAwakeWait{200};
    std::uint32_t word = word_.fetch_or(kClosed, std::memory_order_acquire) | kClosed;
    if (word == kClosed) return;
    if (SpinUntil(kAwakeWait, [&] {
          word = word_.load(std::memory_order_acquire);
          return word == kClosed;
        })) {
      return;
    }
    for (;;) {
      word = word_.load(std::memory_order_acquire);
      if ((word & ~kAwaited) == kClosed) return;
      // Marked once; a sleep that a leaving thread cuts short finds the mark still set.
      if ((word & kAwaited) == 0 &&
          !word_.compare_exchange_strong(word, word | kAwaited, std::memory_order_acquire)) {
        continue;
      }
      SleepOn(word_, word | kAwaited);
    }
  }

 private:
  // The threads inside in the low bits.
  static constexpr std::uint32_t kClosed = 1U << 30;
  static constexpr std::uint32_t kAwaited = 1U << 31;  // thread 0 sleeps on the word

  Word word_{kClosed};
};

/// The threads of a run. Thread 0 runs the set-up or the steps, and the others wait to help with
/// their loops.
/// Handing a loop to threads that are already running costs about as much as a barrier, where
/// starting them anew for every loop costs several times that. Thread 0 never waits for a thread
/// that has not joined a loop yet: it takes over that thread's share.
class StepTeam {
 public:
  /// Loops over blocks have at most 96 calls and the others, over rows, stands or rays, rarely
  /// keep more threads busy than this; the limit spares a machine of hundreds of cores as many
  /// idle threads.
  static constexpr int kLargestSize = 255;

  explicit StepTeam(int size) : seats_(size), spin_(SpinTime()) { sleepers_.reserve(size); }

  int size() const { return static_cast<int>(seats_.size()); }

  /// For threads 1 and up, until the work is over.
  void Serve(int thread) {
    Seat& seat = seats_[thread];
    std::uint32_t handled = 0;
    for (;;) {
      const std::optional<std::uint32_t> call = seat.AwaitCall(handled, spin_);
      if (!call) return;
      handled = *call;
      if (entry_.Join()) {
        loop_->Work(static_cast<std::size_t>(thread));
        entry_.Leave();
      }
    }
  }

  /// For thread 0: runs one loop on the first `threads` threads of the team, or on fewer if the
  /// loop has fewer calls.
  void Run(SharedLoop& loop, int threads) {
    // Opening publishes this to the threads that join.
    loop_ = &loop;
    entry_.Open();
    Call(loop.threads());
    // Threads beyond the team's present size are not to wait for work. Those that a loop of few
    // calls leaves out may wait for the next.
    for (int thread = threads; thread < awake_; ++thread) seats_[thread].Rest();
    awake_ = threads;
    loop.Work(0);
    entry_.CloseAndWait();
  }

  /// For thread 0, at the end of the work.
  void Dismiss() {
    for (int thread = 1; thread < size(); ++thread) {
      if (seats_[thread].Dismiss()) seats_[thread].Wake();
    }
  }

 private:
  /// Calls threads 1 to `threads` - 1 to the next loop. Those that look for work start at once,
  /// before the sleepers are woken one by one.
  void Call(int threads) {
    ++loops_;
    sleepers_.clear();
    for (int thread = 1; thread < threads; ++thread) {
      if (seats_[thread].Call(loops_)) sleepers_.push_back(thread);
    }
    for (const int thread : sleepers_) seats_[thread].Wake();
  }

  std::vector<Seat> seats_;
  std::vector<int> sleepers_;  // of the last call
  const Clock::duration spin_;
  // Written by thread 0 before it opens a loop, and kept until the loop is closed.
  SharedLoop* loop_ = nullptr;
  std::uint32_t loops_ = 0;
  int awake_ = 0;  // the threads of the last loops, which may look for work
  alignas(kCacheLineBytes) Entry entry_;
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
#pragma omp parallel num_threads(loop.threads())
    loop.Work(static_cast<std::size_t>(omp_get_thread_num()));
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
    // No exception may leave `single`: one would end the program.
#pragma omp single
    try {
      team.emplace(omp_get_num_threads());
    } catch (...) {
      failure = std::current_exception();
    }
    // The end of `single` is a barrier: every thread finds the team made, or not.
    if (const int thread = omp_get_thread_num(); team && thread > 0) {
      team->Serve(thread);
    } else if (team) {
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
