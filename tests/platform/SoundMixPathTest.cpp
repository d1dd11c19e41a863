// The mixer's SSE2 and AVX2 paths against its plain loops, sample for sample: every format, rates
// below, at and above the device's, loops that wrap inside a block, buffers that end inside one,
// starts between device frames, and blocks of every length around the vector widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/SoundMixer.h"

namespace platform::sound_detail {
namespace {

struct Case {
  uint16_t bits;
  uint16_t channels;
  uint32_t rate;
  uint32_t frames;
  int32_t level;
  bool looping;
  uint32_t startFrame;
  uint64_t startTick;  // from the first mixed frame's tick; not a whole frame for some
};

std::string Describe(const Case& c) {
  return std::to_string(c.bits) + "-bit " + (c.channels == 2 ? "stereo " : "mono ") + std::to_string(c.rate) + " Hz, " +
         std::to_string(c.frames) + " frames from " + std::to_string(c.startFrame) + " at tick " +
         std::to_string(c.startTick) + ", level " + std::to_string(c.level) + (c.looping ? ", looping" : ", once");
}

// Full-scale noise with both extremes, so that sums saturate and interpolation spans the range.
std::shared_ptr<Voice> MakeVoice(const Case& c, uint32_t seed) {
  auto v = std::make_shared<Voice>();
  v->format.channels = c.channels;
  v->format.bitsPerSample = c.bits;
  v->format.samplesPerSec = c.rate;
  v->format.blockAlign = static_cast<uint16_t>(c.channels * c.bits / 8);
  v->frames = c.frames;
  v->size = c.frames * v->format.blockAlign;
  v->data.resize(v->size);
  uint32_t x = seed * 2654435761u + 7;
  for (uint8_t& b : v->data) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(x >> 24);
  }
  // The first two samples are the format's extremes, lowest then highest.
  if (c.bits == 16) {
    v->data[0] = 0x00;
    v->data[1] = 0x80;
    if (v->size >= 4) {
      v->data[2] = 0xFF;
      v->data[3] = 0x7F;
    }
  } else {
    v->data[0] = 0x00;
    if (v->size >= 2) v->data[1] = 0xFF;
  }
  v->level = c.level;
  v->gain = VolumeGainQ16(c.level);
  v->playing = true;
  v->looping = c.looping;
  v->startFrame = c.startFrame;
  return v;
}

constexpr uint64_t kFirstFrame = 1000;  // mixing starts here, not at 0
// Block lengths around the vector widths, one of them longer than a resampled run's span.
const std::vector<uint32_t> kBlocks = {1,  2,  3,  4,  5,  7,  8,  9,   15,   16,   17,
                                       31, 33, 44, 45, 63, 64, 65, 441, 1023, 5000, 4096};

std::vector<int16_t> MixWith(MixPath path, const std::vector<Case>& cases) {
  Mixer mixer;
  mixer.UsePath(path);
  mixer.mixedFrames = kFirstFrame;
  for (size_t k = 0; k < cases.size(); ++k) {
    auto v = MakeVoice(cases[k], static_cast<uint32_t>(k + 1));
    v->startTick = kFirstFrame * kTicksPerFrame + cases[k].startTick;
    mixer.Add(v);
  }
  std::vector<int16_t> out;
  for (uint32_t n : kBlocks) {
    std::vector<int16_t> block(2 * static_cast<size_t>(n));
    mixer.Mix(block.data(), n);
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

// The samples that differ, the first few reported.
size_t Differences(const std::vector<int16_t>& got, const std::vector<int16_t>& expected) {
  EXPECT_EQ(got.size(), expected.size());
  size_t differ = 0;
  for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
    if (got[i] != expected[i] && differ++ < 3)
      ADD_FAILURE() << "frame " << i / 2 << " side " << i % 2 << ": " << got[i] << " not " << expected[i];
  }
  return differ;
}

const char* Name(MixPath path) { return path == MixPath::Sse2 ? "SSE2" : "AVX2"; }

std::vector<Case> Cases() {
  const uint32_t rates[] = {100, 8000, 11025, 22050, 32000, 37800, 44100, 44101, 48000, 66150, 88200, 96000, 199999};
  const int32_t levels[] = {0, -1, -600, -2345, -9999};
  std::vector<Case> cases;
  uint32_t k = 0;
  for (uint16_t bits : {8, 16}) {
    for (uint16_t channels : {1, 2}) {
      for (uint32_t rate : rates) {
        for (bool looping : {true, false}) {
          // A buffer shorter than a vector or than a block, and one long enough for whole spans.
          const bool alternate = k % 4 == 2;
          for (uint32_t frames : {alternate ? 37 : 1 + k % 9, alternate ? rate / 3 + 11 : rate + 5}) {
            Case c{bits, channels, rate, frames, levels[k % 5], looping, 0, 0};
            c.startFrame = (k * 7919u) % c.frames;
            c.startTick = (k * 13u) % 700;
            cases.push_back(c);
            ++k;
          }
        }
      }
    }
  }
  // The device's own format from a frame boundary, as the direct loops take it, and silence.
  cases.push_back({16, 2, 44100, 1000, 0, true, 3, 0});
  cases.push_back({16, 1, 44100, 777, -300, false, 10, 20});
  cases.push_back({8, 2, 44100, 9, -1, true, 0, 0});
  cases.push_back({8, 1, 44100, 300, 0, false, 250, 0});
  cases.push_back({16, 2, 22050, 5000, -10000, true, 0, 0});
  cases.push_back({8, 1, 48000, 5000, -10000, false, 0, 5});
  return cases;
}

TEST(SoundMixPathTest, VectorPathsMixEachBufferAsThePlainLoops) {
  for (const Case& c : Cases()) {
    const std::vector<int16_t> expected = MixWith(MixPath::Scalar, {c});
    for (MixPath path : {MixPath::Sse2, MixPath::Avx2}) {
      if (!Mixer::Offers(path)) continue;
      SCOPED_TRACE(std::string(Name(path)) + ", " + Describe(c));
      EXPECT_EQ(Differences(MixWith(path, {c}), expected), 0u);
    }
  }
}

TEST(SoundMixPathTest, VectorPathsSumAndSaturateAllBuffersAsThePlainLoops) {
  const std::vector<Case> cases = Cases();
  const std::vector<int16_t> expected = MixWith(MixPath::Scalar, cases);
  int saturated = 0;
  for (int16_t s : expected) saturated += (s == 32767 || s == -32768);
  ASSERT_GT(saturated, 1000);
  for (MixPath path : {MixPath::Sse2, MixPath::Avx2}) {
    if (!Mixer::Offers(path)) continue;
    SCOPED_TRACE(Name(path));
    EXPECT_EQ(Differences(MixWith(path, cases), expected), 0u);
  }
}

}  // namespace
}  // namespace platform::sound_detail
