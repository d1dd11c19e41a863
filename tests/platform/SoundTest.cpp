/*
 * Exercises sound buffers on the clocked device: creation limits, volume, locking, the play cursor
 * and notifications, and then the mix itself. Most tests switch to virtual time before creating
 * the device, so SleepMs moves the clock by exact amounts and positions can be compared exactly.
 * Tests of the mix have the device write a WAV file, destroy the device, and then measure silence,
 * tone amplitude or single samples in what they read back.
 */
#include "platform/sound/Sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/sys/Clock.h"
#include "platform/sys/Thread.h"
#include "support/AudioCheck.h"

namespace platform {
namespace {

// Derives blockAlign and avgBytesPerSec from the other values, so a description is consistent
// unless a test alters a field afterwards: two 16-bit channels at 44100 Hz give 4 and 176400. The
// default flags allow both volume and notifications.
BufferDesc Desc(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t bytes,
                uint32_t flags = kBufferCtrlVolume | kBufferCtrlPositionNotify) {
  BufferDesc d;
  d.flags = flags;
  d.bufferBytes = bytes;
  d.format.formatTag = kWaveFormatPcm;
  d.format.channels = channels;
  d.format.samplesPerSec = rate;
  d.format.bitsPerSample = bits;
  d.format.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  d.format.avgBytesPerSec = rate * d.format.blockAlign;
  return d;
}

// Locks the whole buffer from offset 0, so there is no wrapped second part to ask for. If bytes is
// shorter than the buffer, the rest keeps what the lock returned.
bool Fill(SoundBuffer& b, const std::vector<uint8_t>& bytes) {
  void* p1;
  uint32_t n1;
  if (!Succeeded(b.Lock(0, 0, &p1, &n1, nullptr, nullptr, kLockEntireBuffer))) return false;
  std::memcpy(p1, bytes.data(), std::min<size_t>(n1, bytes.size()));
  return Succeeded(b.Unlock(p1, n1, nullptr, 0));
}

// The process id keeps test processes running side by side from sharing a file.
std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "/sound_" + std::to_string(getpid()) + "_" + name;
}

// Virtual time starts before the device is created and ends after it is destroyed. Buffers that a
// test holds in locals are gone before TearDown resets the device.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseVirtualTime(10);
    device_ = SoundDevice::CreateClocked("");
  }
  void TearDown() override {
    device_.reset();
    UseRealTime();
  }
  std::unique_ptr<SoundBuffer> Make(const BufferDesc& d) {
    std::unique_ptr<SoundBuffer> b;
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(Succeeded(device_->CreateBuffer(d, &b)));
    return b;
  }
  uint32_t PlayPos(SoundBuffer& b) {
    uint32_t play = 0, write = 0;
    b.GetCurrentPosition(&play, &write);
    return play;
  }
  std::unique_ptr<SoundDevice> device_;
};

TEST(SoundVolume, LevelScalesAmplitudeByTenToTheLevelOverTwoThousand) {
  EXPECT_EQ(VolumeGainQ16(0), 65536);
  // 65536 stands for a gain of 1, and results are rounded: 65536 * 10^-1 = 6553.6 gives 6554, and
  // 655.36 below gives 655.
  EXPECT_EQ(VolumeGainQ16(-2000), 6554);   // a tenth
  EXPECT_EQ(VolumeGainQ16(-4000), 655);    // a hundredth
  EXPECT_EQ(VolumeGainQ16(-602), 32770);   // about a half
  // The formula alone would give 0.66 here and round to 1, so the lowest level has to be a case of
  // its own.
  EXPECT_EQ(VolumeGainQ16(-10000), 0);     // silence
}

