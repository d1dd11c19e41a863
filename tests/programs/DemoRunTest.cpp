// Whole-program runs of the demo as demo/build.sh makes it, headless under virtual time (16 ms a
// frame) with scripted input. Expected pixels come from the demo's own pictures, read from its
// packages, and the screens' positions, rates and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/PackFile.h"
#include "support/AudioCheck.h"
#include "support/DemoRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace demo_run;

constexpr int kWidth = 800;
constexpr double kSamplesPerFrame = 44100.0 * 16 / 1000;

int Channel(uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); }

// What a picture's pixel becomes under a tint and a black cover of the given alpha.
uint32_t Darkened(uint32_t rgb, int coverAlpha) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) out |= static_cast<uint32_t>(Channel(rgb, shift) * (255 - coverAlpha) / 255) << shift;
  return out;
}

uint32_t Blend(uint32_t under, uint32_t over, int alpha) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0})
    out |= static_cast<uint32_t>((Channel(over, shift) * alpha + Channel(under, shift) * (255 - alpha)) / 255) << shift;
  return out;
}

uint32_t Tinted(uint32_t rgb, uint32_t tint) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) out |= static_cast<uint32_t>(Channel(rgb, shift) * Channel(tint, shift) / 255) << shift;
  return out;
}

class DemoRun : public DemoFolderTest {
 protected:
  fs::path mix() const { return dir_.path() / "mix.wav"; }

