#include <gtest/gtest.h>

#include <cstdlib>

#include "adv/script/ScriptFixture.h"
#include "framework/app/SoundChannels.h"
#include "platform/sound/Sound.h"
#include "platform/sys/Clock.h"
#include "support/AudioCheck.h"

namespace {

using Lines = std::vector<std::string>;

constexpr uint32_t kRate = 44100;
constexpr double kLowTone = 500;
constexpr double kHighTone = 1000;

// The script channels and the music on a clocked device in virtual time, its mix captured.
class SoundCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::UseVirtualTime(10); }
  void TearDown() override {
    for (CWaveSound& channel : g_ScriptSe) channel.Stop();
    g_Bgm.Stop();
    AttachSoundChannels(nullptr, SoundVolumeSettings{});
    platform::UseRealTime();
  }

  // Sounds of 0.2 s in SOUND\SE\ and a 1 s music file in SOUND\BGM\.
  void Start(ScriptRun& run) {
    const std::filesystem::path se = run.dir_.path() / "SOUND" / "SE";
    const std::filesystem::path bgm = run.dir_.path() / "SOUND" / "BGM";
    std::filesystem::create_directories(se);
    std::filesystem::create_directories(bgm);
    ASSERT_TRUE(audio_check::WriteWav((se / "low.wav").string(), kRate, 2, 16,
                                      audio_check::Sine16(kLowTone, kRate, 2, kRate / 5, 8000)));
    ASSERT_TRUE(audio_check::WriteWav((se / "high.wav").string(), kRate, 2, 16,
                                      audio_check::Sine16(kHighTone, kRate, 2, kRate / 5, 8000)));
    const std::string wav = (run.dir_.path() / "music.wav").string();
    ASSERT_TRUE(audio_check::WriteWav(wav, kRate, 2, 16, audio_check::Sine16(kHighTone, kRate, 2, kRate, 8000)));
    const std::string ogg = (bgm / "music.ogg").string();
    ASSERT_EQ(std::system(("oggenc -Q -q 6 -o '" + ogg + "' '" + wav + "' > /dev/null 2>&1").c_str()), 0);
    capture_ = (run.dir_.path() / "mix.wav").string();
    device_ = platform::SoundDevice::CreateClocked(capture_);
    AttachSoundChannels(device_.get(), SoundVolumeSettings{});
    start_ = platform::NowMs();
  }
  // One interpreter step, then the given time.
  void StepThenWait(ScriptRun& run, uint32_t ms) {
    run.Steps(1);
    platform::SleepMs(ms);
  }
  audio_check::Capture Finish() {
    for (CWaveSound& channel : g_ScriptSe) channel.Stop();
    g_Bgm.Stop();
    AttachSoundChannels(nullptr, SoundVolumeSettings{});
    device_.reset();
    return audio_check::ReadCapture(capture_);
  }
  // The tone's amplitude over 50 ms from the given ms after the start.
  static double Tone(const audio_check::Capture& c, uint64_t fromMs, double frequency) {
    return audio_check::ToneAmplitude(c.left, static_cast<size_t>(fromMs * kRate / 1000), kRate / 20, frequency,
                                      kRate);
  }

  std::string capture_;
  std::unique_ptr<platform::SoundDevice> device_;
  uint64_t start_ = 0;
};

TEST_F(SoundCommandsTest, EffectsStartLoopFadeAndStopAsTheScriptSays) {
  ScriptRun run({{"SCP\\main.scp", ScriptText({"@se_load 2,low.wav", "@se_play 2", "@se_load 5,high.wav",
                                                "@se_loop 5", "@se_load 1,low.wav", "@se_fade_out 5,0",
                                                "@se_loop 1", "@se_load 6,high.wav", "@se_stop 1",
                                                "@se_load 6,high.wav"})}});
  Start(run);
  StepThenWait(run, 0);    // low on channel 2 loaded
  StepThenWait(run, 400);  // low plays once from 0 ms; high loaded on 5
  EXPECT_EQ(run.record.sePlaying[2], 1);
  EXPECT_EQ(run.record.seLooping[2], 0);
  StepThenWait(run, 600);  // high loops from 400 ms; low loaded on 1
  EXPECT_EQ(run.record.seLooping[5], 1);
  StepThenWait(run, 800);  // high fades out from 1000 ms; low loops on 1 from 1000 ms; high loaded on 6
  EXPECT_EQ(run.record.sePlaying[5], 0);
  EXPECT_EQ(run.record.sePlaying[1], 1);
  StepThenWait(run, 300);  // low on 1 stops at 1800 ms
  EXPECT_EQ(run.record.sePlaying[1], 0);
  EXPECT_EQ(run.record.seLooping[1], 0);
  // A non-looping sound that ended by itself still counts as playing for the scene.
  EXPECT_EQ(run.record.sePlaying[2], 1);
  EXPECT_EQ(platform::NowMs() - start_, 2100u);

  const audio_check::Capture c = Finish();
  ASSERT_TRUE(c.ok);
  EXPECT_GT(Tone(c, 50, kLowTone), 1000);
  EXPECT_LT(Tone(c, 50, kHighTone), 50);
  EXPECT_LT(Tone(c, 250, kLowTone), 50);  // played once: over after 200 ms
  EXPECT_GT(Tone(c, 450, kHighTone), 1000);
  EXPECT_GT(Tone(c, 850, kHighTone), 1000);  // looping past its 200 ms
  EXPECT_GT(Tone(c, 1000, kHighTone), Tone(c, 1200, kHighTone) * 2);  // fading
  EXPECT_LT(Tone(c, 1700, kHighTone), 50);  // faded out
  EXPECT_GT(Tone(c, 1650, kLowTone), 1000);  // the loop on channel 1
  EXPECT_LT(Tone(c, 1850, kLowTone), 50);    // stopped
}