TEST_F(SoundTest, CreateBufferRefusesFormatsAndSizesOutsideTheSubset) {
  // Several rows sit just past a limit: 200000 Hz is accepted and 200001 refused, 99 Hz is too
  // low, and 3 bytes cannot hold one 4-byte frame.
  struct Case {
    BufferDesc desc;
    bool ok;
  } cases[] = {
      {Desc(44100, 2, 16, 4096), true},   {Desc(11025, 1, 8, 100), true},
      {Desc(200000, 1, 16, 4), true},     {Desc(32000, 2, 12, 4096), false},
      {Desc(44100, 3, 16, 4096), false},  {Desc(99, 1, 16, 4096), false},
      {Desc(200001, 1, 16, 4096), false}, {Desc(44100, 2, 16, 3), false},
      {Desc(44100, 2, 16, 0x10000000), false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<SoundBuffer> b;
    EXPECT_EQ(Succeeded(device_->CreateBuffer(c.desc, &b)), c.ok)
        << c.desc.format.samplesPerSec << " Hz " << c.desc.format.channels << " ch " << c.desc.format.bitsPerSample
        << " bits " << c.desc.bufferBytes << " bytes";
    EXPECT_EQ(b != nullptr, c.ok);
  }
  BufferDesc badAlign = Desc(44100, 2, 16, 4096);
  // Two 16-bit channels need 4 bytes a frame, so 2 contradicts the other fields.
  badAlign.format.blockAlign = 2;
  std::unique_ptr<SoundBuffer> b;
  EXPECT_EQ(device_->CreateBuffer(badAlign, &b), SoundResult::InvalidParam);
  BufferDesc notPcm = Desc(44100, 2, 16, 4096);
  notPcm.format.formatTag = 2;
  EXPECT_EQ(device_->CreateBuffer(notPcm, &b), SoundResult::InvalidParam);
}

TEST_F(SoundTest, VolumeOutsideTheRangeIsRefusedAndTheLevelStays) {
  auto b = Make(Desc(44100, 2, 16, 4096));
  // Starts at 1, which is no valid level, so that the check for 0 proves GetVolume wrote it.
  int32_t level = 1;
  ASSERT_TRUE(Succeeded(b->GetVolume(&level)));
  EXPECT_EQ(level, 0);
  EXPECT_TRUE(Succeeded(b->SetVolume(-2500)));
  // One step beyond each end of -10000..0. The level read back afterwards must still be -2500.
  EXPECT_EQ(b->SetVolume(-10001), SoundResult::InvalidParam);
  EXPECT_EQ(b->SetVolume(1), SoundResult::InvalidParam);
  b->GetVolume(&level);
  EXPECT_EQ(level, -2500);
  EXPECT_TRUE(Succeeded(b->SetVolume(-10000)));
  b->GetVolume(&level);
  EXPECT_EQ(level, -10000);

  // Created with no control flags. The arguments below are otherwise valid, so the refusals come
  // from the missing flags.
  auto plain = Make(Desc(44100, 2, 16, 4096, 0));
  EXPECT_EQ(plain->SetVolume(-100), SoundResult::ControlUnavailable);
  Event e(false, false);
  PositionNotify n{0, &e};
  EXPECT_EQ(plain->SetNotificationPositions(&n, 1), SoundResult::ControlUnavailable);
}

TEST_F(SoundTest, LockWrapsInTwoPartsAndUnlockWritesOnlyWhatWasWritten) {
  auto b = Make(Desc(44100, 1, 8, 100));
  std::vector<uint8_t> ramp(100);
  // One byte per frame and each byte equal to its offset, so a value read back tells where it came
  // from.
  for (int i = 0; i < 100; ++i) ramp[i] = static_cast<uint8_t>(i);
  ASSERT_TRUE(Fill(*b, ramp));

  void *p1, *p2;
  uint32_t n1, n2;
  // 40 bytes from 80 run past the end at 100: the first part is 80..99, the second 0..19.
  ASSERT_TRUE(Succeeded(b->Lock(80, 40, &p1, &n1, &p2, &n2, 0)));
  ASSERT_EQ(n1, 20u);
  ASSERT_EQ(n2, 20u);
  EXPECT_EQ(static_cast<uint8_t*>(p1)[0], 80);  // the parts hold the buffer's bytes
  EXPECT_EQ(static_cast<uint8_t*>(p2)[0], 0);
  void* q1;
  uint32_t m1;
  // A second Lock is refused while the first is still held.
  EXPECT_EQ(b->Lock(0, 10, &q1, &m1, nullptr, nullptr, 0), SoundResult::InvalidCall);
  std::memset(p1, 0xAA, n1);
  std::memset(p2, 0xBB, n2);
  // All 20 bytes of the second part were set to 0xBB, but only the count given here is kept: bytes
  // 0..4 change and byte 5 still holds its ramp value.
  ASSERT_TRUE(Succeeded(b->Unlock(p1, n1, p2, 5)));  // only five bytes of the second part

  ASSERT_TRUE(Succeeded(b->Lock(0, 0, &q1, &m1, nullptr, nullptr, kLockEntireBuffer)));
  ASSERT_EQ(m1, 100u);
  auto* bytes = static_cast<uint8_t*>(q1);
  EXPECT_EQ(bytes[0], 0xBB);
  EXPECT_EQ(bytes[4], 0xBB);
  EXPECT_EQ(bytes[5], 5);
  EXPECT_EQ(bytes[79], 79);
  EXPECT_EQ(bytes[80], 0xAA);
  EXPECT_EQ(bytes[99], 0xAA);
  b->Unlock(q1, 0, nullptr, 0);

  // Offset 100 is already past the last byte, and 101 bytes exceed the buffer. The last call would
  // wrap but gives nowhere to return the second part.
  EXPECT_EQ(b->Lock(100, 1, &p1, &n1, &p2, &n2, 0), SoundResult::InvalidParam);
  EXPECT_EQ(b->Lock(0, 101, &p1, &n1, &p2, &n2, 0), SoundResult::InvalidParam);
  EXPECT_EQ(b->Lock(90, 20, &p1, &n1, nullptr, nullptr, 0), SoundResult::InvalidParam);
}

TEST_F(SoundTest, PositionFollowsTheClockWrapsWhenLoopingAndStopsAtTheEnd) {
  // One second at 22,050 Hz, 16-bit mono: the cursor is floor(ms * 22050 / 1000) frames along.
  auto looping = Make(Desc(22050, 1, 16, 44100));
  auto once = Make(Desc(22050, 1, 16, 44100));
  // Play begins at 30 ms rather than 0, so a cursor counted from the clock's zero instead of from
  // Play would show.
  SleepMs(30);
  looping->Play(kPlayLooping);
  once->Play(0);
  uint32_t status = 0;
  once->GetStatus(&status);
  EXPECT_EQ(status, kStatusPlaying);
  looping->GetStatus(&status);
  EXPECT_EQ(status, kStatusPlaying | kStatusLooping);

  SleepMs(7);
  EXPECT_EQ(PlayPos(*looping), 154u * 2);  // floor(7 * 22.05) = 154
  SleepMs(993);
  EXPECT_EQ(PlayPos(*looping), 0u);       // exactly one turn
  // The buffer played once has just reached its end after 1000 ms: it stops by itself and its
  // cursor returns to 0.
  once->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(PlayPos(*once), 0u);
  SleepMs(501);
  EXPECT_EQ(PlayPos(*looping), 11047u * 2);  // floor(1501 * 22.05) - 22050

  // Set-position restarts t0 and p0; stop keeps the position.
  looping->SetCurrentPosition(2000);
  SleepMs(3);
  // Positions are in bytes: floor(3 * 22.05) = 66 frames of 2 bytes beyond the new start, 2132 in
  // all.
  EXPECT_EQ(PlayPos(*looping), 2000u + 66u * 2);
  looping->Stop();
  SleepMs(100);
  EXPECT_EQ(PlayPos(*looping), 2000u + 66u * 2);
  looping->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  // 44100 is the buffer's size, the first offset outside it.
  EXPECT_EQ(looping->SetCurrentPosition(44100), SoundResult::InvalidParam);
}

TEST_F(SoundTest, NotificationsSignalAtTheStartOfPlayAndWhenTheCursorPassesThem) {
  auto b = Make(Desc(8000, 2, 16, 32000));  // one second
  Event atStart(false, false), atHalf(false, false), onStop(false, false);
  PositionNotify n[] = {{0, &atStart}, {16000, &atHalf}, {kNotifyOnStop, &onStop}};
  ASSERT_TRUE(Succeeded(b->SetNotificationPositions(n, 3)));
  // This refused call and the next leave the three positions set above in force, as the waits
  // below show.
  EXPECT_EQ(b->SetNotificationPositions(nullptr, 1), SoundResult::InvalidParam);
  PositionNotify outside{32000, &atHalf};
  EXPECT_EQ(b->SetNotificationPositions(&outside, 1), SoundResult::InvalidParam);

  SleepMs(40);
  b->Play(kPlayLooping);
  // Positions cannot be changed while the buffer plays.
  EXPECT_EQ(b->SetNotificationPositions(n, 3), SoundResult::InvalidCall);
  EXPECT_EQ(atStart.Wait(0), WaitResult::Signaled);
  EXPECT_EQ(atHalf.Wait(0), WaitResult::Timeout);

  // Nobody else waits with a deadline: the clock jumps to the half of the buffer.
  EXPECT_EQ(atHalf.Wait(kInfinite), WaitResult::Signaled);
  EXPECT_EQ(NowMs(), 540u);
  // The earlier wait used up the first signal, so this one needs the cursor to wrap to offset 0, a
  // full second after Play at 40 ms.
  EXPECT_EQ(atStart.Wait(kInfinite), WaitResult::Signaled);
  EXPECT_EQ(NowMs(), 1040u);
  // Wrapping round a loop does not count as a stop.
  EXPECT_EQ(onStop.Wait(0), WaitResult::Timeout);
  b->Stop();
  EXPECT_EQ(onStop.Wait(0), WaitResult::Signaled);
}

TEST_F(SoundTest, EveryNotificationPassedInOneStepIsSignalled) {
  // At 1000 Hz with one byte a frame, a byte offset is also the time in milliseconds.
  auto b = Make(Desc(1000, 1, 8, 100));  // 100 ms played once
  Event e10(false, false), e50(false, false), e99(false, false), end(false, false);
  PositionNotify n[] = {{10, &e10}, {50, &e50}, {99, &e99}, {kNotifyOnStop, &end}};
  ASSERT_TRUE(Succeeded(b->SetNotificationPositions(n, 4)));
  b->Play(0);
  SleepMs(60);
  EXPECT_EQ(e10.Wait(0), WaitResult::Signaled);
  EXPECT_EQ(e50.Wait(0), WaitResult::Signaled);
  EXPECT_EQ(e99.Wait(0), WaitResult::Timeout);
  // Reaching the end signals kNotifyOnStop without a call to Stop, and offset 99 is passed on the
  // way.
  EXPECT_EQ(end.Wait(kInfinite), WaitResult::Signaled);
  EXPECT_EQ(NowMs(), 100u);
  EXPECT_EQ(e99.Wait(0), WaitResult::Signaled);
}

TEST(SoundDeviceCreate, TheNosoundFaultLeavesTheGameWithoutADevice) {
  // nosound comes second, so the whole list has to be searched.
  setenv("VELUNE_FAULT", "lost@3,nosound", 1);
  EXPECT_EQ(SoundDevice::Create(), nullptr);
  unsetenv("VELUNE_FAULT");
  UseVirtualTime(10);
  auto device = SoundDevice::Create();
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->IsClocked());
  EXPECT_TRUE(Succeeded(device->SetCooperativeLevel(nullptr, kCooperativeNormal)));
  // Reset by hand, since the local would otherwise outlive the virtual clock.
  device.reset();
  UseRealTime();
}

