#include "framework/Random.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomTest, SequenceFollowsTheGeneratorFromItsCurrentState) {
  // From state 1 the generator gives 41, 18467, 6334, 26500, 19169.
  const uint32_t saved = g_RandomState;
  g_RandomState = 1;
  for (int expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(Random(), expected);
  g_RandomState = 0xFFFFFFFFu;  // the state wraps at 32 bits
  EXPECT_EQ(Random(), static_cast<int>(((0xFFFFFFFFu * 214013u + 2531011u) >> 16) & 0x7FFF));
  g_RandomState = saved;
}

}  // namespace
