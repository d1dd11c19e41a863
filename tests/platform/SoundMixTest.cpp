// The mix sample for sample: a set of buffers of every format, at several rates and levels, looping
// and played once, mixed by the clocked device and compared with a plain loop that follows the
// mixing rules (position from the elapsed time, 16-bit linear interpolation, Q16 gain, saturation).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/sound/Sound.h"
#include "platform/sys/Clock.h"
#include "support/AudioCheck.h"

namespace platform {
namespace {

constexpr int64_t kTicksPerSecond = 441000;  // a device frame is 10 ticks, a millisecond 441

struct Case {
  uint32_t rate;
  uint16_t channels;
  uint16_t bits;
  uint32_t frames;
  int32_t level;
  bool looping;
  uint32_t startFrame;  // set before play
  uint32_t playMs;
  uint32_t stopMs;  // 0: never stopped
};

// Full-scale noise for some, so that the sum saturates; a seed per buffer.
std::vector<uint8_t> Content(const Case& c, uint32_t seed) {
  std::vector<uint8_t> bytes(static_cast<size_t>(c.frames) * c.channels * c.bits / 8);
  uint32_t x = seed * 2654435761u + 1;
  for (uint8_t& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(x >> 24);
  }
  return bytes;
}

int32_t ReferenceGain(int32_t level) {
  if (level <= kVolumeMin) return 0;
  return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, level / 2000.0)));
}

int64_t ReferenceSample(const Case& c, const std::vector<uint8_t>& data, uint64_t frame, int channel) {
  int ch = c.channels == 2 ? channel : 0;
  size_t at = static_cast<size_t>(frame) * c.channels * c.bits / 8;
  if (c.bits == 8) return (static_cast<int64_t>(data[at + ch]) - 128) * 256;
  return static_cast<int16_t>(data[at + 2 * ch] | (data[at + 2 * ch + 1] << 8));
}

// The device frames [0, total) of the mix of the cases.
std::vector<int16_t> ReferenceMix(const std::vector<Case>& cases, const std::vector<std::vector<uint8_t>>& data,
                                  uint32_t total) {
  std::vector<int16_t> out(static_cast<size_t>(total) * 2);
  for (uint32_t f = 0; f < total; ++f) {
    int64_t tick = static_cast<int64_t>(f) * 10;
    int64_t sum[2] = {0, 0};
    for (size_t k = 0; k < cases.size(); ++k) {
      const Case& c = cases[k];
      int64_t start = static_cast<int64_t>(c.playMs) * 441;
      if (tick < start || (c.stopMs != 0 && tick >= static_cast<int64_t>(c.stopMs) * 441)) continue;
      int64_t num = (tick - start) * c.rate;
      uint64_t idx = c.startFrame + static_cast<uint64_t>(num / kTicksPerSecond);
      int64_t frac = (num % kTicksPerSecond) * 65536 / kTicksPerSecond;
      uint64_t next;
      if (c.looping) {
        idx %= c.frames;
        next = (idx + 1) % c.frames;
      } else {
        if (idx >= c.frames) continue;
        next = std::min<uint64_t>(idx + 1, c.frames - 1);
      }
      for (int ch = 0; ch < 2; ++ch) {
        int64_t a = ReferenceSample(c, data[k], idx, ch);
        int64_t b = ReferenceSample(c, data[k], next, ch);
        int64_t s = a + static_cast<int64_t>(std::floor(static_cast<double>((b - a) * frac) / 65536.0));
        sum[ch] += static_cast<int64_t>(std::floor(static_cast<double>(s * ReferenceGain(c.level)) / 65536.0));
      }
    }
    for (int ch = 0; ch < 2; ++ch) out[2 * f + ch] = static_cast<int16_t>(std::clamp<int64_t>(sum[ch], -32768, 32767));
  }
  return out;
}

uint32_t Fnv1a(const std::vector<int16_t>& samples) {
  uint32_t h = 2166136261u;
  for (int16_t s : samples) {
    for (int i = 0; i < 2; ++i) {
      h ^= static_cast<uint8_t>(static_cast<uint16_t>(s) >> (8 * i));
      h *= 16777619u;
    }
  }
  return h;
}

