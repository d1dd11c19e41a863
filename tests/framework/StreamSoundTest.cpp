/*
 * Plays generated Ogg Vorbis tones through a streaming channel and checks its timing, sound, fades
 * and clean-up. Time is virtual and the device clocked, so waits are exact and the mix can be
 * captured to a file. A test opens a stream, plays it, sleeps in virtual time, then looks at the
 * channel's state or measures the captured tone. A channel has to be opened before each Play,
 * because both Stop and the natural end close it.
 */
#include "framework/StreamSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <set>

#include "framework/SoundVolume.h"
#include "SoundFixtures.h"

namespace {

using namespace sound_fixtures;

constexpr double kRate = 44100;
constexpr double kTone = 1000;
constexpr double kAmplitude = 10000;

// The 1 kHz component of a window, referred to the capture's first sample.
std::complex<double> Component(const std::vector<int16_t>& s, size_t first, size_t count) {
  // Correlates the window with a 1 kHz wave; the factor 2 / count makes the magnitude the tone's
  // amplitude. The phase counts from sample 0, not from the window, so all windows of one unbroken
  // sine give the same angle. Use whole periods: 441 samples are exactly 10 of 44.1 each, which
  // cancels a constant offset.
  std::complex<double> sum = 0;
  for (size_t i = first; i < first + count; ++i)
    sum += static_cast<double>(s[i]) * std::polar(1.0, -2 * M_PI * kTone * static_cast<double>(i) / kRate);
  return sum * 2.0 / static_cast<double>(count);
}

// Multiplies before dividing to keep the fraction of 44.1 samples per millisecond: 50 ms gives
// 2205. The result is rounded down, so 1 ms gives 44.
size_t SampleAt(uint64_t ms) { return static_cast<size_t>(ms * 441 / 10); }

class StreamSoundTest : public ClockedSound {
 protected:
  // The base SetUp asks for this path when it creates the device; the folder exists by then, since
  // members are built before SetUp runs.
  std::string CapturePath() override { return folder_.Host("mix.wav"); }
  void SetUp() override {
    ClockedSound::SetUp();
    stream_.SetDevice(device_.get());
  }
  void TearDown() override {
    // The stream has to end before the base class releases the device that it plays on.
    stream_.Stop();
    ClockedSound::TearDown();
  }
  // A 1 kHz sine of the given length as Ogg Vorbis, stereo at 44,100 Hz.
  std::string Tone(const std::string& name, uint32_t ms) {
    std::string wav = folder_.Host(name + ".wav");
    std::string ogg = folder_.Host(name + ".ogg");
    // The frame count is worked out in 32 bits, which holds for tones up to about 97 seconds; 500
    // ms gives 22050 frames.
    EXPECT_TRUE(audio_check::WriteWav(wav, 44100, 2, 16,
                                      audio_check::Sine16(kTone, 44100, 2, 44100 * ms / 1000, kAmplitude)));
    EXPECT_TRUE(Encode(wav, ogg));
    return folder_.Windows(name + ".ogg");
  }
  audio_check::Capture Mix() {
    // Releases the device before the capture is read, so this is the last step of a test and the
    // stream must have ended or been stopped first.
    device_.reset();
    return audio_check::ReadCapture(CapturePath());
  }
  int32_t Level() {
    // The levels of the volume law are never above 0, so a result of 1 means that none was read.
    // The stream must be open, as GetBuffer is null otherwise.
    int32_t level = 1;
    stream_.GetBuffer()->GetVolume(&level);
    return level;
  }
  TempFolder folder_;
  CStreamSound stream_;
};

TEST_F(StreamSoundTest, AShortStreamPlaysItsHalfToTheEndThenStopsAndFreesTheChannel) {
  std::string path = Tone("short", 500);
  ASSERT_EQ(stream_.Open(path), 0);
  stream_.SetVolume(100);
  uint64_t t0 = platform::NowMs();
  ASSERT_TRUE(stream_.Play(false));
  EXPECT_TRUE(stream_.IsPlaying());
  uint64_t took = SleepUntil([&] { return !stream_.IsPlaying(); }, 5000);
  // The end lies in the first half, which plays out (tail, then silence) a second after the start.
  EXPECT_GE(took, 1000u);
  EXPECT_LE(took, 1010u);
  EXPECT_EQ(stream_.GetBuffer(), nullptr);
  EXPECT_FALSE(stream_.Play(false));  // it has to be opened again
  EXPECT_EQ(stream_.GetName(), "short.ogg");
  platform::SleepMs(300);
  audio_check::Capture c = Mix();
  ASSERT_TRUE(c.ok);
  size_t start = SampleAt(t0 + 1);
  // Both windows are 100 ms long and start 100 and 300 ms in, well inside the 500 ms tone. The
  // silence check starts at 560 ms, which leaves 60 ms for the tail of the encoded sound.
  EXPECT_NEAR(std::abs(Component(c.left, start + SampleAt(100), 4410)), kAmplitude, kAmplitude * 0.03);
  EXPECT_NEAR(std::abs(Component(c.right, start + SampleAt(300), 4410)), kAmplitude, kAmplitude * 0.03);
  EXPECT_LT(audio_check::PeakAbs(c.left, start + SampleAt(560), SampleAt(1000)), 100);
}

TEST_F(StreamSoundTest, ALoopingStreamStartsOverWithoutAGapOrARepeatedBlock) {
  // 500 whole periods: played seamlessly, the loop is one unbroken sine.
  ASSERT_EQ(stream_.Open(Tone("loop", 500)), 0);
  stream_.SetVolume(100);
  uint64_t t0 = platform::NowMs();
  ASSERT_TRUE(stream_.Play(true));
  // Long enough for the half-second tone to start over six times.
  platform::SleepMs(3200);
  EXPECT_TRUE(stream_.IsPlaying());
  stream_.Stop();
  EXPECT_FALSE(stream_.IsPlaying());
  audio_check::Capture c = Mix();
  ASSERT_TRUE(c.ok);
  std::complex<double> reference = Component(c.left, SampleAt(t0 + 50), 441);
  ASSERT_NEAR(std::abs(reference), kAmplitude, kAmplitude * 0.05);
  // Windows of 10 ms every 5 ms overlap, so a gap at any point of this stretch falls into at least
  // one of them and lowers its amplitude.
  for (uint64_t ms = t0 + 50; ms < t0 + 3100; ms += 5) {
    for (const auto* side : {&c.left, &c.right}) {
      std::complex<double> x = Component(*side, SampleAt(ms), 441);
      ASSERT_NEAR(std::abs(x), kAmplitude, kAmplitude * 0.05) << "at " << ms - t0 << " ms";
      // One sample lost or repeated turns the phase by 2 pi / 44.1, about 0.14, so the limit of
      // 0.1 catches even a single one.
      ASSERT_LT(std::abs(std::arg(x / reference)), 0.1) << "at " << ms - t0 << " ms";
    }
  }
}

TEST_F(StreamSoundTest, StreamsThatGiveNothingOrCannotBeDecodedEndInsteadOfSpinning) {
  // No samples at all: a looping stream that seeks back finds nothing again and has to end, not
  // try for ever.
  std::string emptyWav = folder_.Host("empty.wav");
  ASSERT_TRUE(audio_check::WriteWav(emptyWav, 44100, 2, 16, {}));
  ASSERT_TRUE(Encode(emptyWav, folder_.Host("empty.ogg")));
  ASSERT_EQ(stream_.Open(folder_.Windows("empty.ogg")), 0);
  ASSERT_TRUE(stream_.Play(true));
  EXPECT_LE(SleepUntil([&] { return !stream_.IsPlaying(); }, 5000), 1010u);

  // Audio pages overwritten with noise: whatever decodes plays, the rest is skipped.
  std::string good = Tone("broken", 3000);
  std::FILE* f = std::fopen(folder_.Host("broken.ogg").c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  // The first 6000 bytes stay as encoded, so that Open still succeeds; after them one byte in 97
  // is replaced.
  for (long at = 6000; at < size; at += 97) {
    std::fseek(f, at, SEEK_SET);
    std::fputc(static_cast<int>((at * 37) & 0xFF), f);
  }
  std::fclose(f);
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    ASSERT_EQ(stream_.Open(good), 0);
    ASSERT_TRUE(stream_.Play(loop));
    // The time is not checked, since a looping stream may still find enough to play. What counts
    // is that Stop then returns promptly.
    SleepUntil([&] { return !stream_.IsPlaying(); }, 6000);
    uint64_t before = platform::NowMs();
    stream_.Stop();
    EXPECT_LT(platform::NowMs() - before, 50u);
    EXPECT_FALSE(stream_.IsPlaying());
  }

  ASSERT_TRUE(WriteFile(folder_.Host("text.ogg"), {'n', 'o', 't', ' ', 'o', 'g', 'g'}));
  EXPECT_EQ(stream_.Open(folder_.Windows("text.ogg")), -1);
  EXPECT_EQ(stream_.Open(folder_.Windows("missing.ogg")), -1);
  EXPECT_EQ(stream_.GetName(), "broken.ogg");
}

TEST_F(StreamSoundTest, StopDuringTheNaturalEndDoesNotWaitOutItsTimeOut) {
  ASSERT_EQ(stream_.Open(Tone("end", 300)), 0);
  uint64_t t0 = platform::NowMs();
  ASSERT_TRUE(stream_.Play(false));
  while (platform::NowMs() < t0 + 990) platform::SleepMs(1);
  // A slow fade whose next step falls after the end: the thread ends by the end, not the fade.
  stream_.FadeOut(2);
  platform::SleepMs(5);
  // About 995 ms after the start the first half has not quite played out, so Stop below meets a
  // thread that has both its end and a fade step ahead of it.
  ASSERT_TRUE(stream_.IsPlaying());
  uint64_t before = platform::NowMs();
  stream_.Stop();
  EXPECT_LT(platform::NowMs() - before, 50u);
  EXPECT_FALSE(stream_.IsPlaying());
  ASSERT_EQ(stream_.Open(folder_.Windows("end.ogg")), 0);
  EXPECT_TRUE(stream_.Play(false));  // no fade left behind
}

TEST_F(StreamSoundTest, StopEndsThePlayingThreadAndClosesTheChannel) {
  std::string path = Tone("stop", 3000);
  ASSERT_EQ(stream_.Open(path), 0);
  ASSERT_TRUE(stream_.Play(true));
  // A playing channel refuses a second Play, and Open as well, so the running stream keeps its
  // file and buffer.
  EXPECT_FALSE(stream_.Play(true));
  EXPECT_EQ(stream_.Open(path), -1);
  platform::SleepMs(700);
  uint64_t before = platform::NowMs();
  stream_.Stop();
  EXPECT_LE(platform::NowMs() - before, 10u);
  EXPECT_FALSE(stream_.IsPlaying());
  EXPECT_EQ(stream_.GetBuffer(), nullptr);
  EXPECT_FALSE(stream_.Play(false));
  stream_.Stop();  // nothing open: nothing to do
  ASSERT_EQ(stream_.Open(path), 0);
  stream_.Stop();  // opened, not playing: closes it
  EXPECT_EQ(stream_.GetBuffer(), nullptr);
  EXPECT_FALSE(stream_.Play(false));
}

TEST_F(StreamSoundTest, WithoutADeviceNothingOpens) {
  CStreamSound spare;
  EXPECT_EQ(spare.SetDevice(nullptr), -1);
  // Without a device the result is -2 even for a good file; -1 is for files that are missing or
  // cannot be read as Ogg.
  EXPECT_EQ(spare.Open(Tone("spare", 100)), -2);
  EXPECT_FALSE(spare.Play(false));
  EXPECT_FALSE(spare.IsPlaying());
  // The volume is kept without a device too, as n + 1 held within 1 to 100.
  spare.SetVolume(99);
  EXPECT_EQ(spare.GetVolume(), 100.0f);
  spare.SetVolume(100);
  EXPECT_EQ(spare.GetVolume(), 100.0f);
  spare.SetVolume(-5);
  EXPECT_EQ(spare.GetVolume(), 1.0f);
  EXPECT_EQ(stream_.GetVolume(), 99.0f);  // as SetDevice leaves it
}

TEST_F(StreamSoundTest, GetNameIsThePartAfterTheLastBackslashOfAnyDepth) {
  EXPECT_EQ(stream_.GetName(), "");
  std::string host = folder_.Host();
  std::string windows = folder_.Windows("");
  // Nests eight folders to make the path longer than 200 bytes, which a short fixed buffer for the
  // path or name would not hold.
  for (int i = 0; i < 8; ++i) {
    std::string part = "folder_with_a_long_name_" + std::to_string(i);
    host += "/" + part;
    ASSERT_EQ(mkdir(host.c_str(), 0755), 0);
  }
  Tone("deep", 100);
  // "ソ" ends in the byte of "\": it is not a separator.
  std::string name = "\x83\x5C" "deep.ogg";
  // On disk the name is UTF-8, while Open is given the Shift-JIS form, so the path has to be
  // converted on the way.
  ASSERT_EQ(std::rename(folder_.Host("deep.ogg").c_str(), (host + "/\xE3\x82\xBD" "deep.ogg").c_str()), 0);
  std::string path = platform::FromHostPath(host) + "\\" + name;
  ASSERT_GT(path.size(), 200u);
  ASSERT_EQ(stream_.Open(path), 0);
  EXPECT_EQ(stream_.GetName(), name);
  EXPECT_EQ(stream_.Open(platform::FromHostPath(host) + "\\none.ogg"), -1);
  EXPECT_EQ(stream_.GetName(), name);  // a failed open keeps the last name

  std::string current = platform::GetCurrentFolder();
  ASSERT_TRUE(platform::SetCurrentFolder(platform::FromHostPath(host)));
  // A bare name has no backslash, so all of it is the name, even with the byte 0x5C inside its
  // first character.
  EXPECT_EQ(stream_.Open(name), 0);
  EXPECT_EQ(stream_.GetName(), name);
  // The current folder belongs to the whole process and would carry over into later tests.
  platform::SetCurrentFolder(current);
}

// One kind of fade: the type given to FadeOut, how far the position f moves at each step, and the
// number of steps until f reaches 100 or more. Type 3 moves by 15, so it needs 7 steps.
struct StreamFade {
  int type;
  int step;
  int steps;
};

class StreamFadeTest : public StreamSoundTest, public ::testing::WithParamInterface<StreamFade> {};

TEST_P(StreamFadeTest, FadesStepByTheFadingLawAndEndTheStream) {
  const StreamFade c = GetParam();
  ASSERT_EQ(stream_.Open(Tone("fade", 500)), 0);
  stream_.SetVolume(100);
  ASSERT_TRUE(stream_.Play(true));
  platform::SleepMs(20);
  stream_.FadeOut(c.type);
  std::vector<int32_t> seen;
  uint64_t took = SleepUntil(
      [&] {
        // This comes first because the buffer is gone once the stream has ended, and Level needs
        // it.
        if (!stream_.IsPlaying()) return true;
        if (Level() != (seen.empty() ? 0 : seen.back())) seen.push_back(Level());
        return false;
      },
      10000);
  // The first step, at f = 0, keeps the level at 0; the last one ends the stream in its pass.
  std::vector<int32_t> expected;
  // For type 3 the positions are 0, 15, 30, 45, 60, 75 and 90. Leaving out the first and the last
  // gives k from 1 to 5, so five levels are expected.
  for (int k = 1; k < c.steps - 1; ++k) expected.push_back(FadingLevel(100, static_cast<float>(k * c.step)));
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(stream_.IsPlaying());
  // Allows 40 ms for each step and 100 ms on top, so the slowest fade has 4100 ms.
  EXPECT_LT(took, 40u * c.steps + 100);
}

INSTANTIATE_TEST_SUITE_P(Types, StreamFadeTest,
                         ::testing::Values(StreamFade{0, 5, 20}, StreamFade{1, 2, 50}, StreamFade{2, 1, 100},
                                           StreamFade{3, 15, 7}));

TEST_F(StreamSoundTest, AVolumeChangeDuringAFadeKeepsTheFadeFactor) {
  ASSERT_EQ(stream_.Open(Tone("volume", 500)), 0);
  stream_.SetVolume(100);
  ASSERT_TRUE(stream_.Play(true));
  EXPECT_EQ(Level(), 0);
  stream_.SetVolume(49);
  platform::SleepMs(20);
  EXPECT_EQ(Level(), PlainLevel(50));
  stream_.SetVolume(100);
  platform::SleepMs(20);
  stream_.FadeOut(2);
  platform::SleepMs(400);
  // All levels that the fade can take at whole positions, for the full and the halved volume. The
  // test does not know the exact position, so it asks only which set a level belongs to.
  std::set<int32_t> full, half;
  for (int f = 0; f < 100; ++f) {
    full.insert(FadingLevel(100, static_cast<float>(f)));
    half.insert(FadingLevel(50, static_cast<float>(f)));
  }
  int32_t before = Level();
  EXPECT_TRUE(full.count(before) && before < 0);
  stream_.SetVolume(49);
  platform::SleepMs(9);
  int32_t after = Level();
  EXPECT_TRUE(half.count(after)) << after;
  // Halving the volume lowers the level by 1386. The limits around it leave room for a fade step
  // in between, but not for a level that lost its fade factor.
  EXPECT_LT(after, before - 1300);  // about 2000 ln 0.5 lower, at nearly the same position
  EXPECT_GT(after, before - 1450);
}

}  // namespace

