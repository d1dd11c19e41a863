// The demo's three rounds played in a real window on a virtual X display, at the display's rate
// (Xvfb counts as 60 Hz) and on the real clock, once to the ending and once to a game over. The
// captures a person looks at are kept in build/captures/action-clear/ and action-over/.
//
// Frames and game time: each frame waits for the display's retrace, so a frame is 16.7 ms of game
// time or more (a frame that misses a retrace waits for the next). Whatever runs by the clock (the
// story's fades, the intro, the bonus, the clear) therefore ends on the frame a 60 Hz run gives or
// earlier, never later; what moves per frame (the player, the claim runner, the reveal's sparks)
// takes the same frames on every run. The schedule below is the 60 Hz one, measured from virtual
// time runs at 17 ms a frame and scaled by 17 / 16.7; each round's first cut comes 25 frames after
// the intro has ended at 60 Hz. On a slower run the round starts earlier and the first cut comes
// later after it: the demo keeps that corner quiet (the boss rests 4.5 s and then moves up or
// down first, no enemy's way comes near) for about 6 s. The first claim takes the corner's two
// freeze items, which stop every enemy, the boss and its shots for 10.2 s, and the second cut, 220
// frames later, claims the ground with the three letters, whose bonus beats the boss. So neither
// the enemies' nor the boss's places matter to the script, and a run can be about a third slower
// than 60 Hz before its timing fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/PackFile.h"
#include "support/DemoRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace demo_run;

// Each round's first key, the frame the schedule of its two cuts counts from.
constexpr int kRoundStarts[] = {925, 2117, 3364};
constexpr int kClearFrames = 4800;
// Round 2 of the game-over run: seven tries of LoseEveryLife, 620 frames each; the clicks pause
// meanwhile, so that the game over waits for them.
constexpr int kTries = 7;
constexpr int kClicksAgain = kRoundStarts[1] + 94 + 620 * kTries;
constexpr int kOverFrames = kClicksAgain + 600;

std::string Key(int frame, const char* name, bool down) {
  return std::to_string(frame) + " key " + name + (down ? " down\n" : " up\n");
}

// The opening ended by a right click, the story started from the title, then Ctrl held and a click
// every 8 frames at (400, 246), inside the first entry of every choice, to the end of the run but
// for the pause [pauseFrom, pauseTo).
std::string Story(int last, int pauseFrom = 0, int pauseTo = 0) {
  std::string input = "3 mouse 400 300\n5 button right down\n6 button right up\n20 mouse 100 244\n"
                      "22 button left down\n23 button left up\n40 mouse 400 300\n41 mouse 400 246\n"
                      "60 key LCONTROL down\n";
  for (int f = 70; f < last; f += 8)
    if (f < pauseFrom || f >= pauseTo)
      input += std::to_string(f) + " button left down\n" + std::to_string(f + 1) + " button left up\n";
  return input;
}

// From the corner (17, 33), 2 cells a frame: right to column 41 (the same walk in the intro and in
// play), cut down to row 113 and left to the border, which claims the corner with the two freeze
// items; then along the new border to column 41, cut right to column 241 and down to the bottom
// border: the ground x 17 to 241 below row 113, with the three letters, is claimed.
std::string Claim(int t) {
  return Key(t, "RIGHT", true) + Key(t + 12, "RIGHT", false) + Key(t + 13, "SPACE", true) + Key(t + 13, "DOWN", true) +
         Key(t + 53, "DOWN", false) + Key(t + 53, "LEFT", true) + Key(t + 66, "LEFT", false) +
         Key(t + 66, "SPACE", false) + Key(t + 80, "SPACE", true) + Key(t + 80, "RIGHT", true) +
         Key(t + 192, "RIGHT", false) + Key(t + 192, "DOWN", true) + Key(t + 286, "DOWN", false) +
         Key(t + 286, "SPACE", false);
}