TEST(SoundDeviceCreate, HeadlessRunsTakeTheClockedDeviceAndCaptureItsMix) {
  std::string path = TempPath("headless.wav");
  setenv("VELUNE_HEADLESS", "1", 1);
  setenv("VELUNE_AUDIO_CAPTURE", path.c_str(), 1);
  UseVirtualTime(10);
  {
    auto device = SoundDevice::Create();
    // Cleared before the first ASSERT, which could leave the test early and pass the settings on
    // to later ones. The capture goes on regardless.
    unsetenv("VELUNE_HEADLESS");
    unsetenv("VELUNE_AUDIO_CAPTURE");
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->IsClocked());
    std::unique_ptr<SoundBuffer> b;
    ASSERT_TRUE(Succeeded(device->CreateBuffer(Desc(44100, 1, 16, 8820), &b)));
    Fill(*b, audio_check::Sine16(441, 44100, 1, 4410, 20000));
    SleepMs(20);
    b->Play(kPlayLooping);
    // Leaving this scope destroys the buffer and then the device, before the file is read.
    SleepMs(100);
  }
  UseRealTime();
  audio_check::Capture c = audio_check::ReadCapture(path);
  std::remove(path.c_str());
  ASSERT_TRUE(c.ok);
  ASSERT_EQ(c.left.size(), 5292u);  // 120 ms
  EXPECT_EQ(audio_check::PeakAbs(c.left, 0, 882), 0);
  EXPECT_NEAR(audio_check::ToneAmplitude(c.left, 882, 4410, 441, 44100), 20000, 200);
}

