#pragma once
// The millisecond clock, sleeps and local time. With VELUNE_STEP_MS=N (or UseVirtualTime)
// the clock is virtual: it starts at 0 and jumps forward only when every platform thread
// is blocked, so runs with the same input repeat exactly.
//
// Virtual time runs one platform thread at a time. The thread that first sleeps, waits,
// joins or creates a thread is registered as "main" and holds the turn; every thread made by
// Thread::Create is registered at creation. A thread gives up its turn only inside a sleep,
// wait or join whose time-out is not 0 (WaitFrameBoundary included; also when the object
// is signalled already), or when it ends; the runnable threads then take turns in creation
// order, starting after the one that gave up the turn (which runs again only when nobody
// else can). When every thread is blocked the clock jumps to the earliest deadline, else to
// the earliest NextInstant of the clock listeners; with neither the run ends (status 1) with
// a message naming the blocked threads. A thread that runs VELUNE_WATCHDOG_S seconds of
// processor time (default 10) without giving up its turn ends the run the same way.
#include <cstdint>
#include <optional>

namespace platform {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// Milliseconds since the layer started (wraps like timeGetTime).
uint32_t GetTickMs();
// A timed wait on nothing; in virtual time it yields to the other threads. SleepMs(0) never
// yields in virtual time and gives up the processor slice in real time.
void SleepMs(uint32_t ms);

struct LocalTime {
  int year;    // e.g. 2026
  int month;   // 1..12
  int day;     // 1..31
  int hour;
  int minute;
  int second;
  int weekday = 0;  // 0 Sunday .. 6 Saturday
};
LocalTime GetLocalTime();
// A time in seconds since 1970 (as a file's modification time is kept), in local time.
LocalTime ToLocalTime(int64_t secondsSince1970);

bool IsVirtualTime();
uint32_t VirtualStepMs();  // N of VELUNE_STEP_MS, 0 in real time
// The main thread calls this at the start of each frame's input poll: in virtual time it waits
// until the previous frame's start plus N (or returns at once if that has passed, as when the
// previous frame's own sleeps ran past it). The first call returns at once. No-op in real
// time.
void WaitFrameBoundary();

// Something that lives in virtual time beside the threads (the clocked sound device): it is
// told each instant the clock reaches, before any waiter is woken, and it can name the next
// instant at which it will signal an event, for when every thread waits without a deadline.
// Both are called by the thread holding the turn, with no lock of the layer held, so they
// may Set events; they must not sleep or wait. An instant not after the current clock counts as the next millisecond.
// Listeners are used in virtual time only; UseVirtualTime and UseRealTime drop them.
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
// 0, the caller becomes the registered main thread), or back to the real clock (reset to 0).
// Only while no other platform thread runs. UseVirtualTime also rereads VELUNE_WATCHDOG_S.
void UseVirtualTime(uint32_t stepMs);
void UseRealTime();

}  // namespace platform
