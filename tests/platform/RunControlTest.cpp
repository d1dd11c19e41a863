/*
 * Checks how the run-control settings are parsed from environment variables, and how frames are
 * counted. Each case sets its variable through a scoped object, calls the platform function while
 * that object lives and compares the answer. The frame count is tested in a child process, as it
 * is state shared by the whole process.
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
  // A null value removes the variable for the scope. The name is kept as a plain pointer, so it
  // must outlive the object, as a string literal does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the setenv below may invalidate the pointer from getenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // An empty optional means the variable was not set; one that was set to an empty string is put
    // back as empty.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct FaultCase {
  const char* env;
  const char* what;
  // -1 when the fault is absent or malformed, 0 when it is named without a frame.
  int frame;
};

class FaultFrameTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultFrameTest, Parses) {
  ScopedEnv env("VELUNE_FAULT", GetParam().env);
  EXPECT_EQ(platform::FaultFrame(GetParam().what), GetParam().frame);
}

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
      // The index keeps the names unique, since several cases ask for the same fault: 0_lost,
      // 1_resetfail.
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
    // Trailing characters spoil the whole value; it is not read as 30.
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
    // Being set is not enough: 0 counts as off.
    ScopedEnv env("VELUNE_HEADLESS", "0");
    EXPECT_FALSE(platform::IsHeadless());
  }
  {
    ScopedEnv env("VELUNE_HEADLESS", nullptr);
    EXPECT_FALSE(platform::IsHeadless());
  }
}

struct TitleStateCase {
  const char* env;
  int state;     // -1: nothing answered
  int scenario;
  bool refused;  // a line on standard error
};

class TitleStateTest : public ::testing::TestWithParam<TitleStateCase> {};

TEST_P(TitleStateTest, Parses) {
  const TitleStateCase& c = GetParam();
  ScopedEnv env("VELUNE_TITLE_STATE", c.env);
  // Capturing has to begin before the call, as a refusal is reported during parsing.
  testing::internal::CaptureStderr();
  const std::optional<platform::TitleStateRequest> request = platform::TitleStateOverride();
  const std::string err = testing::internal::GetCapturedStderr();
  // The fields are compared only when a request came back, so refused cases need no meaningful
  // scenario.
  EXPECT_EQ(request.has_value(), c.state >= 0);
  if (request) {
    EXPECT_EQ(request->state, c.state);
    EXPECT_EQ(request->scenario, c.scenario);
  }
  EXPECT_EQ(!err.empty(), c.refused) << err;
}

// An unset variable is silently no request, but an empty one is refused with a message. The
// scenario limit lies between 98 and 99, and a trailing comma is refused as well.
INSTANTIATE_TEST_SUITE_P(
    States, TitleStateTest,
    ::testing::Values(TitleStateCase{nullptr, -1, 0, false}, TitleStateCase{"99", 99, 0, false},
                      TitleStateCase{"23,4", 23, 4, false}, TitleStateCase{"23,98", 23, 98, false},
                      TitleStateCase{"30", 30, 0, false}, TitleStateCase{"60,0", 60, 0, false},
                      TitleStateCase{"23,99", -1, 0, true}, TitleStateCase{"23,-1", -1, 0, true},
                      TitleStateCase{"21", -1, 0, true}, TitleStateCase{"22", -1, 0, true},
                      TitleStateCase{"", -1, 0, true}, TitleStateCase{"99,", -1, 0, true},
                      TitleStateCase{"x", -1, 0, true}),
    [](const ::testing::TestParamInfo<TitleStateCase>& info) { return std::to_string(info.index); });

// In a process of its own, which no other test has begun frames in.
TEST(RunControlTest, FramesCountFromZero) {
  // This style runs the test binary afresh for the child instead of just forking, so the child
  // starts with its own frame count.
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
