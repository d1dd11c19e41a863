#pragma once
// Threads and event objects. Every thread of the system is created here and every wait goes
// through here, which is what lets virtual time run them one at a time.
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
  void Set();    // safe from any thread, the audio callback included
  void Reset();
  // An auto-reset event is reset by the wait that it releases.
  WaitResult Wait(uint32_t timeoutMs);
  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

// Index of the first signalled event, or −1 on time-out.
int WaitAny(Event* const* events, int count, uint32_t timeoutMs);

class Thread {
 public:
  // Nothing when the thread cannot be created (the caller reports it).
  static std::unique_ptr<Thread> Create(std::function<void()> body, std::string name);
  ~Thread();  // joins
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  WaitResult Join(uint32_t timeoutMs);
  bool IsRunning() const;
  struct State;

 private:
  explicit Thread(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace platform
