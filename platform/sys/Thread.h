#pragma once
// Threads and event objects. Every thread of the system is created here and every wait goes
// through here, which is what lets virtual time run them one at a time (see Clock.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/sys/Clock.h"

namespace platform {

enum class WaitResult { Signaled, Timeout };

class Event {
 public:
  Event(bool manualReset, bool initiallySet);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  // Safe from any thread, the audio callback included (in real time; under virtual time only
  // platform threads and clock listeners signal).
  void Set();
  void Reset();
  // An auto-reset event is reset by the wait that it releases.
  WaitResult Wait(uint32_t timeoutMs);
  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

// Most events one WaitAny takes, as WaitForMultipleObjects.
constexpr int kMaxWaitObjects = 64;

// Index of the first signalled event, or -1 on time-out. A count outside 1..kMaxWaitObjects
// or a null event answers -1 at once.
int WaitAny(Event* const* events, int count, uint32_t timeoutMs);

class Thread {
 public:
  // Nothing when the thread cannot be created (the caller reports it). The name appears in
  // the reports of virtual time.
  static std::unique_ptr<Thread> Create(std::function<void()> body, std::string name);
  // Joins (a join without time-out, so in virtual time the others run meanwhile); from the
  // thread itself it lets the thread run on.
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  WaitResult Join(uint32_t timeoutMs);
  bool IsRunning() const;
  struct State;

 private:
  explicit Thread(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

// Ends the process with the given status the way the original's ExitProcess did: standard
// streams are flushed, then it ends at once, no destructors or atexit handlers run and no
// other thread gets a turn, so nothing is destroyed under a running thread. The programs
// call it with the entry function's result; work that must finish first (joins, closing
// capture files) belongs before it.
[[noreturn]] void ExitProcess(int code);

}  // namespace platform
