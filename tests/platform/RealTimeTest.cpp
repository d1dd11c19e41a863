/*
 * Exercises the clock, events and threads of the platform layer in real time. The fixture switches
 * to real time before each of its tests, so a virtual clock left by another test has no effect.
 * Elapsed times are checked only from below, since a busy machine may sleep longer than asked. The
 * last two tests need no clock mode and stand outside the fixture.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/sys/Clock.h"
#include "platform/sys/Thread.h"

namespace {

class RealTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::UseRealTime(); }
};

TEST_F(RealTimeTest, ClockStartsNearZeroAndSleepAdvancesIt) {
  EXPECT_FALSE(platform::IsVirtualTime());
  EXPECT_EQ(platform::VirtualStepMs(), 0u);
  uint64_t start = platform::NowMs();
  EXPECT_LT(start, 1000u);
  platform::SleepMs(15);
  EXPECT_GE(platform::NowMs() - start, 15u);
  EXPECT_EQ(platform::GetTickMs(), static_cast<uint32_t>(platform::NowMs()));
}

TEST_F(RealTimeTest, WaitTimesOutAfterItsTimeOut) {
  platform::Event event(false, false);
  uint64_t start = platform::NowMs();
  // Nothing sets this event, so the wait can end only by its time-out.
  EXPECT_EQ(event.Wait(12), platform::WaitResult::Timeout);
  EXPECT_GE(platform::NowMs() - start, 12u);
}

// An event set by a thread the layer does not know (the audio callback) wakes a waiter.
TEST_F(RealTimeTest, EventFromForeignThreadWakesWaiter) {
  platform::Event event(false, false);
  std::atomic<bool> woke{false};
  auto waiter = platform::Thread::Create(
      [&] { woke = event.Wait(platform::kInfinite) == platform::WaitResult::Signaled; },
      "waiter");
  ASSERT_NE(waiter, nullptr);
  std::thread callback([&] { event.Set(); });
  // Set may run before the waiter reaches Wait. The event then stays set until a wait takes it, so
  // the wake-up is not lost in either order.
  callback.join();
  EXPECT_EQ(waiter->Join(5000), platform::WaitResult::Signaled);
  EXPECT_TRUE(woke);
}

// The second field is the expected answer of a second wait on an event created set: a manual-reset
// event is still set, an auto-reset one was cleared by the first wait.
struct ResetCase {
  bool manual;
  platform::WaitResult second;
};

class EventResetTest : public RealTimeTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(EventResetTest, SecondWaitDependsOnReset) {
  platform::Event event(GetParam().manual, true);
  EXPECT_EQ(event.Wait(0), platform::WaitResult::Signaled);
  EXPECT_EQ(event.Wait(0), GetParam().second);
  // The manual event is still set here and the auto one already clear; after Reset both must time
  // out.
  event.Reset();
  EXPECT_EQ(event.Wait(0), platform::WaitResult::Timeout);
  event.Set();
  EXPECT_EQ(event.Wait(0), platform::WaitResult::Signaled);
}

INSTANTIATE_TEST_SUITE_P(Events, EventResetTest,
                         ::testing::Values(ResetCase{true, platform::WaitResult::Signaled},
                                           ResetCase{false, platform::WaitResult::Timeout}),
                         [](const ::testing::TestParamInfo<ResetCase>& info) {
                           return std::string(info.param.manual ? "Manual" : "Auto");
                         });

TEST_F(RealTimeTest, WaitAnyAnswersLowestSignalledAndResetsOnlyIt) {
  platform::Event a(false, false), b(false, false), c(false, false);
  platform::Event* events[] = {&a, &b, &c};
  EXPECT_EQ(platform::WaitAny(events, 3, 0), -1);
  // Set in the opposite order to the array, so answering 1 and then 2 shows that the index
  // decides, not the time of the call. The second answer also shows that the first wait left c
  // set.
  c.Set();
  b.Set();
  EXPECT_EQ(platform::WaitAny(events, 3, 0), 1);
  EXPECT_EQ(platform::WaitAny(events, 3, 0), 2);
  EXPECT_EQ(platform::WaitAny(events, 3, 5), -1);
  // An empty list answers -1, like a time-out.
  EXPECT_EQ(platform::WaitAny(events, 0, 5), -1);
}

TEST_F(RealTimeTest, WaitAnyWakesOnLaterSet) {
  platform::Event a(false, false), b(true, false);
  platform::Event* events[] = {&a, &b};
  auto setter = platform::Thread::Create(
      [&] {
        platform::SleepMs(5);
        b.Set();
      },
      "setter");
  ASSERT_NE(setter, nullptr);
  // Nothing sets a, so only the later Set of b can end this wait, and the answer is its index.
  EXPECT_EQ(platform::WaitAny(events, 2, 5000), 1);
  EXPECT_EQ(b.Wait(0), platform::WaitResult::Signaled);  // manual reset stays set
}

TEST_F(RealTimeTest, JoinWithTimeOut) {
  // Declared before the worker because the worker's function holds a reference to it. Manual reset
  // keeps it set once released.
  platform::Event release(true, false);
  auto worker = platform::Thread::Create([&] { release.Wait(platform::kInfinite); }, "worker");
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(worker->Join(0), platform::WaitResult::Timeout);
  EXPECT_EQ(worker->Join(10), platform::WaitResult::Timeout);
  EXPECT_TRUE(worker->IsRunning());
  release.Set();
  EXPECT_EQ(worker->Join(platform::kInfinite), platform::WaitResult::Signaled);
  EXPECT_FALSE(worker->IsRunning());
  // Joining a finished thread again still answers Signaled at once.
  EXPECT_EQ(worker->Join(0), platform::WaitResult::Signaled);
}

// With no address space left for a stack the caller gets nothing, not an exception.
TEST(ThreadCreateTest, FailureAnswersNothing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers need the address space this test takes away";
#else
  // The threadsafe style starts the test program afresh for the child instead of continuing from a
  // fork, and the lowered limit stays in that child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
          // The first number in statm is the program's total size in pages. The limit becomes that
          // size plus 1 MiB: 10,000 pages of 4,096 bytes give 40,960,000 + 1,048,576 = 42,008,576
          // bytes, too little room for a usual thread stack of several MiB. The child exits with 0
          // only if Create answered null.
          if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
          std::fclose(statm);
        }
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (1 << 20);
        setrlimit(RLIMIT_AS, &limit);
        auto thread = platform::Thread::Create([] {}, "never");
        platform::ExitProcess(thread == nullptr ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

TEST(LocalTimeTest, FieldsInRange) {
  platform::LocalTime t = platform::GetLocalTime();
  EXPECT_GE(t.year, 2000);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.day >= 1 && t.day <= 31);
  EXPECT_TRUE(t.hour >= 0 && t.hour <= 23);
  EXPECT_TRUE(t.minute >= 0 && t.minute <= 59);
  // 60 is allowed for a leap second.
  EXPECT_TRUE(t.second >= 0 && t.second <= 60);
}

}  // namespace