// Right along the top border to column 201, then again and again a cut down to row 231 that stays
// there (Up holds it) across the lane of round 2's horizontal patroller at row 200, which lights
// the line's fuses, or across the boss's way; then the cut is let go and the line winds back.
std::string LoseEveryLife(int t) {
  std::string input = Key(t, "RIGHT", true) + Key(t + 92, "RIGHT", false);
  for (int k = 0; k < kTries; ++k) {
    const int b = t + 94 + 620 * k;
    input += Key(b, "SPACE", true) + Key(b, "DOWN", true) + Key(b + 99, "DOWN", false) + Key(b + 99, "UP", true) +
             Key(b + 500, "UP", false) + Key(b + 500, "SPACE", false);
  }
  return input;
}

int Red(uint32_t rgb) { return static_cast<int>(rgb >> 16 & 0xFF); }
int Green(uint32_t rgb) { return static_cast<int>(rgb >> 8 & 0xFF); }
int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

int Count(const Picture& p, int left, int top, int right, int bottom, const std::function<bool(uint32_t)>& is) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += is(p.Rgb(x, y));
  return n;
}

class ActionWindowRun : public DemoFolderTest {
 protected:
  void SetUp() override {
#ifdef VELUNE_SANITIZED
    GTEST_SKIP() << "under the sanitizers the game does not keep the display's rate these runs are scheduled on";
#endif
    if (RunCommand("command -v xvfb-run > /dev/null") != 0) GTEST_SKIP() << "no xvfb-run";
    DemoFolderTest::SetUp();
  }

  // The run in a window, on the real clock; the captured frames are listed in frames_.
  int Run(const std::string& input, int maxFrames) {
    fs::create_directories(shots());
    WriteFileBytes(dir_.path() / "input.txt", input);
    std::sort(frames_.begin(), frames_.end());
    frames_.erase(std::unique(frames_.begin(), frames_.end()), frames_.end());
    std::string list;
    for (int f : frames_) list += (list.empty() ? "" : ",") + std::to_string(f);
    const fs::path runtime = OwnRuntimeFolder(dir_.path() / "runtime");
    const std::string line = "cd '" + game().string() + "' && xvfb-run -a env -u VELUNE_HEADLESS -u VELUNE_STEP_MS XDG_RUNTIME_DIR='" +
                             runtime.string() + "' VELUNE_MAX_FRAMES=" + std::to_string(maxFrames) + " VELUNE_INPUT='" +
                             (dir_.path() / "input.txt").string() + "' VELUNE_CAPTURE='" + shots().string() +
                             "' VELUNE_CAPTURE_FRAMES=" + list + " '" + Bin("velune") + "' 2> '" +
                             (dir_.path() / "err.txt").string() + "'";
    const int code = RunCommand(line);
    err_ = ReadFileBytes(dir_.path() / "err.txt");
    return code;
  }

  void Capture(int from, int to, int every) {
    for (int f = from; f <= to; f += every) frames_.push_back(f);
  }

  // A round's captures: its intro, its play, its claims and what follows the second one.
  void CaptureRound(int t) {
    Capture(t - 250, t, 25);
    Capture(t + 10, t + 10, 1);
    Capture(t + 240, t + 240, 1);
    Capture(t + 288, t + 316, 4);
    Capture(t + 320, t + 900, 10);
    Capture(t + 920, t + 1100, 20);
  }

  // The first captured frame of [from, to] that shows what is asked, or 0.
  int First(int from, int to, const std::function<bool(const Picture&)>& shows) const {
    for (int f : frames_)
      if (f >= from && f <= to) {
        const Picture p = Frame(f);
        if (!p.empty() && shows(p)) return f;
      }
    return 0;
  }

  // The captured frame of [from, to] where a measure is largest.
  int Most(int from, int to, const std::function<int(const Picture&)>& measure) const {
    int best = 0, most = -1;
    for (int f : frames_)
      if (f >= from && f <= to) {
        const Picture p = Frame(f);
        if (p.empty()) continue;
        const int m = measure(p);
        if (m > most) {
          most = m;
          best = f;
        }
      }
    return best;
  }

  // Kept for a person to look at, under the build folder.
  void Keep(const std::string& folder, const std::string& name, int frame) const {
    if (frame == 0) return;
    const fs::path to = fs::path(VELUNE_BIN_DIR).parent_path() / "captures" / folder;
    fs::create_directories(to);
    fs::copy_file(FrameFile(shots(), frame), to / (name + ".png"), fs::copy_options::overwrite_existing);
  }