namespace {

using namespace sound_fixtures;

// Uses the clocked device without a capture, since only the time until the end matters here.
class UnseekableStreamTest : public ClockedSound {
 protected:
  TempFolder folder_;
};

// A pipe cannot seek: the looping stream ends at its end instead of seeking for ever.
TEST_F(UnseekableStreamTest, ALoopingStreamThatCannotSeekEndsAtItsEnd) {
  std::string wav = folder_.Host("pipe.wav");
  ASSERT_TRUE(audio_check::WriteWav(wav, 44100, 2, 16, audio_check::Sine16(1000, 44100, 2, 44100 * 3 / 10, 8000)));
  ASSERT_TRUE(Encode(wav, folder_.Host("pipe.ogg")));
  std::string fifo = folder_.Host("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Runs in the background because opening a pipe for writing waits for a reader, and the reader
  // is the Open below.
  ASSERT_EQ(std::system(("cat '" + folder_.Host("pipe.ogg") + "' > '" + fifo + "' &").c_str()), 0);
  CStreamSound stream;
  stream.SetDevice(device_.get());
  ASSERT_EQ(stream.Open(folder_.Windows("fifo")), 0);
  ASSERT_TRUE(stream.Play(true));
  // The 300 ms tone lies within the first half of the buffer, so the stream ends about a second
  // after its start, as one without a loop does.
  EXPECT_LE(SleepUntil([&] { return !stream.IsPlaying(); }, 5000), 1010u);
  EXPECT_FALSE(stream.IsPlaying());
}

}  // namespace