TEST_F(SoundCommandsTest, MusicLoopsStopsAndStopsAtOnceWhenSkipped) {
  ScriptRun run({{"SCP\\main.scp", ScriptText({"@bgm_play music.ogg", "@bgm_stop 0", "@keywait", "@bgm_play music.ogg",
                                                "@bgm_stop 2", "@keywait", "@bgm_stop 7", "@keywait"})}});
  Start(run);
  StepThenWait(run, 1500);  // plays from 0 ms
  EXPECT_EQ(run.record.bgmPlaying, 1);
  EXPECT_EQ(run.record.bgmLooping, 1);
  EXPECT_EQ(run.Messages().front(), "BGM loaded.. [music.ogg](DISK 0ms)");
  StepThenWait(run, 300);  // stopped at 1500 ms
  EXPECT_EQ(run.record.bgmPlaying, 0);
  EXPECT_EQ(run.record.bgmLooping, 0);
  StepThenWait(run, 500);  // plays again from 1800 ms
  run.state.SkipHeld = true;
  StepThenWait(run, 400);  // the slow fade asked while skip is held stops it at once, at 2300 ms
  run.state.SkipHeld = false;
  EXPECT_EQ(run.record.bgmPlaying, 0);
  run.record.bgmPlaying = 1;
  StepThenWait(run, 0);  // an unknown mode changes nothing but the record
  EXPECT_EQ(run.record.bgmPlaying, 0);

  const audio_check::Capture c = Finish();
  ASSERT_TRUE(c.ok);
  EXPECT_GT(Tone(c, 300, kHighTone), 1000);
  EXPECT_GT(Tone(c, 1300, kHighTone), 1000);  // looping past its second
  EXPECT_LT(Tone(c, 1600, kHighTone), 50);
  EXPECT_GT(Tone(c, 2000, kHighTone), 1000);
  EXPECT_LT(Tone(c, 2400, kHighTone), 50);
}

TEST_F(SoundCommandsTest, LogLinesAndChannelsOutsideTheRecord) {
  ScriptRun run({{"SCP\\main.scp",
                  ScriptText({"@se_load 3,none.wav", "@se_play 3", "@se_loop 4", "@se_stop 4", "@se_load 8,low.wav",
                              "@se_play -1", "@se_loop 8", "@se_stop 99", "@se_volume 8,50", "@se_fade_out -2,1",
                              "@se_volume 3", "@se_fade_out 3", "@se_load 0,low.wav"})}});
  Start(run);
  run.Steps(2);
  // Playing is recorded even when nothing was loaded to play.
  EXPECT_EQ(run.record.sePlaying, (std::array<uint8_t, kScriptSoundCount>{0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(run.record.seLooping, (std::array<uint8_t, kScriptSoundCount>{}));
  run.Steps(2);
  const auto bad = [](int line, const std::string& command) {
    return "(SCP\\main.scp.SCP)" + std::to_string(line) + "行目 : error : '" + command + "' :　数値が異常です";
  };
  EXPECT_EQ(run.Messages(),
            (Lines{"@se_load failed. none.wav", "@se_play failed. 3", "@se_loop failed. 4", "@se_stop 4",
                   bad(5, "@se_load 8,low.wav"), bad(6, "@se_play -1"), bad(7, "@se_loop 8"), bad(8, "@se_stop 99"),
                   bad(9, "@se_volume 8,50"), bad(10, "@se_fade_out -2,1"), "SE loaded.. [0,low.wav](DISK 0ms)"}));
  EXPECT_EQ(run.record.sePlaying, (std::array<uint8_t, kScriptSoundCount>{}));
  Finish();
}

}  // namespace
