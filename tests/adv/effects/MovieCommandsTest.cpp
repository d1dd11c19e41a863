/*
 * Runs the movie commands of small scripts one interpreter step at a time and checks the trace
 * each step leaves: run state, scene record, log messages, the unlock file and the prepared
 * player. A test writes its files into the run's own folder and attaches a device to the owner
 * before the load step, because loading already prepares the player. The unlock data, the movie
 * sound device and the clock are shared by the process, so the fixture puts them back after each
 * test.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "adv/scene/UnlockData.h"
#include "adv/script/ScriptFixture.h"
#include "platform/movie/Movie.h"
#include "platform/sound/Sound.h"
#include "platform/sys/Clock.h"
#include "support/AudioCheck.h"
#include "support/MemoryTextures.h"
#include "support/MovieFiles.h"

namespace {

using Lines = std::vector<std::string>;

// The movie commands over a run whose folder holds DATA\2\f3add (the low set, the default),
// with the movie's sound mixed into a capture.
class MovieCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELUNE_MSGBOX", "", 1);
    platform::UseVirtualTime(10);
    g_UnlockData = UnlockData{};
  }
  void TearDown() override {
    g_UnlockData = UnlockData{};
    // Also reached when a failed ASSERT ends a test early, so the next test does not inherit a
    // pointer to a sound device that is already destroyed.
    platform::SetMovieSoundDevice(nullptr);
    platform::UseRealTime();
    unsetenv("VELUNE_MSGBOX");
  }
  // The file is stored without an extension: the load command drops the last four characters of
  // the script's name, so f3add.mpg is looked up as DATA\2\f3add.
  static void MakeMovies(const ScriptRun& run) {
    std::filesystem::create_directories(run.dir_.path() / "DATA" / "2");
    ASSERT_TRUE(movie_files::MakeMovie((run.dir_.path() / "DATA" / "2" / "f3add").string(), {}));
  }
  static std::string UnlockFile(const ScriptRun& run) { return ReadFileBytes(run.dir_.path() / "data.dat"); }
};

TEST_F(MovieCommandsTest, AGalleryMovieUnlocksOpensPlaysWithItsSoundAndEnds) {
  ScriptRun run({{"SCP\\main.scp", ScriptText({"@movie_load f3add.mpg", "@movie_play", "$[1]++"})}});
  MakeMovies(run);
  MemoryDevice device;
  run.owner.device = &device;
  const std::string capture = (run.dir_.path() / "mix.wav").string();
  auto sound = platform::SoundDevice::CreateClocked(capture);
  platform::SetMovieSoundDevice(sound.get());
  g_Settings.movieVolume = 8;

  run.Steps(1);
  EXPECT_EQ(g_UnlockData.movieSeen[2], 1);
  ASSERT_FALSE(run.Messages().empty());
  EXPECT_EQ(run.Messages().front(), "f3add.mpg[2] のムービーをオープンしました。");
  const std::string file = UnlockFile(run);
  ASSERT_EQ(file.size(), kUnlockDataSize);
  // SetUp zeroed the unlock data, so the single byte of value 1, at offset 92, has to come from
  // movieSeen[2]; a second mark or a shifted layout fails here.
  for (size_t i = 0; i < kUnlockDataSize; ++i) EXPECT_EQ(file[i], i == 92 ? 1 : 0) << i;
  EXPECT_EQ(GetFixedText(run.record.movieName), "f3add");
  ASSERT_NE(run.owner.player, nullptr);
  // A 320 x 240 movie fills 320 / 512 and 240 / 256 of its texture.
  EXPECT_FLOAT_EQ(run.owner.scaleU, 0.625f);
  EXPECT_FLOAT_EQ(run.owner.scaleV, 0.9375f);
  EXPECT_NEAR(run.state.MovieLength, 1.0, 0.05);
  EXPECT_FALSE(run.state.MoviePlaying);

  // Set by hand so that the check below proves that the play command clears it.
  run.state.MovieFinished = true;
  run.Steps(1);
  EXPECT_TRUE(run.state.MoviePlaying);
  EXPECT_FALSE(run.state.MovieFinished);
  EXPECT_EQ(run.locals[1], 0);
  int frames = 0;
  // A negative result means the movie has ended. The cap of 200 turns a movie that never ends into
  // a failure instead of a hang. At 16 ms a frame, the bounds below accept an end between about
  // 0.8 s and 3.2 s for a movie of one second.
  while (run.owner.player->CheckEvents() >= 0 && frames < 200) {
    platform::SleepMs(16);
    ++frames;
  }
  EXPECT_GT(frames, 50);
  EXPECT_LT(frames, 200);
  // The order matters: first the player, then the global pointer, then the device, so nothing
  // refers to the device when it is destroyed. The capture is read only after that.
  run.owner.player.reset();
  platform::SetMovieSoundDevice(nullptr);
  sound.reset();
  const audio_check::Capture mix = audio_check::ReadCapture(capture);
  ASSERT_TRUE(mix.ok);
  // Looks for the 1000 Hz tone in 22050 samples from sample 11025, which is 0.25 s to 0.75 s,
  // clear of the movie's start and end.
  EXPECT_GT(audio_check::ToneAmplitude(mix.left, 44100 / 4, 44100 / 2, 1000, 44100), 500);
}

TEST_F(MovieCommandsTest, StopDropsAPlayingMovie) {
  // The two stop lines are identical and differ only in the state they meet: the first finds a
  // movie that is loaded but not playing, the second one that plays.
  ScriptRun run({{"SCP\\main.scp", ScriptText({"@movie_load f3add.mpg", "@movie_stop", "@movie_play", "@movie_stop"})}});
  MakeMovies(run);
  MemoryDevice device;
  run.owner.device = &device;
  run.Steps(2);  // not playing yet: the prepared movie stays
  ASSERT_NE(run.owner.player, nullptr);
  run.Steps(1);
  EXPECT_TRUE(run.state.MoviePlaying);
  run.Steps(1);
  EXPECT_EQ(run.owner.player, nullptr);
  EXPECT_FALSE(run.state.MoviePlaying);
}

TEST_F(MovieCommandsTest, NamesThatCannotBeOpenedAreStillRecordedAndWritten) {
  const std::string longName(100, 'm');
  struct Case {
    std::string file;
    std::string recorded;
    Lines messages;
  };
  // No movie file is made for these cases. The first two fail to open without a message; the third
  // logs only that its 100 characters were cut to 77 for the record.
  const Case cases[] = {
      {"other.mpg", "other", {}},
      {"f3add.avi", "f3add", {}},
      {longName + ".mpg", longName.substr(0, 77),
       {"@movie_load: the name is cut to 77 bytes in the scene record: " + longName}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScriptRun run({{"SCP\\main.scp", ScriptText({"@movie_load " + c.file, "@movie_play", "$[1]++"})}});
    run.Steps(1);
    EXPECT_EQ(run.Messages(), c.messages);
    EXPECT_EQ(GetFixedText(run.record.movieName), c.recorded);
    // The file is written at full size even though nothing was unlocked, so its existence alone
    // does not mean that a movie was seen.
    EXPECT_EQ(UnlockFile(run), std::string(kUnlockDataSize, '\0'));
    EXPECT_EQ(run.owner.player, nullptr);
    run.Steps(1);  // nothing to play: the script goes on
    EXPECT_FALSE(run.state.MoviePlaying);
    run.Steps(1);
    EXPECT_EQ(run.locals[1], 1);
  }
}

TEST_F(MovieCommandsTest, ANameWithoutRoomForAnExtensionIsRefusedAndAFileThatIsNoMovieIsDropped) {
  ScriptRun run({{"SCP\\main.scp", ScriptText({"@movie_load mpg", "@movie_load junk.mpg", "@movie_play", "$[1]++"})}});
  std::filesystem::create_directories(run.dir_.path() / "DATA" / "2");
  // The file exists under the right name but holds no movie data, so the failure comes from
  // preparing the player, not from finding the file.
  WriteFileBytes(run.dir_.path() / "DATA" / "2" / "junk", std::string(8192, '\x01'));
  MemoryDevice device;
  run.owner.device = &device;
  run.Steps(1);
  EXPECT_EQ(run.Messages(), Lines{"@movie_load: the name mpg has no extension to drop: nothing is opened"});
  // The refusal comes before any side effect: neither the unlock file nor the recorded name is
  // touched, unlike a name that merely fails to open.
  EXPECT_FALSE(std::filesystem::exists(run.dir_.path() / "data.dat"));
  EXPECT_EQ(GetFixedText(run.record.movieName), "");
  run.Steps(1);
  EXPECT_EQ(run.owner.player, nullptr);
  EXPECT_EQ(run.Messages().back(), "@movie_load: the movie DATA\\2\\junk cannot be played: no movie is prepared");
  EXPECT_EQ(GetFixedText(run.record.movieName), "junk");
  run.Steps(2);
  EXPECT_FALSE(run.state.MoviePlaying);
  EXPECT_EQ(run.locals[1], 1);
}

}  // namespace