  int Run(const std::string& input, const std::string& frames, int maxFrames, int stepMs = 16) {
    fs::remove_all(shots());
    fs::create_directories(shots());
    WriteFileBytes(dir_.path() / "input.txt", input);
    const fs::path runtime = OwnRuntimeFolder(dir_.path() / "runtime");
    const std::string line = "cd '" + game().string() + "' && env XDG_RUNTIME_DIR='" + runtime.string() + "' VELUNE_HEADLESS=1 VELUNE_STEP_MS=" +
                             std::to_string(stepMs) + " VELUNE_MAX_FRAMES=" + std::to_string(maxFrames) + " VELUNE_INPUT='" + (dir_.path() / "input.txt").string() +
                             "' VELUNE_CAPTURE='" + shots().string() + "' VELUNE_CAPTURE_FRAMES=" + frames +
                             " VELUNE_AUDIO_CAPTURE='" + mix().string() + "' '" + Bin("velune") + "' 2> '" +
                             (dir_.path() / "err.txt").string() + "'";
    const int status = std::system(line.c_str());
    err_ = ReadFileBytes(dir_.path() / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Right click ends the opening, then entry 0 is clicked at frame 22; the story starts at 53.
  static std::string StartTheStory() {
    return "3 mouse 400 300\n5 button right down\n6 button right up\n20 mouse 100 244\n22 button left down\n"
           "23 button left up\n40 mouse 400 300\n";
  }

};

// The opening plays until a right click; the title shows its entries tinted (entries 1 to 4 grey,
// the chosen one white, the others 0xCCCC55); decide fades to black at 0.512 a millisecond and the
// story starts on the first frame whose level exceeds 256.
TEST_F(DemoRun, OpeningTitleAndTheFadeIntoTheStory) {
  const Picture title = ReadPngEntry(system_, "SYSTEM\\TITLE\\title.png");
  const Picture sky = ReadPngEntry(bg_, "BG\\sky_dawn.png");
  ASSERT_EQ(title.width, 800);
  ASSERT_EQ(Run("3 mouse 400 300\n40 button right down\n41 button right up\n60 mouse 100 244\n62 button left down\n"
                "63 button left up\n",
                "38,45,62,70,92,93,97", 100),
            0)
      << err_;
  const Picture movie = Frame(38);
  EXPECT_GT(Differing(movie, title, 400, 0, 800, 200), 40000);
  EXPECT_GT(movie.Rgb(400, 300), 0u);

  // The title with entry 0 chosen, by the last hover at start.
  const Picture menu = Frame(45);
  EXPECT_EQ(Differing(menu, title, 300, 0, 800, 600), 0);
  const std::array<uint32_t, 7> tints = {0xFFFFFF, 0x333333, 0x333333, 0x333333, 0x333333, 0xCCCC55, 0xCCCC55};
  for (int e = 0; e < 7; ++e) {
    const Picture entry = ReadPngEntry(system_, "SYSTEM\\TITLE\\" + std::to_string(e) + ".png");
    ASSERT_EQ(entry.width, 256) << e;
    int wrong = 0;
    // The entries are 48 rows high at a pitch of 36: the rows the neighbours overlap are left out.
    for (int y = 12; y < 36; y += 2)
      for (int x = 0; x < 256; x += 3) {
        const int sx = 32 + x, sy = 224 + 36 * e + y;
        const uint32_t expected = Blend(title.Rgb(sx, sy), Tinted(entry.Rgb(x, y), tints[e]), entry.Alpha(x, y));
        wrong += Distance(menu.Rgb(sx, sy), expected) > 3;
      }
    EXPECT_EQ(wrong, 0) << "entry " << e;
  }
  // The fade: decided at frame 62, level 8.192 a frame from that frame on.
  const Picture fading = Frame(70);
  const int level = static_cast<int>(8.192 * 9);
  EXPECT_LE(Distance(fading.Rgb(680, 105), Darkened(title.Rgb(680, 105), level)), 2);
  EXPECT_NE(Frame(92).Rgb(680, 105), 0u);  // level 253.95
  const Picture black = Frame(93);
  for (int y : {100, 300, 500})
    for (int x : {100, 400, 700}) EXPECT_EQ(black.Rgb(x, y), 0u) << x << "," << y;
  // The story's first background, shown at once.
  EXPECT_EQ(Differing(Frame(97), sky, 0, 0, 800, 420), 0);
}

// On the first page: Tab hides the window and shows it again; Backspace slides the system menu in
// at 5.12 pixels a millisecond, Left and Right wrap between CONFIG, TITLE and the icon, Backspace
// slides it out at 2.56; Return and a click move the pages on.
TEST_F(DemoRun, WindowHidingSystemMenuAndPages) {
  const Picture sky = ReadPngEntry(bg_, "BG\\sky_dawn.png");
  std::string input = StartTheStory();
  input += Press(260, "TAB") + Press(280, "TAB") + Press(300, "BACK") + Press(330, "RIGHT") + Press(336, "LEFT") +
           Press(340, "LEFT") + Press(344, "RIGHT") + Press(350, "BACK") + Press(380, "RETURN") +
           "400 button left down\n401 button left up\n";
  ASSERT_EQ(Run(input, "250,270,295,310,319,325,332,338,342,346,353,370,384,402", 420), 0) << err_;
  const Picture page = Frame(250);
  const int panel = Differing(page, sky, 0, 444, 800, 572);
  EXPECT_GT(panel, 50000);
  // The wait cursor blinks: a page that stays differs from itself by that much at most.
  constexpr int kCursor = 400;
  // Hidden after the fade (2 alpha a millisecond: 8 frames), then shown as it was.
  EXPECT_EQ(Differing(Frame(270), sky, 0, 380, 800, 572), 0);
  EXPECT_LE(Differing(Frame(295), page, 0, 380, 800, 600), kCursor);

  // Opened at frame 300: CONFIG starts at 2000, TITLE at 2600, 81.92 pixels a frame, stopping at 496
  // and 624; the buttons give way to the menu.
  EXPECT_EQ(Differing(Frame(310), sky, 0, 412, 620, 444), 0);
  const Picture arriving = Frame(319);
  EXPECT_EQ(Differing(arriving, sky, 440, 412, 494, 428), 0);
  EXPECT_GT(Differing(arriving, sky, 498, 412, 620, 444), 1000);
  const Picture open = Frame(325);
  EXPECT_GT(Differing(open, sky, 626, 412, 750, 444), 1000);
  EXPECT_EQ(Differing(open, sky, 440, 412, 494, 444), 0);
  // Selections: Right from the icon wraps to CONFIG, Left from CONFIG wraps to the icon, Left from
  // the icon is TITLE, Right from TITLE is the icon.
  const auto lit = [&open](const Picture& p, int left) { return Differing(p, open, left + 4, 416, left + 124, 440) > 100; };
  EXPECT_TRUE(lit(Frame(332), 496));
  EXPECT_FALSE(lit(Frame(332), 624));
  EXPECT_FALSE(lit(Frame(338), 496));
  EXPECT_FALSE(lit(Frame(338), 624));
  EXPECT_TRUE(lit(Frame(342), 624));
  EXPECT_FALSE(lit(Frame(346), 496));
  EXPECT_FALSE(lit(Frame(346), 624));
  // Closed at frame 350: three frames later CONFIG has its left edge at 496 + 3 × 40.96.
  const Picture leaving = Frame(353);
  EXPECT_EQ(Differing(leaving, sky, 440, 412, 617, 428), 0);
  EXPECT_GT(Differing(leaving, sky, 622, 412, 750, 428), 500);
  EXPECT_LE(Differing(Frame(370), page, 0, 380, 800, 600), kCursor);

  // Return moves to the next page, which starts typing on an empty second line; a click shows the rest.
  const Picture typing = Frame(384);
  EXPECT_GT(Differing(typing, page, 20, 455, 780, 485), 100);
  const Picture emptyLine = Frame(384);
  const Picture next = Frame(402);
  EXPECT_GT(Differing(next, emptyLine, 20, 488, 780, 518), 100);
  EXPECT_GT(Differing(next, page, 20, 488, 780, 518), 100);
}

// Ctrl held passes unread pages too: well past the harbour, where the first run stopped.
TEST_F(DemoRun, CtrlHeldPassesUnreadPages) {
  const Picture sky = ReadPngEntry(bg_, "BG\\sky_dawn.png");
  const Picture harbour = ReadPngEntry(bg_, "BG\\harbour.png");
  ASSERT_EQ(Run(StartTheStory() + "200 key LCONTROL down\n600 key LCONTROL up\n", "640", 650), 0) << err_;
  EXPECT_GT(Differing(Frame(640), sky, 0, 0, 800, 380), 100000);
  EXPECT_GT(Differing(Frame(640), harbour, 0, 0, 800, 380), 100000);
}

// From the title with Ctrl held and a click every 8 frames at (400, 246), inside the first box of a
// two-entry choice (172 + 60 to 172 + 88) and of the timed choice (220 to 252): the lamp room's choice
// is taken by a click on its first box (its memories flag 1 is written to data.dat, flag 2 of the
// other entry is not), the night's timed choice by its first entry, and "@CALL_ZORBIT" starts round 1:
// the field shows the stage's cover dimmed by 0x8f8f8f, in place (but where the boss and its shots
// cover it). The player never cuts, so nothing ends the round before its 180 s run out; after the
// game over a click hands back to the story, whose follow-up script shows the fog again. 50 ms
// frames keep the run short.
TEST_F(DemoRun, ChoiceByClickActionGameAndTheStoryAfterTheGameOver) {
  const Picture cover = ReadPngEntry(system_, "STAGEDATA\\BG\\st1_cover.png");
  const Picture fog = ReadPngEntry(bg_, "BG\\fog_sea.png");
  ASSERT_EQ(cover.width, 800);
  constexpr int kStepMs = 50, kLast = 4600, kEvery = 25;
  std::string input = StartTheStory() + "41 mouse 400 246\n60 key LCONTROL down\n";
  for (int f = 70; f < kLast; f += 8)
    input += std::to_string(f) + " button left down\n" + std::to_string(f + 1) + " button left up\n";
  std::string frames = "50";
  for (int f = 50 + kEvery; f <= kLast; f += kEvery) frames += "," + std::to_string(f);
  ASSERT_EQ(Run(input, frames, kLast, kStepMs), 0) << err_;

  const std::string unlock = ReadFileBytes(game() / "data.dat");
  ASSERT_EQ(unlock.size(), 120u);
  EXPECT_EQ(unlock[60], 1);  // memories flag 1: the first entry
  EXPECT_EQ(unlock[61], 0);

  // Of the 110 points, the boss's 128 x 128 body and a few shots cover at most 20.
  const auto field = [&cover](const Picture& p) {
    int shown = 0;
    for (int y = 300; y < 580; y += 28)
      for (int x = 100; x < 720; x += 62) shown += Distance(p.Rgb(x, y), Tinted(cover.Rgb(x, y), 0x8F8F8F)) <= 2;
    return shown >= 90;
  };
  int action = 0;
  for (int f = 50; f <= kLast && action == 0; f += kEvery)
    if (field(Frame(f))) action = f;
  ASSERT_GT(action, 0);
  int story = 0;
  for (int f = action; f <= kLast && story == 0; f += kEvery)
    if (Differing(Frame(f), fog, 0, 0, 240, 380) == 0) story = f;
  ASSERT_GT(story, 0);
  EXPECT_GT(story - action, 180000 / kStepMs);
}

// Round 1 played with the keys: the story reaches "@CALL_ZORBIT" with Ctrl held and clicks, then
// Right walks the top border and Space held with Down or Up cuts three strips from border to
// border, each claim left of the boss. The intro's lettering, the field with its cover, the first
// claim's shards and particles, the picture under the claimed strips and the heads-up display are
// captured; after 180 s the time-up hands back to "zorbit_over", whose fog scene shows before the
// round starts again.
TEST_F(DemoRun, CutsClaimTheGroundAndTheTimeUpHandsBackToTheStory) {
  const Picture cover = ReadPngEntry(system_, "STAGEDATA\\BG\\st1_cover.png");
  const Picture picture = ReadPngEntry(system_, "STAGEDATA\\BG\\st1_pic.png");
  const Picture fog = ReadPngEntry(bg_, "BG\\fog_sea.png");
  ASSERT_EQ(picture.width, 800);
  std::string input = StartTheStory() + "41 mouse 400 246\n60 key LCONTROL down\n";
  for (int f = 70; f < 660; f += 8)
    input += std::to_string(f) + " button left down\n" + std::to_string(f + 1) + " button left up\n";
  input += "662 key LCONTROL up\n";
  int at = 1000;
  const auto hold = [&input, &at](int frames, std::initializer_list<const char*> keys) {
    for (const char* key : keys) input += std::to_string(at) + " key " + key + " down\n";
    for (const char* key : keys) input += std::to_string(at + frames) + " key " + key + " up\n";
    at += frames + 1;
  };
  // 2 cells a frame: columns 57, 137 and 217 of the field, each cut 280 cells long.
  hold(20, {"RIGHT"});
  hold(140, {"SPACE", "DOWN"});
  at += 60;
  hold(40, {"RIGHT"});
  hold(140, {"SPACE", "UP"});
  at += 60;
  hold(40, {"RIGHT"});
  hold(140, {"SPACE", "DOWN"});
  for (int f = 12000; f < 12600; f += 20)
    input += std::to_string(f) + " button left down\n" + std::to_string(f + 1) + " button left up\n";
  ASSERT_EQ(Run(input, "750,1000,1200,1700,12200,12460", 12600), 0) << err_;

  // The left strips: x 40 to 260, below the display's panel.
  const auto shows = [](const Picture& frame, const std::function<uint32_t(int, int)>& expected) {
    int shown = 0;
    for (int y = 180; y < 590; y += 41)
      for (int x = 40; x < 260; x += 22) shown += Distance(frame.Rgb(x, y), expected(x, y)) <= 2;
    return shown;
  };
  const auto covered = [&cover](int x, int y) { return Tinted(cover.Rgb(x, y), 0x8F8F8F); };
  const auto revealed = [&picture](int x, int y) { return picture.Rgb(x, y); };
  const Picture intro = Frame(750), play = Frame(1000), claim = Frame(1200), claimed = Frame(1700);
  EXPECT_GT(Differing(intro, play, 0, 160, 800, 600), 5000);  // the stage lettering and its flash
  EXPECT_GE(shows(play, covered), 90);
  EXPECT_GT(Differing(claim, play, 0, 160, 800, 600), 2000);  // shards, particles and the claim runner
  EXPECT_GE(shows(claimed, revealed), 90);
  EXPECT_LE(shows(claimed, covered), 10);
  // The score (nine digits from x 195) changed from zeros with the claims; the time counted down.
  EXPECT_GT(Differing(claimed, play, 195, 25, 405, 60), 200);
  EXPECT_GT(Differing(claimed, play, 10, 25, 110, 85), 200);
  // Time up: the claimed ground is kept under the letters; then the story's fog.
  EXPECT_GE(shows(Frame(12200), revealed), 80);
  EXPECT_EQ(Differing(Frame(12460), fog, 0, 0, 240, 380), 0);
}

// The first run reads seven pages, asks to go back to the title (NO stays, YES returns with
// "title.ogg" from its start and writes text.dat) and quits with YES. Later runs switch skip on at
// the first page: it passes the six read pages and stops at the seventh, the last one the first
// run showed, whose voice plays when it appears; without skip the first page stays.
class DemoSkipRun : public DemoRun, public testing::WithParamInterface<const char*> {
 protected:
  void ReadSevenPagesAndQuit() {
    std::string input = StartTheStory();
    for (int f = 260; f <= 850; f += 15) input += Press(f, "RETURN");
    input += Press(870, "BACK") + Press(900, "RIGHT") + Press(905, "RIGHT") + Press(910, "RETURN") +
             Press(914, "RETURN") + Press(918, "RETURN") + Press(922, "LEFT") + Press(926, "RETURN") +
             "1000 mouse 100 460\n1002 button left down\n1003 button left up\n" + Press(1006, "LEFT") +
             Press(1010, "RETURN");
    ASSERT_EQ(Run(input, "912,916,920,930,1008,1050", 1100), 0) << err_;
  }
};

TEST_F(DemoSkipRun, BackToTheTitleAndQuitWriteTheReadText) {
  const Picture harbour = ReadPngEntry(bg_, "BG\\harbour.png");
  const Picture title = ReadPngEntry(system_, "SYSTEM\\TITLE\\title.png");
  ReadSevenPagesAndQuit();
  // The dialog's frame (240, 236, 320, 128 in 0x666666) over the story, gone after NO, back again.
  EXPECT_GT(Differing(Frame(912), harbour, 240, 236, 560, 364), 30000);
  EXPECT_EQ(Differing(Frame(916), harbour, 240, 236, 560, 364), 0);
  EXPECT_GT(Differing(Frame(920), harbour, 240, 236, 560, 364), 30000);
  EXPECT_EQ(Differing(Frame(930), title, 300, 0, 800, 600), 0);
  EXPECT_GT(Differing(Frame(1008), title, 240, 236, 560, 364), 30000);
  EXPECT_TRUE(Frame(1050).rgba.empty());  // YES ended the run
  const std::string records = ReadFileBytes(game() / "text.dat");
  EXPECT_FALSE(records.empty());
  EXPECT_EQ(records.size() % 36, 0u);

  // The title music after the return is the music of the first title from its start: the first
  // title began at frame 6, the second at frame 926.
  const audio_check::Capture sound = audio_check::ReadCapture(mix().string());
  ASSERT_TRUE(sound.ok);
  const size_t window = 8192;
  const size_t from = static_cast<size_t>(6 * kSamplesPerFrame + 0.7 * 44100);
  const size_t near = static_cast<size_t>(926 * kSamplesPerFrame + 0.7 * 44100);
  const auto [match, at] = BestMatch(sound.left, from, window, sound.left, near - 2000, near + 4000);
  EXPECT_GT(match, 0.9) << at;
}

TEST_P(DemoSkipRun, SkipPassesReadTextAndStopsAtUnread) {
  const Picture sky = ReadPngEntry(bg_, "BG\\sky_dawn.png");
  const Picture harbour = ReadPngEntry(bg_, "BG\\harbour.png");
  ReadSevenPagesAndQuit();
  // The second run without music, so that the mix holds the voices alone: step 0 of the music volume.
  std::string settings = ReadFileBytes(game() / "system.dat");
  ASSERT_GE(settings.size(), 0x24u);
  settings.replace(0x20, 4, std::string(4, '\0'));
  WriteFileBytes(game() / "system.dat", settings);

  const std::string how = GetParam();
  std::string input = StartTheStory();
  if (how == "key") input += Press(200, "3");
  if (how == "button") input += "198 mouse 650 436\n200 button left down\n201 button left up\n203 mouse 400 300\n";
  std::string frames = "300";
  for (int f = 400; f <= 760; ++f) frames += "," + std::to_string(f);
  ASSERT_EQ(Run(input, frames, 770), 0) << err_;
  const Picture last = Frame(760);
  if (how == "none") {
    EXPECT_EQ(Differing(last, sky, 0, 0, 800, 380), 0);
    EXPECT_LE(Differing(last, Frame(300), 0, 380, 800, 600), 400);  // the wait cursor blinks
    return;
  }
  EXPECT_EQ(Differing(last, harbour, 0, 0, 800, 380), 0);
  EXPECT_GT(Differing(last, harbour, 0, 396, 224, 444), 3000);  // the speaker's name plate
  EXPECT_LE(Differing(last, Frame(700), 0, 380, 800, 600), 400);

  int shown = 0;
  for (int f = 400; f <= 760 && shown == 0; ++f) {
    const Picture p = Frame(f);
    if (Differing(p, harbour, 0, 0, 800, 380) == 0 && Differing(p, harbour, 0, 396, 224, 444) > 3000) shown = f;
  }
  ASSERT_GT(shown, 0);
  const std::vector<int16_t> voice = DecodeSound(game() / "SOUND" / "VOICE" / "minato02.ogg");
  ASSERT_GT(voice.size(), 8192u);
  const audio_check::Capture sound = audio_check::ReadCapture(mix().string());
  ASSERT_TRUE(sound.ok);
  const auto [match, at] = BestMatch(voice, 0, 8192, sound.left, static_cast<size_t>((shown - 10) * kSamplesPerFrame),
                                     static_cast<size_t>((shown + 10) * kSamplesPerFrame));
  EXPECT_GT(match, 0.9);
  EXPECT_NEAR(static_cast<double>(at) / kSamplesPerFrame, shown, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Ways, DemoSkipRun, testing::Values("key", "button", "none"));

}  // namespace
