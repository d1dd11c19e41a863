#include "platform/gfx/DeviceLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using platform::DeviceLock;

// Threads taking it, some twice over, never overlap: a plain counter read, yielded over and
// written back loses no increment.
TEST(DeviceLockTest, ExcludesOtherThreadsAndNestsInOne) {
  DeviceLock lock;
  constexpr int kThreads = 4, kRounds = 20000;
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        std::lock_guard outer(lock);
        const int seen = counter;
        if (i % 64 == t) std::this_thread::yield();
        if (i % 2 == 0) {
          std::lock_guard inner(lock);
          counter = seen + 1;
        } else {
          counter = seen + 1;
        }
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(counter, kThreads * kRounds);
}

// Held twice, it stays held for others until the second release.
TEST(DeviceLockTest, OthersWaitForTheLastRelease) {
  DeviceLock lock;
  lock.lock();
  lock.lock();
  std::atomic<bool> taken{false};
  std::thread other([&] {
    std::lock_guard guard(lock);
    taken = true;
  });
  lock.unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(taken);
  lock.unlock();
  other.join();
  EXPECT_TRUE(taken);
}

}  // namespace
