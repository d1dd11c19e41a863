/*
 * Exercises CWaveSound end to end: wave files built in memory are written to a temporary folder or
 * packed into a package, loaded, and then checked through the sound buffer, its level and the last
 * log line. The fixtures stack: one adds file writing to a sound device on a test clock, the next
 * loads a long looping sound for the volume and fade tests, and a parameterised one runs the fade
 * types. Sleeps advance the clock that the fades follow, so elapsed times can be compared exactly.
 * The capture test stands apart and measures the recorded mix once the device is closed.
 */
#include "framework/WaveSound.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/Log.h"
#include "framework/PackFormat.h"
#include "framework/SoundVolume.h"
#include "SoundFixtures.h"

namespace {

using namespace sound_fixtures;

// Counts up from first and wraps at 256, so in Bytes(400) element 256 is 0 again. Neighbouring
// bytes differ, which makes a copy that starts a few bytes off show up.
std::vector<uint8_t> Bytes(size_t n, uint8_t first = 0) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
  return v;
}

int32_t Level(const CWaveSound& w) {
  // Starts at 1, which no expected level equals, so a GetVolume that wrote nothing would fail the
  // comparison.
  int32_t level = 1;
  w.GetBuffer()->GetVolume(&level);
  return level;
}

std::vector<uint8_t> BufferBytes(const CWaveSound& w) {
  platform::SoundBuffer* b = w.GetBuffer();
  void* p = nullptr;
  uint32_t n = 0;
  // The flag selects the whole buffer, so the size passed is 0 and n receives the real length. The
  // bytes are copied before Unlock, while p is still valid.
  b->Lock(0, 0, &p, &n, nullptr, nullptr, platform::kLockEntireBuffer);
  std::vector<uint8_t> out(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n);
  b->Unlock(p, 0, nullptr, 0);
  return out;
}

// Looks at the newest line only, so it must be called right after the action that logs. An empty
// queue gives false.
bool LastLogHas(const std::string& text) {
  const auto& lines = g_LogQueue.Lines();
  return !lines.empty() && lines.back().find(text) != std::string::npos;
}

class WaveSoundTest : public ClockedSound {
 protected:
  // Returns the Windows form of the path, which is what Load takes. Writing the same name again
  // replaces the file, as the table tests do for each case.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    EXPECT_TRUE(WriteFile(folder_.Host(name), bytes));
    return folder_.Windows(name);
  }
  TempFolder folder_;
};

struct ParseCase {
  const char* what;
  std::vector<uint8_t> file;
  bool loads;
  // The expected buffer format, not the header's: a file with 0 bits is listed here with 16. Cases
  // that must not load leave these at zero.
  uint16_t channels, bits, blockAlign;
  uint32_t rate;
  std::vector<uint8_t> data;
};

