/*
 * Answers clock, sleep and local-time calls from the one core that GetCore returns, in either real
 * or virtual time. NowMs reads the virtual clock without the mutex, while the step, the last frame
 * start and the listener list are used under it. SleepMs and WaitFrameBoundary both pause through
 * WaitObjects with no objects, so only the time-out can be waited for.
 */
#include "platform/sys/Clock.h"

#include <ctime>
#include <thread>

#include "platform/sys/Scheduler.h"

namespace platform {

uint64_t NowMs() {
  sys::Core& core = sys::GetCore();
  return core.virtualTime ? core.virtualNow.load() : sys::RealNowMs(core);
}

uint32_t GetTickMs() { return static_cast<uint32_t>(NowMs()); }

void SleepMs(uint32_t ms) {
  sys::Core& core = sys::GetCore();
  if (ms == 0) {
    if (!core.virtualTime) std::this_thread::yield();
    return;
  }
  sys::Lock lock(core.mutex);
  sys::WaitObjects(lock, nullptr, 0, ms, sys::WaitKind::Sleep);
}

LocalTime GetLocalTime() { return ToLocalTime(std::time(nullptr)); }

LocalTime ToLocalTime(int64_t secondsSince1970) {
  const std::time_t when = static_cast<std::time_t>(secondsSince1970);
  std::tm parts{};
  // localtime_r fills the caller's own struct, so threads share no static buffer; its years count
  // from 1900 and its months from 0.
  localtime_r(&when, &parts);
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                   parts.tm_min,         parts.tm_sec,     parts.tm_wday};
}

bool IsVirtualTime() { return sys::GetCore().virtualTime; }

uint32_t VirtualStepMs() {
  sys::Core& core = sys::GetCore();
  sys::Lock lock(core.mutex);
  return core.stepMs;
}

void WaitFrameBoundary() {
  sys::Core& core = sys::GetCore();
  if (!core.virtualTime) return;
  sys::Lock lock(core.mutex);
  sys::CurrentThread(lock);
  // With the last start at 100 and a step of 16 the boundary is 116: at 110 this waits 6 ms, at
  // 120 not at all.
  if (core.lastFrameStart) {
    uint64_t boundary = *core.lastFrameStart + core.stepMs;
    uint64_t now = core.virtualNow.load();
    if (now < boundary) {
      sys::WaitObjects(lock, nullptr, 0, static_cast<uint32_t>(boundary - now),
                       sys::WaitKind::Frame);
    }
  }
  // Stores the instant reached rather than the boundary, so after a late start at 120 the next
  // boundary is 136, not 132.
  core.lastFrameStart = core.virtualNow.load();
}

void AddClockListener(ClockListener* listener) {
  sys::Core& core = sys::GetCore();
  sys::Lock lock(core.mutex);
  core.listeners.push_back(listener);
}

void RemoveClockListener(ClockListener* listener) {
  sys::Core& core = sys::GetCore();
  sys::Lock lock(core.mutex);
  std::erase(core.listeners, listener);
}

void UseVirtualTime(uint32_t stepMs) {
  sys::Core& core = sys::GetCore();
  sys::Lock lock(core.mutex);
  sys::ResetVirtual(core, stepMs);
  sys::CurrentThread(lock);
}

void UseRealTime() {
  sys::Core& core = sys::GetCore();
  sys::Lock lock(core.mutex);
  sys::ResetReal(core);
}

}  // namespace platform
