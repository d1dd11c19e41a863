/*
 * Pins the conversions from step to volume and from volume to logarithmic level.
 */
#include "framework/SoundVolume.h"

#include <gtest/gtest.h>

namespace {

// A step n gives n + 1 held within 1 to 100: 30 gives 31, 150 gives 100.
TEST(SoundVolume, StepValuesGiveTheVolumeAndTheLevelOfTheLaw) {
  struct Case {
    int n;
    float waveVolume;
    float streamVolume;
    int32_t level;  // of the wave volume, trunc(2000 ln(v / 100))
  } cases[] = {
      {0, 1, 1, -9210},    {30, 31, 31, -2342}, {72, 73, 73, -629}, {98, 99, 99, -20},
      {99, 100, 100, 0},   {100, 100, 100, 0},  {-5, 1, 1, -9210},  {150, 100, 100, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WaveVolumeFromStep(c.n), c.waveVolume) << c.n;
    EXPECT_EQ(StreamVolumeFromStep(c.n), c.streamVolume) << c.n;
    EXPECT_EQ(PlainLevel(WaveVolumeFromStep(c.n)), c.level) << c.n;
  }
}

// Volume 50 at fade 50 leaves 0.25, whose -2772.59 is truncated toward zero. Nothing left has no
// logarithm, hence kSilentLevel.
TEST(SoundVolume, TheFadingLawScalesTheVolumeByTheFadePosition) {
  EXPECT_EQ(FadingLevel(100, 0), 0);
  EXPECT_EQ(FadingLevel(100, 8), -166);   // 2000 ln 0.92
  EXPECT_EQ(FadingLevel(100, 96), -6437);  // 2000 ln 0.04
  EXPECT_EQ(FadingLevel(50, 50), -2772);   // 2000 ln 0.25
  EXPECT_EQ(FadingLevel(100, 100), kSilentLevel);
  EXPECT_EQ(FadingLevel(0, 0), kSilentLevel);
  EXPECT_EQ(PlainLevel(0), kSilentLevel);
}

}  // namespace