TEST_F(WaveSoundTest, FilesLoadByTheirChunksWhereverTheyStand) {
  std::vector<uint8_t> pcm = Bytes(400);
  std::vector<ParseCase> cases = {
      {"plain 16-byte fmt", Riff({{"fmt ", Fmt(1, 2, 22050, 16)}, {"data", pcm}}), true, 2, 16, 4, 22050, pcm},
      {"18-byte fmt", Riff({{"fmt ", Fmt(1, 1, 11025, 8, 18)}, {"data", pcm}}), true, 1, 8, 1, 11025, pcm},
      {"40-byte extensible PCM", Riff({{"fmt ", Fmt(0xFFFE, 2, 48000, 16, 40)}, {"data", pcm}}), true, 2, 16, 4,
       48000, pcm},
      {"LIST before fmt", Riff({{"LIST", Bytes(26, 'a')}, {"fmt ", Fmt(1, 1, 8000, 16)}, {"data", pcm}}), true, 1, 16,
       2, 8000, pcm},
      {"bits 0 plays as 16-bit", Riff({{"fmt ", Fmt(1, 2, 44100, 0)}, {"data", pcm}}), true, 2, 16, 4, 44100, pcm},
      {"data length beyond the file", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", pcm, 100000}}), true, 1, 16, 2,
       8000, pcm},
      {"fmt length beyond the file", Riff({{"data", pcm}, {"fmt ", Fmt(1, 1, 8000, 16), 1 << 30}}), false, 0, 0, 0, 0,
       {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case, so a failed load cannot pass on the sound of the case before.
    CWaveSound w;
    w.SetDevice(device_.get());
    std::string path = Write("case.wav", c.file);
    // Stops the test on a mismatch, because the checks below use the buffer that a successful load
    // creates.
    ASSERT_EQ(w.Load(path), c.loads);
    if (!c.loads) continue;
    EXPECT_EQ(w.GetName(), path);
    const platform::WaveFormat& f = w.GetBuffer()->Format();
    EXPECT_EQ(f.formatTag, platform::kWaveFormatPcm);
    EXPECT_EQ(f.channels, c.channels);
    EXPECT_EQ(f.bitsPerSample, c.bits);
    EXPECT_EQ(f.blockAlign, c.blockAlign);
    EXPECT_EQ(f.samplesPerSec, c.rate);
    // For stereo 16-bit at 22050 Hz this is 22050 * 4 = 88200 bytes a second.
    EXPECT_EQ(f.avgBytesPerSec, c.rate * c.blockAlign);
    EXPECT_EQ(BufferBytes(w), c.data);
  }
}

TEST_F(WaveSoundTest, UnusableFilesAreRefusedWithALogLine) {
  std::vector<uint8_t> pcm = Bytes(400);
  // The third case is only 12 bytes long: the tag is its last four bytes, with no room for a chunk
  // length after it, and it must count as having no fmt chunk.
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* log;
    // True when a chunk is missing. A format that is not PCM, or a buffer that is refused, costs
    // the channel its earlier sound: the name becomes empty and Play fails.
    bool keepsEarlierSound;
  } cases[] = {
      {"no fmt", Riff({{"data", pcm}}), "no fmt chunk", true},
      {"no data", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}}), "no data chunk", true},
      {"fmt tag at the very end", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'f', 'm', 't', ' '}, "no fmt chunk", true},
      {"IEEE float", Riff({{"fmt ", Fmt(3, 1, 8000, 32)}, {"data", pcm}}), "not a PCM wave", false},
      {"ADPCM", Riff({{"fmt ", Fmt(2, 1, 8000, 4)}, {"data", pcm}}), "not a PCM wave", false},
      {"extensible float", Riff({{"fmt ", Fmt(0xFFFE, 2, 48000, 32, 40, 3)}, {"data", pcm}}), "not a PCM wave", false},
      {"three channels", Riff({{"fmt ", Fmt(1, 3, 8000, 16)}, {"data", pcm}}), "buffer refused", false},
      {"empty data", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", {}}}), "buffer refused", false},
  };
  std::string good = Write("good.wav", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", pcm}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CWaveSound w;
    w.SetDevice(device_.get());
    // Each bad file is loaded over a working sound, so that there is something to keep or lose.
    ASSERT_TRUE(w.Load(good));
    EXPECT_FALSE(w.Load(Write("bad.wav", c.file)));
    EXPECT_TRUE(LastLogHas(c.log)) << g_LogQueue.Lines().back();
    // A failure before the buffer leaves the earlier sound playable; a refused buffer does not.
    EXPECT_EQ(w.GetName(), c.keepsEarlierSound ? good : "");
    EXPECT_EQ(w.Play(false), c.keepsEarlierSound);
  }
}