TEST(SoundMixTest, EveryFormatRateAndLevelMixesAsThePlainLoopSays) {
  const std::vector<Case> cases = {
      {44100, 2, 16, 44100, 0, true, 0, 0, 0},             // the device's own format, full level
      {44100, 2, 16, 30000, -600, true, 100, 3, 0},        // odd start: a constant fraction
      {22050, 2, 16, 22050, -600, true, 0, 10, 0},
      {22050, 1, 16, 8000, 0, false, 0, 7, 0},             // ends inside the run
      {11025, 1, 8, 11025, -1234, true, 0, 1, 1001},       // stopped midway
      {8000, 2, 8, 37, -1, true, 5, 20, 0},                // a loop shorter than a mixing block
      {48000, 1, 16, 48000, -3000, true, 0, 33, 0},        // down-sampled
      {32000, 2, 16, 20000, 0, false, 19990, 50, 0},       // played once from near its end
      {96000, 2, 8, 96000, -10000, true, 0, 0, 0},         // silent
      {44100, 1, 8, 500, -200, false, 0, 999, 0},
      {199999, 1, 16, 65536, -50, true, 0, 2, 0},          // more than four source frames a device frame
      {100, 2, 16, 300, 0, true, 0, 5, 0},                 // the lowest rate
  };
  std::vector<std::vector<uint8_t>> data;
  for (size_t k = 0; k < cases.size(); ++k) data.push_back(Content(cases[k], static_cast<uint32_t>(k + 1)));

  const std::string path = ::testing::TempDir() + "/soundmix_" + std::to_string(getpid()) + ".wav";
  UseVirtualTime(1);
  {
    auto device = SoundDevice::CreateClocked(path);
    std::vector<std::unique_ptr<SoundBuffer>> buffers(cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
      const Case& c = cases[k];
      BufferDesc d;
      d.flags = kBufferCtrlVolume;
      d.bufferBytes = static_cast<uint32_t>(data[k].size());
      d.format.channels = c.channels;
      d.format.samplesPerSec = c.rate;
      d.format.bitsPerSample = c.bits;
      d.format.blockAlign = static_cast<uint16_t>(c.channels * c.bits / 8);
      d.format.avgBytesPerSec = c.rate * d.format.blockAlign;
      ASSERT_TRUE(Succeeded(device->CreateBuffer(d, &buffers[k])));
      void* p;
      uint32_t n;
      ASSERT_TRUE(Succeeded(buffers[k]->Lock(0, 0, &p, &n, nullptr, nullptr, kLockEntireBuffer)));
      std::memcpy(p, data[k].data(), n);
      ASSERT_TRUE(Succeeded(buffers[k]->Unlock(p, n, nullptr, 0)));
      ASSERT_TRUE(Succeeded(buffers[k]->SetVolume(c.level)));
      ASSERT_TRUE(Succeeded(buffers[k]->SetCurrentPosition(c.startFrame * d.format.blockAlign)));
    }
    // Steps of one millisecond first (blocks of 44 and 45 frames), then long ones across
    // the device's mixing chunks.
    for (uint32_t ms = 0; ms < 2000; ms += ms < 1100 ? 1 : 450) {
      if (ms > NowMs()) SleepMs(static_cast<uint32_t>(ms - NowMs()));
      for (size_t k = 0; k < cases.size(); ++k) {
        if (cases[k].playMs == ms) buffers[k]->Play(cases[k].looping ? kPlayLooping : 0);
        if (cases[k].stopMs == ms && cases[k].stopMs != 0) buffers[k]->Stop();
      }
    }
    SleepMs(static_cast<uint32_t>(2000 - NowMs()));
  }
  UseRealTime();
  audio_check::Capture capture = audio_check::ReadCapture(path);
  std::remove(path.c_str());
  ASSERT_TRUE(capture.ok);
  ASSERT_EQ(capture.left.size(), 88200u);

  std::vector<int16_t> mixed(capture.left.size() * 2);
  for (size_t i = 0; i < capture.left.size(); ++i) {
    mixed[2 * i] = capture.left[i];
    mixed[2 * i + 1] = capture.right[i];
  }
  std::vector<int16_t> expected = ReferenceMix(cases, data, 88200);
  size_t differ = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (mixed[i] != expected[i] && differ++ < 5)
      ADD_FAILURE() << "frame " << i / 2 << " channel " << i % 2 << ": " << mixed[i] << " not " << expected[i];
  }
  EXPECT_EQ(differ, 0u);
  int saturated = 0;
  for (int16_t s : expected) saturated += (s == 32767 || s == -32768);
  EXPECT_GT(saturated, 100);
  // The same mix as the device gave before its loops were specialised.
  EXPECT_EQ(Fnv1a(mixed), 3335746267u);
}

}  // namespace
}  // namespace platform
