/*
 * Checks the platform layer's virtual clock, which stands still while code runs and moves on when
 * threads block, so that runs with several threads come out in one fixed order. The fixture starts
 * a clock at 0 with a step of 16 ms for a test and goes back to real time afterwards. The tests
 * start threads, block in sleeps, waits and joins, and compare NowMs and a shared log with exact
 * values. The log needs no lock, because threads take turns and hand over where they block. Cases
 * that end the process run as death tests in a child.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/sys/Thread.h"

namespace {

using platform::kInfinite;
using platform::NowMs;
using platform::WaitResult;

class VirtualTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The "threadsafe" style runs the test binary again for a death test instead of going on from
    // a plain fork, which matters here because the tests start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::UseVirtualTime(16);
  }
  void TearDown() override { platform::UseRealTime(); }
};

TEST_F(VirtualTimeTest, SleepAdvancesExactlyAndTakesNoRealTime) {
  EXPECT_TRUE(platform::IsVirtualTime());
  EXPECT_EQ(platform::VirtualStepMs(), 16u);
  EXPECT_EQ(NowMs(), 0u);
  platform::SleepMs(100);
  EXPECT_EQ(NowMs(), 100u);
  // Measured with the real clock: an hour of virtual sleep has to pass in under a second, and the
  // virtual clock then reads 100 + 3,600,000.
  auto start = std::chrono::steady_clock::now();
  platform::SleepMs(3'600'000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(NowMs(), 3'600'100u);
  EXPECT_EQ(platform::GetTickMs(), 3'600'100u);
}

TEST_F(VirtualTimeTest, WaitTimesOutInVirtualTime) {
  platform::Event event(false, false);
  EXPECT_EQ(event.Wait(40), WaitResult::Timeout);
  EXPECT_EQ(NowMs(), 40u);
  // With the event set, the second wait succeeds without using any of its 40 ms, so the clock
  // stays at 40.
  event.Set();
  EXPECT_EQ(event.Wait(40), WaitResult::Signaled);
  EXPECT_EQ(NowMs(), 40u);
}

// Two sleepers and the main thread; at 30 both wake together and take turns after the one
// that yielded last.
std::vector<std::string> RunSleepers() {
  // Starts the clock at 0 again, so that a second call within one test can give the same log.
  platform::UseVirtualTime(16);
  std::vector<std::string> log;
  auto sleeper = [&log](const char* name, uint32_t step, int rounds) {
    // The name, step and rounds are copied because the closure outlives this call; the log is
    // taken by reference and stays alive because both threads are joined before RunSleepers
    // returns.
    return [&log, name, step, rounds] {
      for (int i = 0; i < rounds; ++i) {
        log.push_back(std::string(name) + std::to_string(NowMs()));
        platform::SleepMs(step);
      }
      log.push_back(std::string(name) + "-end" + std::to_string(NowMs()));
    };
  };
  auto a = platform::Thread::Create(sleeper("A", 10, 3), "A");
  auto b = platform::Thread::Create(sleeper("B", 15, 3), "B");
  log.push_back("main" + std::to_string(NowMs()));
  a->Join(kInfinite);
  log.push_back("joinedA" + std::to_string(NowMs()));
  b->Join(kInfinite);
  log.push_back("joinedB" + std::to_string(NowMs()));
  return log;
}

TEST_F(VirtualTimeTest, ThreadsTakeTurnsDeterministically) {
  // A is due at 10, 20 and 30, B at 15, 30 and 45. At 30 A was the last to yield (at 20), so B
  // goes first and B30 precedes A-end30; the main thread's join of A then returns, still at 30.
  std::vector<std::string> expected = {"main0", "A0",      "B0",        "A10",
                                       "B15",   "A20",     "B30",       "A-end30",
                                       "joinedA30", "B-end45", "joinedB45"};
  EXPECT_EQ(RunSleepers(), expected);
  EXPECT_EQ(RunSleepers(), expected);
}

TEST_F(VirtualTimeTest, TimeOutZeroNeverYields) {
  std::vector<std::string> log;
  platform::Event event(false, false);
  // Creating a thread does not run it: the worker gets its first turn when the main thread yields.
  // The calls with time-out 0 below must not do that, so the log stays empty while IsRunning is
  // already true.
  auto worker = platform::Thread::Create([&] { log.push_back("worker"); }, "worker");
  platform::Event* events[] = {&event};
  EXPECT_EQ(event.Wait(0), WaitResult::Timeout);
  EXPECT_EQ(platform::WaitAny(events, 1, 0), -1);
  EXPECT_EQ(worker->Join(0), WaitResult::Timeout);
  platform::SleepMs(0);
  EXPECT_TRUE(worker->IsRunning());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(NowMs(), 0u);
  EXPECT_EQ(worker->Join(kInfinite), WaitResult::Signaled);
  EXPECT_EQ(log, std::vector<std::string>{"worker"});
  EXPECT_EQ(NowMs(), 0u);
}

// A wait with a time-out lets the others run first even when its event is set already.
TEST_F(VirtualTimeTest, WaitWithTimeOutYieldsEvenWhenSignalled) {
  std::vector<std::string> log;
  platform::Event started(true, false);
  auto worker = platform::Thread::Create(
      [&] {
        started.Set();
        log.push_back("worker");
      },
      "worker");
  // Set by the main thread before the worker has had a turn, so the wait below could return at
  // once; that "worker" is logged by then shows that it yielded first.
  started.Set();
  EXPECT_EQ(started.Wait(2000), WaitResult::Signaled);
  EXPECT_EQ(log, std::vector<std::string>{"worker"});
  EXPECT_EQ(NowMs(), 0u);
  worker->Join(kInfinite);
}

TEST_F(VirtualTimeTest, AutoResetEventReleasesOneWaiterAtATime) {
  platform::Event event(false, false);
  std::vector<std::string> log;
  auto waiter = [&](const char* name) {
    return [&, name] {
      event.Wait(kInfinite);
      log.push_back(name);
    };
  };
  auto w1 = platform::Thread::Create(waiter("w1"), "w1");
  auto w2 = platform::Thread::Create(waiter("w2"), "w2");
  // Lets both threads run into their waits, w1 first. Set alone does not switch threads, so a
  // sleep also follows each Set to give the released waiter its turn.
  platform::SleepMs(1);
  event.Set();
  platform::SleepMs(1);
  EXPECT_EQ(log, std::vector<std::string>{"w1"});
  event.Set();
  platform::SleepMs(1);
  EXPECT_EQ(log, (std::vector<std::string>{"w1", "w2"}));
  EXPECT_EQ(w1->Join(kInfinite), WaitResult::Signaled);
  EXPECT_EQ(w2->Join(kInfinite), WaitResult::Signaled);
}

TEST_F(VirtualTimeTest, JoinWithTimeOut) {
  auto worker = platform::Thread::Create([] { platform::SleepMs(50); }, "worker");
  EXPECT_EQ(worker->Join(20), WaitResult::Timeout);
  EXPECT_EQ(NowMs(), 20u);
  EXPECT_EQ(worker->Join(kInfinite), WaitResult::Signaled);
  EXPECT_EQ(NowMs(), 50u);
  EXPECT_FALSE(worker->IsRunning());
}

TEST_F(VirtualTimeTest, FrameBoundarySpacing) {
  struct Step {
    uint32_t sleepBefore;
    uint64_t frameStart;
  };
  // Step 16: frames start 16 apart unless the frame's own sleeps ran past the boundary.
  const Step steps[] = {{0, 0}, {0, 16}, {5, 32}, {16, 48}, {40, 88}, {0, 104}, {17, 121}};
  // From 16, a sleep of 5 reaches 21 and the frame waits for 32. From 48, a sleep of 40 reaches
  // 88, past the boundary at 64, so the frame starts at once and the next boundary is counted from
  // there: 88 + 16 = 104.
  for (const Step& step : steps) {
    platform::SleepMs(step.sleepBefore);
    platform::WaitFrameBoundary();
    EXPECT_EQ(NowMs(), step.frameStart) << "after a sleep of " << step.sleepBefore;
  }
}

// Names the instants of its queue and signals the event when the clock reaches each one.
class Notifier : public platform::ClockListener {
 public:
  Notifier(platform::Event& event, std::deque<uint64_t> instants)
      : event_(event), instants_(std::move(instants)) {}
  void AdvanceTo(uint64_t nowMs) override {
    reached.push_back(nowMs);
    // Only the front is looked at, so the instants must be given in ascending order. One call may
    // pass several of them and then sets the event once for each.
    while (!instants_.empty() && instants_.front() <= nowMs) {
      instants_.pop_front();
      event_.Set();
    }
  }
  // An empty result tells the clock that this listener has nothing ahead.
  std::optional<uint64_t> NextInstant() const override {
    if (instants_.empty()) return std::nullopt;
    return instants_.front();
  }
  std::vector<uint64_t> reached;

 private:
  platform::Event& event_;
  std::deque<uint64_t> instants_;
};

TEST_F(VirtualTimeTest, ClockListenerNamesInstantsAndSignals) {
  platform::Event event(false, false);
  Notifier notifier(event, {25, 60});
  platform::AddClockListener(&notifier);
  // A deadline comes first even when the listener names an earlier instant for later.
  EXPECT_EQ(event.Wait(10), WaitResult::Timeout);
  EXPECT_EQ(NowMs(), 10u);
  EXPECT_EQ(event.Wait(kInfinite), WaitResult::Signaled);
  EXPECT_EQ(NowMs(), 25u);
  EXPECT_EQ(event.Wait(kInfinite), WaitResult::Signaled);
  EXPECT_EQ(NowMs(), 60u);
  EXPECT_EQ(notifier.reached, (std::vector<uint64_t>{10, 25, 60}));
  // The clock holds a pointer to a local object, so it is taken off before the test ends; the
  // sleep after it must leave the count at 3.
  platform::RemoveClockListener(&notifier);
  platform::SleepMs(5);
  EXPECT_EQ(notifier.reached.size(), 3u);
}

// The listener is told the instant before the waiter it wakes runs.
TEST_F(VirtualTimeTest, ListenerAdvancesBeforeWaitersWake) {
  platform::Event event(false, false);
  Notifier notifier(event, {30});
  platform::AddClockListener(&notifier);
  std::vector<uint64_t> seenBySleeper;
  auto sleeper = platform::Thread::Create(
      [&] {
        platform::SleepMs(30);
        seenBySleeper = notifier.reached;
      },
      "sleeper");
  EXPECT_EQ(event.Wait(kInfinite), WaitResult::Signaled);
  sleeper->Join(kInfinite);
  EXPECT_EQ(seenBySleeper, std::vector<uint64_t>{30});
  platform::RemoveClockListener(&notifier);
}

TEST_F(VirtualTimeTest, EveryThreadBlockedWithNothingAheadEndsTheRun) {
  EXPECT_EXIT(
      {
        platform::UseVirtualTime(16);
        platform::Event never(true, false);
        auto waiter = platform::Thread::Create([&] { never.Wait(kInfinite); }, "waiter");
        platform::SleepMs(7);
        waiter->Join(kInfinite);
      },
      ::testing::ExitedWithCode(1),
      "stopped at 7 ms.*\"main\" \\(joining a thread\\), \"waiter\" \\(waiting for an event\\)");
}

TEST_F(VirtualTimeTest, WatchdogEndsARunThatNeverYields) {
  EXPECT_EXIT(
      {
        setenv("VELUNE_WATCHDOG_S", "0.2", 1);
        platform::UseVirtualTime(16);
        auto spinner = platform::Thread::Create(
            [] {
              // The atomic operation keeps the endless loop well defined; C++ lets a compiler
              // assume that a loop without side effects ends.
              std::atomic<unsigned> spins{0};
              for (;;) spins.fetch_add(1, std::memory_order_relaxed);
            },
            "spinner");
        spinner->Join(kInfinite);
      },
      ::testing::ExitedWithCode(1), "watchdog: thread \"spinner\" ran 0.2 s");
}

TEST_F(VirtualTimeTest, ExitProcessEndsAtOnceWithoutOtherThreads) {
  EXPECT_EXIT(
      {
        platform::UseVirtualTime(16);
        static struct Noisy {
          ~Noisy() { std::fputs("destroyed\n", stderr); }
        } noisy;
        auto other = platform::Thread::Create([] { std::fputs("ran\n", stderr); }, "other");
        std::fputs("before\n", stderr);
        platform::ExitProcess(3);
      },
      ::testing::ExitedWithCode(3), "^before\n$");
}

// Uses no fixture, because SetUp would choose the virtual clock itself. The child process sets the
// variable before its first clock call.
TEST(VirtualTimeFromEnvTest, StepIsReadOnFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("VELUNE_STEP_MS", "20", 1);
        bool ok = platform::IsVirtualTime() && platform::VirtualStepMs() == 20 && NowMs() == 0;
        platform::WaitFrameBoundary();
        platform::WaitFrameBoundary();
        ok = ok && NowMs() == 20;
        platform::ExitProcess(ok ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