  // How many of 42 points below the lettering, right of the claimed ground, show the picture.
  static int PictureShown(const Picture& frame, const Picture& picture) {
    int shown = 0;
    for (int y = 380; y < 600; y += 40)
      for (int x = 500; x < 780; x += 40) shown += Distance(frame.Rgb(x, y), picture.Rgb(x, y)) <= 2;
    return shown;
  }

  // The STAGE lettering of the intro (set 12 and on: plain, full alpha).
  static int StageLetters(const Picture& p) {
    return Count(p, 192, 200, 610, 360, [](uint32_t c) { return c == 0xFFDC78; });
  }

  // Bright orange: the explosions, drawn added over the field.
  static int Explosions(const Picture& p) {
    return Count(p, 250, 100, 800, 600, [](uint32_t c) { return Red(c) >= 250 && Green(c) >= 150 && Blue(c) <= 160; });
  }

  // The digit picture of set C at the display's place (x, 30), its opaque pixels shown as they are.
  bool ShowsDigit(const Picture& frame, int digit, int x) {
    const Picture d = ReadPngEntry(system_, "STAGEDATA\\DIGIT\\C" + std::to_string(digit) + ".png");
    int opaque = 0, wrong = 0;
    for (int y = 0; y < 32; ++y)
      for (int i = 0; i < 32; ++i)
        if (d.Alpha(i, y) == 255) {
          ++opaque;
          wrong += Distance(frame.Rgb(x + i, 30 + y), d.Rgb(i, y)) > 2;
        }
    return opaque > 0 && wrong == 0;
  }

  // Plays a round to its clear: the captures kept, and what they show checked. Answers the frame
  // of the reveal.
  int CheckClearedRound(const std::string& folder, int round) {
    const int t = kRoundStarts[round - 1];
    const std::string r = "round" + std::to_string(round) + "-";
    const Picture picture = ReadPngEntry(system_, "STAGEDATA\\BG\\st" + std::to_string(round) + "_pic.png");
    const Picture cover = ReadPngEntry(system_, "STAGEDATA\\BG\\st" + std::to_string(round) + "_cover.png");
    EXPECT_EQ(picture.width, 800);

    const int intro = Most(t - 250, t, StageLetters);
    EXPECT_GT(StageLetters(Frame(intro)), 1000) << round;
    Keep(folder, r + "1-intro", intro);

    // In play: the stage and round numbers in the display, the field under its cover (dimmed by
    // 0x8f8f8f) but where the boss, the enemies and the items stand.
    const Picture play = Frame(t + 10);
    EXPECT_TRUE(ShowsDigit(play, round, 485)) << round;
    EXPECT_TRUE(ShowsDigit(play, round, 613)) << round;
    int covered = 0;
    for (int y = 200; y < 580; y += 38)
      for (int x = 300; x < 760; x += 46) {
        const uint32_t c = cover.Rgb(x, y);
        const uint32_t dimmed = static_cast<uint32_t>(Red(c) * 0x8F / 255) << 16 |
                                static_cast<uint32_t>(Green(c) * 0x8F / 255) << 8 |
                                static_cast<uint32_t>(Blue(c) * 0x8F / 255);
        covered += Distance(play.Rgb(x, y), dimmed) <= 2;
      }
    EXPECT_GE(covered, 70) << round;
    EXPECT_LE(covered, 99) << round;  // the boss's 128 x 128 body alone hides points
    Keep(folder, r + "2-enemies-boss-and-display", t + 10);
    Keep(folder, r + "3-cutting-while-frozen", t + 240);

    // The second claim: shards of the cover fall and particles fly where the strip was cut.
    const Picture before = Frame(t + 240);
    const int claim = Most(t + 288, t + 316, [&](const Picture& p) { return Differing(p, before, 34, 226, 484, 594); });
    EXPECT_GT(Differing(Frame(claim), before, 34, 226, 484, 594), 5000) << round;
    Keep(folder, r + "4-claim-shards-and-particles", claim);

    const int reveal = First(t + 320, t + 1100, [&](const Picture& p) { return PictureShown(p, picture) >= 38; });
    EXPECT_GT(reveal, 0) << "round " << round << " was not cleared";
    if (reveal == 0) return 0;
    // The bonus starts with the claim that takes the letters, and its fever makes the claim's own
    // particles do 20 each: they beat the boss while the letters spin. The defeat is a chain of
    // explosions over the boss (its last five, up to 512 x 512 pixels, last 400 ms).
    Keep(folder, r + "5-letter-bonus", t + 320);
    const int defeat = Most(t + 320, reveal, Explosions);
    EXPECT_GT(Explosions(Frame(defeat)), 3000) << round;
    Keep(folder, r + "6-boss-defeat", defeat);
    Keep(folder, r + "7-reveal", reveal);
    return reveal;
  }

