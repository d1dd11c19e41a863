#pragma once
// The software device's lock. Recursive, as the D3DX helpers hold it across the device's own
// calls; taken and released without a library call while no other thread holds it, since a
// sprite's draw takes it at least once.
#include <atomic>

namespace platform {

class DeviceLock {
 public:
  DeviceLock() = default;
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

  void lock() {
    const void* self = ThreadTag();
    // Only this thread stores its own tag, and clears it before it lets go.
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    int expected = kFree;
    if (!state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire)) WaitForIt();
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
  }

  void unlock() {
    if (--depth_ > 0) return;
    owner_.store(nullptr, std::memory_order_relaxed);
    if (state_.exchange(kFree, std::memory_order_release) == kContended) state_.notify_one();
  }

 private:
  static constexpr int kFree = 0, kHeld = 1, kContended = 2;  // contended: held, someone may wait

  static const void* ThreadTag() {
    static thread_local const char tag = 0;
    return &tag;
  }

  void WaitForIt() {
    while (state_.exchange(kContended, std::memory_order_acquire) != kFree)
      state_.wait(kContended, std::memory_order_relaxed);
  }

  std::atomic<int> state_{kFree};
  std::atomic<const void*> owner_{nullptr};
  int depth_ = 0;  // the owner's only
};

}  // namespace platform
