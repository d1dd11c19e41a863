/*
 * Checks how the run settings are read from environment variables: named faults with an optional
 * frame, a frame limit and a headless switch. The cases set their variable through ScopedEnv just
 * before calling the platform function, and its destructor restores the environment before the
 * next case. The frame counter is checked in a child process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/sys/RunControl.h"

namespace {

// Sets a variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The value is copied because setenv or unsetenv may invalidate the pointer from getenv. A
    // variable that was unset leaves old_ empty, which the destructor tells apart from one set to
    // "".
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

struct FaultCase {
  const char* env;
  const char* what;
  int frame;
};

class FaultFrameTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultFrameTest, Parses) {
  ScopedEnv env("VELUNE_FAULT", GetParam().env);
  EXPECT_EQ(platform::FaultFrame(GetParam().what), GetParam().frame);
}

// A listed name without a frame gives 0, as nosound does, and a name not listed gives -1. Names
// must match whole, so "lostx@3" is no "lost", and a missing, negative or non-numeric frame also
// gives -1.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultFrameTest,
    ::testing::Values(FaultCase{"lost@5,resetfail@7,nosound", "lost", 5},
                      FaultCase{"lost@5,resetfail@7,nosound", "resetfail", 7},
                      FaultCase{"lost@5,resetfail@7,nosound", "nosound", 0},
                      FaultCase{"lost@5", "resetfail", -1}, FaultCase{nullptr, "lost", -1},
                      FaultCase{"", "nosound", -1}, FaultCase{"lostx@3", "lost", -1},
                      FaultCase{"lost@x", "lost", -1}, FaultCase{"lost@", "lost", -1},
                      FaultCase{"lost@-2", "lost", -1}, FaultCase{"nosound,lost@0", "lost", 0}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
      // The index keeps test names unique, since "lost" recurs: the first is "0_lost".
      return std::to_string(info.index) + "_" + info.param.what;
    });

TEST(RunControlTest, MaxFrames) {
  {
    ScopedEnv env("VELUNE_MAX_FRAMES", nullptr);
    EXPECT_EQ(platform::MaxFrames(), -1);
  }
  {
    ScopedEnv env("VELUNE_MAX_FRAMES", "300");
    EXPECT_EQ(platform::MaxFrames(), 300);
  }
  {
    // Trailing characters reject the whole value; it is not read as 30.
    ScopedEnv env("VELUNE_MAX_FRAMES", "30x");
    EXPECT_EQ(platform::MaxFrames(), -1);
  }
}

TEST(RunControlTest, Headless) {
  {
    ScopedEnv env("VELUNE_HEADLESS", "1");
    EXPECT_TRUE(platform::IsHeadless());
  }
  {
    ScopedEnv env("VELUNE_HEADLESS", "0");
    EXPECT_FALSE(platform::IsHeadless());
  }
  {
    ScopedEnv env("VELUNE_HEADLESS", nullptr);
    EXPECT_FALSE(platform::IsHeadless());
  }
}

// In a process of its own, which no other test has begun frames in.
TEST(RunControlTest, FramesCountFromZero) {
  // The threadsafe style starts the test program afresh for the child, while the fast style only
  // forks and would inherit frames already counted.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const int before = platform::CurrentFrame();
        platform::BeginFrame();
        platform::BeginFrame();
        std::exit(before == 0 && platform::CurrentFrame() == 2 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