  std::vector<int> frames_;
};

// The three rounds cleared one after the other, each going on in its clear script; the third's
// ends the story in the lamp room.
TEST_F(ActionWindowRun, ThreeRoundsToTheEnding) {
  std::string input = Story(kClearFrames);
  for (int t : kRoundStarts) {
    input += Claim(t);
    CaptureRound(t);
  }
  Capture(kRoundStarts[2] + 1120, kClearFrames, 40);
  ASSERT_EQ(Run(input, kClearFrames), 0) << err_;

  const fs::path folder = fs::path(VELUNE_BIN_DIR).parent_path() / "captures" / "action-clear";
  fs::remove_all(folder);
  for (int round = 1; round <= 3; ++round) CheckClearedRound("action-clear", round);
  const Picture lamp = ReadPngEntry(bg_, "BG\\lamp_room.png");
  const int ending = First(kRoundStarts[2] + 500, kClearFrames,
                           [&](const Picture& p) { return Differing(p, lamp, 560, 0, 800, 380) == 0; });
  EXPECT_GT(ending, 0);
  Keep("action-clear", "round3-8-the-story-goes-on", ending);
}

// Round 1 cleared as above; in round 2 every life is lost to the patroller's fuses and the boss,
// the game over hands back to "zorbit_over", whose fog scene shows, and its first entry starts
// round 1 again.
TEST_F(ActionWindowRun, LivesLostToTheGameOverAndBackToTheStory) {
  const int t = kRoundStarts[1];
  std::string input = Story(kOverFrames, t, kClicksAgain) + Claim(kRoundStarts[0]) + LoseEveryLife(t);
  CaptureRound(kRoundStarts[0]);
  Capture(t - 250, t, 25);
  Capture(t + 10, kOverFrames, 20);
  ASSERT_EQ(Run(input, kOverFrames), 0) << err_;

  const fs::path folder = fs::path(VELUNE_BIN_DIR).parent_path() / "captures" / "action-over";
  fs::remove_all(folder);
  ASSERT_GT(CheckClearedRound("action-over", 1), 0);

  // The death: sparks burst round the player on the line at column 201.
  const int death = Most(t + 100, t + 1000, [](const Picture& p) {
    return Count(p, 300, 100, 500, 600, [](uint32_t c) { return Red(c) >= 250 && Green(c) >= 150 && Blue(c) <= 160; });
  });
  Keep("action-over", "round2-1-a-life-lost", death);
  // GAME OVER: the red letters (255, 90, 90, their glow added) on row 268, waiting for a click.
  const auto gameOver = [](const Picture& p) {
    return Count(p, 144, 268, 656, 332, [](uint32_t c) { return Red(c) >= 240 && Red(c) - Green(c) >= 60 && Green(c) == Blue(c); });
  };
  const int over = First(t + 100, kOverFrames, [&](const Picture& p) { return gameOver(p) > 3000; });
  ASSERT_GT(over, 0) << "no game over";
  Keep("action-over", "round2-2-game-over", over);
  const Picture fog = ReadPngEntry(bg_, "BG\\fog_sea.png");
  const int story = First(over, kOverFrames, [&](const Picture& p) { return Differing(p, fog, 0, 0, 240, 380) == 0; });
  EXPECT_GT(story, 0);
  Keep("action-over", "round2-3-back-in-the-story", story);
  const int again = First(over, kOverFrames, [](const Picture& p) { return StageLetters(p) > 1000; });
  EXPECT_GT(again, story);
  Keep("action-over", "round2-4-round-1-again", again);
}

}  // namespace