TEST(SoundDeviceCreate, ARunWithoutSettingsGetsADevice) {
  // The sound card when there is one, else the clocked device on the real clock.
  auto device = SoundDevice::Create();
  ASSERT_NE(device, nullptr);
  std::unique_ptr<SoundBuffer> b;
  EXPECT_TRUE(Succeeded(device->CreateBuffer(Desc(22050, 2, 16, 4096), &b)));
}

// The device is left to each test, which has to destroy it before reading the capture; the fixture
// restores the clock and removes the file.
class SoundCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override { UseVirtualTime(10); }
  void TearDown() override {
    UseRealTime();
    std::remove(path_.c_str());
  }
  std::string path_ = TempPath("capture.wav");
};

TEST_F(SoundCaptureTest, TheMixHoldsTheToneAtItsTimeAndLevel) {
  auto device = SoundDevice::CreateClocked(path_);
  std::unique_ptr<SoundBuffer> full, resampled;
  ASSERT_TRUE(Succeeded(device->CreateBuffer(Desc(44100, 2, 16, 44100 * 4 / 5), &full)));  // 200 ms
  ASSERT_TRUE(Succeeded(device->CreateBuffer(Desc(22050, 1, 16, 22050 / 5 * 2), &resampled)));
  ASSERT_TRUE(Fill(*full, audio_check::Sine16(1000, 44100, 2, 44100 / 5, 16000)));
  ASSERT_TRUE(Fill(*resampled, audio_check::Sine16(2500, 22050, 1, 22050 / 5, 12000)));
  full->SetVolume(-600);  // amplitude times 10^-0.3

  // Timeline: silence to 100 ms, the first tone to 300, silence to 400, the second tone to 600,
  // silence to 700.
  SleepMs(100);
  full->Play(0);
  SleepMs(300);
  resampled->Play(0);
  SleepMs(300);
  device.reset();

  audio_check::Capture c = audio_check::ReadCapture(path_);
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.rate, 44100u);
  EXPECT_EQ(c.channels, 2);
  EXPECT_EQ(c.bits, 16);
  ASSERT_EQ(c.left.size(), 44100u * 700 / 1000);
  EXPECT_EQ(audio_check::PeakAbs(c.left, 0, 4410), 0);  // nothing before 100 ms
  // The tone occupies 100..300 ms, at 16000 * 10^-0.3.
  double expected = 16000 * std::pow(10.0, -0.3);
  // The window starts 10 ms after the onset and lasts 100 ms, which holds 100 whole cycles of 1000
  // Hz. The expected amplitude is about 8019.
  EXPECT_NEAR(audio_check::ToneAmplitude(c.left, 4410 + 441, 4410 * 1, 1000, 44100), expected, expected * 0.01);
  EXPECT_NEAR(audio_check::ToneAmplitude(c.right, 4410 * 2, 4410 * 1, 1000, 44100), expected, expected * 0.01);
  // 2500 Hz also fits whole cycles into the window, so the 1000 Hz tone should add almost nothing
  // to this reading.
  EXPECT_LT(audio_check::ToneAmplitude(c.left, 4410 + 441, 4410, 2500, 44100), 20);
  EXPECT_EQ(audio_check::PeakAbs(c.left, 4410 * 3 + 1, 4410 * 1), 0);
  // The 22,050 Hz tone, doubled by linear interpolation, from 400 ms on both sides of the mix:
  // every other sample is a midpoint, which scales the tone by (1 + cos(pi f / 22050)) / 2.
  double interpolated = 12000 * (1 + std::cos(M_PI * 2500 / 22050)) / 2;
  // About 11623 is expected; the 1% tolerance of 120 is tight enough to reject an unscaled 12000.
  EXPECT_NEAR(audio_check::ToneAmplitude(c.left, 4410 * 4 + 441, 4410, 2500, 44100), interpolated, 12000 * 0.01);
  EXPECT_NEAR(audio_check::ToneAmplitude(c.right, 4410 * 4 + 441, 4410, 2500, 44100), interpolated, 12000 * 0.01);
  EXPECT_EQ(audio_check::PeakAbs(c.left, 4410 * 6 + 10, 4000), 0);
}

