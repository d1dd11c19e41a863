#pragma once
// Inside the layer only: the state behind the clock, the event objects and the threads, and
// the one wait every sleep, wait and join goes through. In virtual time it passes a single
// turn between the registered threads and moves the clock when all of them are blocked.
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/sys/Thread.h"

namespace platform::sys {

// Something a thread can wait for: an event, or the end of a thread (manual reset).
struct Waitable {
  Waitable(bool manual, bool set) : manualReset(manual), signalled(set) {}
  bool manualReset;
  bool signalled;
  // Real time only: the waiters to wake on Set.
  std::vector<std::condition_variable*> realWaiters;
};

enum class WaitKind { Sleep, Wait, Join, Frame };
enum class RunState { Ready, Blocked, Done };

using Lock = std::unique_lock<std::mutex>;

// Sets a waitable and wakes its real-time waiters; the caller holds the lock.
void Signal(Waitable& w);

// Waits for the first of `count` objects (none: a plain sleep) with a time-out in ms; the
// index of the one taken, or -1 on time-out. The caller holds the lock.
int WaitObjects(Lock& lock, Waitable* const* objects, int count, uint32_t timeoutMs,
                WaitKind kind);

// Virtual time: the calling thread's record, registering it (as "main" if it is the first)
// when it has none. Real time: null.
Thread::State* CurrentThread(Lock& lock);

}  // namespace platform::sys

namespace platform {

struct Event::State : sys::Waitable {
  using Waitable::Waitable;
};

struct Thread::State {
  std::string name;
  uint64_t seq = 0;
  uint64_t generation = 0;
  std::function<void()> body;
  std::thread os;
  std::mutex joinMutex;  // one real join of `os`
  sys::Waitable done{true, false};
  // Virtual time.
  std::condition_variable turn;
  sys::RunState run = sys::RunState::Ready;
  sys::WaitKind kind = sys::WaitKind::Wait;
  std::vector<sys::Waitable*> waitingFor;
  std::optional<uint64_t> deadline;
  std::optional<clockid_t> cpuClock;
};

}  // namespace platform

namespace platform::sys {

struct Core {
  std::mutex mutex;
  std::atomic<bool> virtualTime{false};
  uint32_t stepMs = 0;
  std::atomic<uint64_t> virtualNow{0};
  std::atomic<std::chrono::steady_clock::rep> realStart{0};
  // Bumped by every switch of mode; records of older generations are no longer scheduled.
  uint64_t generation = 1;
  uint64_t nextSeq = 0;
  std::vector<std::shared_ptr<Thread::State>> threads;  // creation order, not ended
  Thread::State* running = nullptr;
  uint64_t turns = 0;  // every yield counts one, for the watchdog
  std::vector<ClockListener*> listeners;
  std::optional<uint64_t> lastFrameStart;
  double watchdogSeconds = 10;
  bool watchdogStarted = false;
};

// The process-wide state, made on first use (VELUNE_STEP_MS read then). Never destroyed, so
// threads still running at exit find it intact.
Core& GetCore();

// Real time: the monotonic clock in ms since the layer started.
uint64_t RealNowMs(const Core& core);

// Called with the lock held whenever virtual time starts: clears the threads, listeners and
// frame, rereads the watchdog limit, starts the watchdog once.
void ResetVirtual(Core& core, uint32_t stepMs);
void ResetReal(Core& core);

// The calling thread of a new platform thread: takes its turn, then runs the body, then
// ends and hands the turn on.
void RunThread(std::shared_ptr<Thread::State> state);

}  // namespace platform::sys