TEST_F(WaveSoundTest, AMissingFileKeepsTheEarlierSoundAndAnEmptyChannelRefusesPlay) {
  CWaveSound w;
  w.SetDevice(device_.get());
  EXPECT_FALSE(w.Play(false));
  EXPECT_FALSE(w.Stop());
  EXPECT_EQ(w.GetName(), "");
  std::string good = Write("good.wav", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", Bytes(800)}}));
  ASSERT_TRUE(w.Load(good));
  // A file that cannot be opened counts as an early failure: the name stays and the sound still
  // plays.
  EXPECT_FALSE(w.Load(folder_.Windows("missing.wav")));
  EXPECT_EQ(w.GetName(), good);
  EXPECT_TRUE(w.Play(false));
  EXPECT_TRUE(w.IsPlaying());
  EXPECT_TRUE(w.Stop());
  EXPECT_FALSE(w.IsPlaying());

  CWaveSound silent;  // no device: nothing loads
  EXPECT_FALSE(silent.Load(good));
  EXPECT_FALSE(silent.Play(false));
}

TEST_F(WaveSoundTest, PackageEntriesLoadUnderTheirEntryName) {
  std::vector<uint8_t> wav = Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", Bytes(64, 7)}});
  // These header bytes go in as they are; the record and the wave after them pass through
  // PackScramble.
  std::vector<uint8_t> pack = {'P', 'A', 'C', 'K', 1, 0, 0, 0};
  std::vector<uint8_t> record(kPackRecordSize, 0);
  std::string name = "SOUND\\SE\\hit.wav";
  std::copy(name.begin(), name.end(), record.begin());
  // The record holds the name at offset 0, the entry's size at 128 and its position in the package
  // at 132, both little-endian. With a single record the data starts right after the header and
  // that record.
  WriteLe32(record.data() + 128, static_cast<uint32_t>(wav.size()));
  WriteLe32(record.data() + 132, static_cast<uint32_t>(kPackHeaderSize + kPackRecordSize));
  for (uint8_t b : record) pack.push_back(PackScramble(b));
  for (uint8_t b : wav) pack.push_back(PackScramble(b));
  CPackFile package;
  ASSERT_TRUE(package.Open(Write("system.pkd", pack)));

  CWaveSound w;
  w.SetDevice(device_.get());
  ASSERT_TRUE(w.LoadFromPackage(name, package));
  EXPECT_EQ(w.GetName(), name);
  EXPECT_EQ(BufferBytes(w), Bytes(64, 7));
  // A name the package does not hold leaves the loaded entry in place.
  EXPECT_FALSE(w.LoadFromPackage("SOUND\\SE\\none.wav", package));
  EXPECT_EQ(w.GetName(), name);
}

class WaveLevelTest : public WaveSoundTest {
 protected:
  void SetUp() override {
    WaveSoundTest::SetUp();
    wave_.SetDevice(device_.get());
    // Two seconds, looping, so that the fades and not the end stop it.
    ASSERT_TRUE(wave_.Load(Write("long.wav", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", Bytes(32000)}}))));
  }
  CWaveSound wave_;
};

TEST_F(WaveLevelTest, PlayAndSetVolumeSetThePlainLaw) {
  wave_.GetBuffer()->SetVolume(-3000);
  ASSERT_TRUE(wave_.Play(true));
  EXPECT_EQ(Level(wave_), -3000);  // a volume never set leaves the buffer's level
  // The expected levels show that the stored volume is one above the argument: 30 gives 2000 ln
  // 0.31 = -2342, 0 gives 2000 ln 0.01 = -9210, and 99 gives full volume, level 0.
  wave_.SetVolume(30);
  EXPECT_EQ(Level(wave_), -2342);
  wave_.Stop();
  wave_.SetVolume(0);
  EXPECT_EQ(Level(wave_), -2342);  // only a playing buffer takes it at once
  // Play applies the volume that was stored while the buffer stood still.
  wave_.Play(false);
  EXPECT_EQ(Level(wave_), -9210);
  wave_.SetVolume(99);
  EXPECT_EQ(wave_.GetVolume(), 100.0f);
  EXPECT_EQ(Level(wave_), 0);
}

TEST_F(WaveLevelTest, SetFadeLevelUsesTheFadingLawAtTheStoredPosition) {
  wave_.SetVolume(99);
  wave_.Play(true);
  wave_.SetFadeLevel(50);
  EXPECT_EQ(Level(wave_), -1386);  // 2000 ln 0.5
  // Out-of-range values are held to the ends: 150 acts as full volume and -3 as silence.
  wave_.SetFadeLevel(150);
  EXPECT_EQ(Level(wave_), 0);
  wave_.SetFadeLevel(-3);
  EXPECT_EQ(Level(wave_), kSilentLevel);
  // The volume is stored as 50, and half of that leaves a quarter of the full amplitude.
  wave_.SetVolume(49);
  wave_.SetFadeLevel(50);
  EXPECT_EQ(Level(wave_), -2772);  // 2000 ln 0.25

  // A fade continues from the stored position: 50, 58, ..., 98, then the end.
  wave_.SetVolume(99);
  wave_.SetFadeLevel(50);
  uint64_t start = platform::NowMs();
  // Type 0 moves by 8 every 40 ms. The seventh step, at 280 ms, uses 98 and moves on to 106, past
  // 99, so the next pass stops the buffer at 288 ms.
  wave_.FadeOut(0);
  SleepUntil([&] { return !wave_.IsPlaying(); }, 5000);
  EXPECT_EQ(platform::NowMs() - start, 7u * 40 + 8);
}

// steps counts the positions from 0 up to 99 in jumps of step: 99 / 8 rounds down to 12, plus the
// one at 0, makes 13. In the same way a step of 3 gives 34 and a step of 1 gives 100.
struct FadeCase {
  int type;
  int step;
  int steps;
};

class WaveFadeTest : public WaveLevelTest, public ::testing::WithParamInterface<FadeCase> {
 protected:
  void SetUp() override { WaveLevelTest::SetUp(); }
  void TearDown() override { WaveLevelTest::TearDown(); }
};

// Passes every 8 ms; a step once more than 32 ms have passed since the last (40 ms apart),
// the first step counted from the start of the fade; the buffer stops at the pass after f
// exceeds 99.
TEST_P(WaveFadeTest, StepsFollowTheFadingLawInVirtualTime) {
  const FadeCase c = GetParam();
  wave_.SetVolume(100);
  ASSERT_TRUE(wave_.Play(true));
  wave_.GetBuffer()->SetVolume(-5000);  // a mark the first step overwrites
  const uint64_t t0 = platform::NowMs();
  wave_.FadeOut(c.type);
  // For type 0 this is 13 * 40 + 8 = 528 ms after the start.
  const uint64_t end = t0 + 40u * c.steps + 8;
  // Moves the samples to 4, 12, 20 ms and so on, halfway between passes, so a reading never
  // coincides with a change of level.
  platform::SleepMs(4);
  for (uint64_t now = platform::NowMs(); now < end; now = platform::NowMs()) {
    // k is the number of steps taken so far. At 36 ms it is 0 and the mark still stands; at 44 ms
    // it is 1 and the level is that of position 0; at 84 ms it is 2 and the position is one step
    // on.
    uint64_t k = (now - t0) / 40;
    int32_t expected = k == 0 ? -5000 : FadingLevel(100, static_cast<float>((k - 1) * c.step));
    ASSERT_EQ(Level(wave_), expected) << "at " << now - t0 << " ms";
    ASSERT_TRUE(wave_.IsPlaying());
    platform::SleepMs(8);
  }
  EXPECT_FALSE(wave_.IsPlaying());
  EXPECT_EQ(Level(wave_), kSilentLevel);
  EXPECT_TRUE(wave_.Play(false));  // the channel is free again
}

INSTANTIATE_TEST_SUITE_P(Types, WaveFadeTest,
                         ::testing::Values(FadeCase{0, 8, 13}, FadeCase{1, 3, 34}, FadeCase{2, 1, 100}));

TEST_F(WaveLevelTest, StopDuringAFadeReturnsAtTheThreadsNextPass) {
  wave_.SetVolume(100);
  wave_.Play(true);
  wave_.FadeOut(2);
  platform::SleepMs(100);
  uint64_t before = platform::NowMs();
  size_t logLines = g_LogQueue.Lines().size();
  EXPECT_TRUE(wave_.Stop());
  // Stop may wait for the fade thread, but for no longer than one 8 ms pass, and it must add no
  // log line.
  EXPECT_LE(platform::NowMs() - before, 8u);
  EXPECT_EQ(g_LogQueue.Lines().size(), logLines);
  EXPECT_FALSE(wave_.IsPlaying());
  wave_.FadeOut(0);  // not playing: nothing happens
  EXPECT_TRUE(wave_.Play(true));
  uint64_t fadeStart = platform::NowMs();
  wave_.FadeOut(0);
  // Had this call changed the step to 1, the fade would last 100 * 40 + 8 = 4008 ms, still inside
  // the 5000 ms limit, so the time check below would expose it.
  wave_.FadeOut(2);  // already fading: the step stays 8
  SleepUntil([&] { return !wave_.IsPlaying(); }, 5000);
  EXPECT_EQ(platform::NowMs() - fadeStart, 13u * 40 + 8);
}

}  // namespace

namespace {

using namespace sound_fixtures;

class WaveCaptureTest : public ClockedSound {
 protected:
  // Uses folder_, so it can be called only once the fixture is constructed, not from a base
  // constructor.
  std::string CapturePath() override { return folder_.Host("mix.wav"); }
  TempFolder folder_;
};

// An 8-bit mono file at half the device rate, at volume 50: 2000 ln 0.5 = -1386, which scales
// the amplitude by 10^(-1386 / 2000).
TEST_F(WaveCaptureTest, APlayedFileIsInTheMixAtItsTimeAndLevel) {
  std::vector<uint8_t> pcm;
  // 4410 samples are 0.2 seconds. The tone swings 100 either side of 128, so it stays between 28
  // and 228 and never clips.
  for (int i = 0; i < 22050 / 5; ++i)
    pcm.push_back(static_cast<uint8_t>(128 + std::lround(100 * std::sin(2 * M_PI * 500 * i / 22050.0))));
  ASSERT_TRUE(WriteFile(folder_.Host("tone.wav"), Riff({{"fmt ", Fmt(1, 1, 22050, 8)}, {"data", pcm}})));
  CWaveSound w;
  w.SetDevice(device_.get());
  ASSERT_TRUE(w.Load(folder_.Windows("tone.wav")));
  w.SetVolume(49);
  platform::SleepMs(50);
  ASSERT_TRUE(w.Play(false));
  // Longer than the 200 ms tone, so the sound ends by itself and silence follows it in the
  // capture.
  platform::SleepMs(300);
  EXPECT_FALSE(w.IsPlaying());
  // The device has to be gone before its capture file is read.
  device_.reset();
  audio_check::Capture c = audio_check::ReadCapture(CapturePath());
  ASSERT_TRUE(c.ok);
  // The factor 256 takes 8-bit samples to 16-bit. The last one, about 0.9987, is the loss a 500 Hz
  // tone suffers when midpoints are interpolated to double the rate. The result is about 5184.
  double expected = 100 * 256 * std::pow(10.0, -1386 / 2000.0) * (1 + std::cos(M_PI * 500 / 22050)) / 2;
  EXPECT_EQ(audio_check::PeakAbs(c.left, 0, 2205), 0);
  // The 50 ms wait is 2205 frames and the tone fills the next 8820. A window of 4410 frames holds
  // exactly 50 periods of 500 Hz, which keeps the measurement free of partial cycles.
  EXPECT_NEAR(audio_check::ToneAmplitude(c.left, 2205 + 441, 4410, 500, 44100), expected, expected * 0.01);
  EXPECT_NEAR(audio_check::ToneAmplitude(c.right, 2205 + 4410, 4410, 500, 44100), expected, expected * 0.01);
  EXPECT_EQ(audio_check::PeakAbs(c.left, 2205 + 8820 + 2, 4410), 0);
}

}  // namespace