TEST_F(SoundCaptureTest, TheMixSaturatesAndReadsEightBitUnsigned) {
  auto device = SoundDevice::CreateClocked(path_);
  std::unique_ptr<SoundBuffer> a, b, eight;
  ASSERT_TRUE(Succeeded(device->CreateBuffer(Desc(44100, 1, 16, 8820), &a)));
  ASSERT_TRUE(Succeeded(device->CreateBuffer(Desc(44100, 1, 16, 8820), &b)));
  ASSERT_TRUE(Succeeded(device->CreateBuffer(Desc(11025, 1, 8, 1000), &eight)));
  std::vector<uint8_t> loud(8820);
  // Samples are little-endian, low byte first. Two such buffers sum to 60000, well over the 32767
  // where the mix must clamp.
  for (size_t i = 0; i < loud.size(); i += 2) {
    loud[i] = 0x30;  // 30000 = 0x7530
    loud[i + 1] = 0x75;
  }
  Fill(*a, loud);
  Fill(*b, loud);
  // A constant level stays the same under interpolation, so the change from 11025 to 44100 Hz
  // cannot alter it: (64 - 128) * 256 = -16384.
  Fill(*eight, std::vector<uint8_t>(1000, 0x80 - 64));  // -64 * 256
  a->Play(kPlayLooping);
  b->Play(kPlayLooping);
  SleepMs(50);
  a->Stop();
  b->Stop();
  eight->Play(kPlayLooping);
  SleepMs(50);
  device.reset();
  audio_check::Capture c = audio_check::ReadCapture(path_);
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.left[100], 32767);
  EXPECT_EQ(c.right[2000], 32767);
  // 2205 frames are 50 ms, the moment the loud buffers stop and the 8-bit one starts.
  EXPECT_EQ(c.left[2205 + 100], -16384);
  EXPECT_EQ(c.right[2205 + 1000], -16384);
}

}  // namespace
}  // namespace platform
