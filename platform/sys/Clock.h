#pragma once
// The millisecond clock, sleeps and local time. With VELUNE_STEP_MS=N (or UseVirtualTime)
// the clock is virtual: it starts at 0 and jumps forward only when every platform thread
// is blocked, so runs with the same input repeat exactly.
#include <cstdint>
#include <optional>

namespace platform {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// Milliseconds since the layer started (wraps like timeGetTime).
uint32_t GetTickMs();
// A timed wait on nothing; in virtual time it yields to the other threads.
void SleepMs(uint32_t ms);

struct LocalTime {
  int year;    // e.g. 2026
  int month;   // 1..12
  int day;     // 1..31
  int hour;
  int minute;
  int second;
};
LocalTime GetLocalTime();

bool IsVirtualTime();
uint32_t VirtualStepMs();  // N of VELUNE_STEP_MS, 0 in real time
// The main thread calls this at the start of each frame's input poll: in virtual time it waits
// until the previous frame's start plus N (or returns at once if that has passed). No-op in
// real time.
void WaitFrameBoundary();

// Something that lives in virtual time beside the threads (the clocked sound device): it is
// told each instant the clock reaches, and it can name the next instant at which it will
// signal an event, for when every thread waits without a deadline.
class ClockListener {
 public:
  virtual ~ClockListener() = default;
  virtual void AdvanceTo(uint64_t nowMs) = 0;
  virtual std::optional<uint64_t> NextInstant() const = 0;
};
void AddClockListener(ClockListener* listener);
void RemoveClockListener(ClockListener* listener);
uint64_t NowMs();  // the 64-bit clock behind GetTickMs

// Test hooks: switch the calling process to virtual time with the given step (clock reset to
// 0), or back to the real clock. Only while no other platform thread runs.
void UseVirtualTime(uint32_t stepMs);
void UseRealTime();

}  // namespace platform
