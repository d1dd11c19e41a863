#include "adv/screens/SaveLoadScreen.h"

#include <ctime>
#include <filesystem>

#include "ScreenFixture.h"
#include "adv/scene/SaveSlotFile.h"
#include "adv/scene/SlotThumbnail.h"
#include "framework/Log.h"
#include "platform/sys/WriteFault.h"

namespace {

using screen_test::ScreenTest;
namespace fs = std::filesystem;

constexpr size_t kBmpSize = 57 + 160 * 120 * 4;  // 76,857

uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
// Pixel (x, row) of the thumbnail file as 0xRRGGBB, with its fourth byte.
uint32_t BmpPixel(const std::string& b, int x, int row, uint8_t* fourth = nullptr) {
  const size_t at = 57 + (static_cast<size_t>(row) * 160 + static_cast<size_t>(x)) * 4;
  if (fourth) *fourth = static_cast<uint8_t>(b[at + 3]);
  return Le32(b, at) & 0xFFFFFF;
}

class SaveLoadScreenTest : public ScreenTest {
 protected:
  void Enter(bool save) {
    AdvState& state = adv_.State();
    state.Mode = FrameMode::SaveLoad;
    state.SaveMode = save;
    state.SaveLoadReturnMode = FrameMode::Title;
    adv_.RefreshSaveSlots();
  }
  // A frame with the pointer at a place and an optional click, then the screen's drawing over a
  // screen whose top left quarter is red and bottom right quarter blue.
  std::vector<uint32_t> Frame(platform::Point at = {-100, -100}, bool left = false) {
    Poll(at, left);
    adv_.SaveLoad_Proc();
    return Draw([&] {
      adv_.DrawColorRect(0, 0, 400, 300, 0xFF0000, 255);
      adv_.DrawColorRect(400, 300, 400, 300, 0x0000FF, 255);
      adv_.SaveLoad_Flip();
    });
  }
  // Cell c of the page: x = 53 + 354 column, y = 144 + 135 row.
  static platform::Point Cell(int c) { return {53 + 354 * (c % 2) + 200, 144 + 135 * (c / 2) + 50}; }
  std::string Slot(int n) const { return ReadFileBytes(dir_.path() / "SAVE" / (std::to_string(n) + ".dat")); }
  std::string Thumb(int n) const { return ReadFileBytes(dir_.path() / "SAVE" / (std::to_string(n) + ".bmp")); }
  bool LogHas(const std::string& text) const {
    for (const std::string& line : g_LogQueue.Lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

// The first save makes SAVE\ and writes both files: the record's 6,656 bytes and a 76,857-byte
// BMP of every fifth screen pixel, top row first in its memory; the cell then shows that picture
// and a caption of the file's time.
TEST_F(SaveLoadScreenTest, FirstSaveWritesTheSlotAndItsThumbnailByteForByte) {
  Start("");
  g_App.Tick();
  ASSERT_FALSE(fs::exists(dir_.path() / "SAVE"));
  Enter(true);
  adv_.Scene().vars[3] = 77;
  adv_.SetSaveComment("abc");
  Frame(Cell(1), true);  // the click asks for the save; the drawing carries it out
  EXPECT_FALSE(adv_.SaveLoad().SaveRequested());

  const std::string slot = Slot(1);
  ASSERT_EQ(slot.size(), 6656u);
  EXPECT_EQ(Le32(slot, 0), 1000u);
  EXPECT_EQ(Le32(slot, 0x185C + 4 * 3), 77u);
  EXPECT_EQ(slot.substr(0x17F9, 4), std::string("abc\0", 4));

  const std::string bmp = Thumb(1);
  ASSERT_EQ(bmp.size(), kBmpSize);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(Le32(bmp, 2), kBmpSize);
  EXPECT_EQ(Le32(bmp, 6), 0u);
  EXPECT_EQ(Le32(bmp, 10), 57u);
  EXPECT_EQ(Le32(bmp, 14), 40u);
  EXPECT_EQ(Le32(bmp, 18), 160u);
  EXPECT_EQ(Le32(bmp, 22), 120u);
  EXPECT_EQ(Le32(bmp, 26), 1u | 32u << 16);  // planes, bits
  for (size_t at = 30; at < 57; ++at) EXPECT_EQ(bmp[at], 0) << at;
  uint8_t fourth = 1;
  EXPECT_EQ(BmpPixel(bmp, 10, 10, &fourth), 0xFF0000u);  // screen (50, 50)
  EXPECT_EQ(fourth, 0);
  EXPECT_EQ(BmpPixel(bmp, 79, 59), 0xFF0000u);  // screen (395, 295)
  EXPECT_EQ(BmpPixel(bmp, 80, 59), 0u);         // screen (400, 295)
  EXPECT_EQ(BmpPixel(bmp, 100, 100), 0x0000FFu);
  EXPECT_EQ(BmpPixel(bmp, 10, 100), 0u);

  const SaveSlotInfo& info = adv_.SlotInfo(1);
  EXPECT_TRUE(info.exists);
  struct stat st {};
  ASSERT_EQ(stat((dir_.path() / "SAVE" / "1.dat").c_str(), &st), 0);
  EXPECT_EQ(info.status.modifiedTime, st.st_mtime);
  const std::tm* t = std::localtime(&st.st_mtime);
  static const char* const days[] = {"\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85", "\x96\xD8", "\x8B\xE0", "\x93\x79"};
  char expected[64];
  std::snprintf(expected, sizeof expected, "20%02d/%02d/%02d(%s)\n%02d:%02d:%02d\n\nabc", t->tm_year - 100, t->tm_mon + 1,
                t->tm_mday, days[t->tm_wday], t->tm_hour, t->tm_min, t->tm_sec);
  EXPECT_EQ(info.text, expected);

  // Drawn from its texture: top left red, bottom right blue.
  const std::vector<uint32_t> p = Frame();
  EXPECT_EQ(At(p, 407 + 10, 144 + 10), 0xFF0000u);
  EXPECT_EQ(At(p, 407 + 150, 144 + 110), 0x0000FFu);
}

// Year less 2000 in two digits, the weekday Sunday first, and a caption cut at 255 bytes on a
// character boundary.
TEST(SaveLoadCaption, CarriesTheWeekday) {
  setenv("TZ", "UTC0", 1);
  tzset();
  const std::string a = "\x82\xa0";  // あ
  std::string longComment = "x";
  for (int i = 0; i < 200; ++i) longComment += a;
  struct Case {
    int64_t time;
    std::string comment;
    std::string caption;
  } cases[] = {
      {946684800, "c", "2000/01/01(\x93\x79)\n00:00:00\n\nc"},     // Saturday
      {4102444799, "", "2099/12/31(\x96\xD8)\n23:59:59\n\n"},      // Thursday
      {1767484800, "", "2026/01/04(\x93\xFA)\n00:00:00\n\n"},      // Sunday
  };
  for (const Case& c : cases) EXPECT_EQ(CSaveLoadScreen::SlotCaption(c.time, c.comment), c.caption) << c.time;
  const std::string cut = CSaveLoadScreen::SlotCaption(946684800, longComment);
  EXPECT_EQ(cut.size(), 254u);  // 26 + 228: the 255th byte would start a character
  EXPECT_EQ(cut.substr(25, 3), "x" + a.substr(0, 2));
  unsetenv("TZ");
  tzset();
}

// With the question on, saving over an existing slot asks, YES first; Escape answers NO and
// nothing is written; the next opening keeps NO; YES saves in the same frame. Off, it saves at
// once; the button on the save page switches the byte.
TEST_F(SaveLoadScreenTest, OverwriteQuestionFollowsTheSettingsByte) {
  Start("5 key ESCAPE down\n6 key ESCAPE up\n");
  g_App.Tick();  // frame 1
  ASSERT_TRUE(WriteSaveSlotFile(22, SceneRecord{}));
  const std::string before = Slot(22);
  Enter(true);
  g_Settings.confirmOverwrite = 1;
  Poll({710, 520});  // frame 2: tab 4
  adv_.SaveLoad_Proc();
  Poll({710, 520}, true);  // frame 3
  adv_.SaveLoad_Proc();
  EXPECT_EQ(adv_.SaveLoad().Page(), 4);
  adv_.Scene().vars[0] = 5;

  Frame(Cell(2), true);  // frame 4: slot 22 asks
  EXPECT_TRUE(adv_.SaveLoad().OverwriteDialogOpen());
  EXPECT_EQ(adv_.SaveLoad().OverwriteSelection(), 0);
  Frame();  // frame 5: Escape
  EXPECT_FALSE(adv_.SaveLoad().OverwriteDialogOpen());
  EXPECT_FALSE(adv_.SaveLoad().SaveRequested());
  EXPECT_TRUE(Slot(22) == before);

  Frame(Cell(2), true);
  EXPECT_TRUE(adv_.SaveLoad().OverwriteDialogOpen());
  EXPECT_EQ(adv_.SaveLoad().OverwriteSelection(), 1);
  Frame({300, 340}, true);  // YES: saved in this frame's drawing
  EXPECT_FALSE(adv_.SaveLoad().OverwriteDialogOpen());
  EXPECT_TRUE(Slot(22) != before);
  EXPECT_EQ(Le32(Slot(22), 0x185C), 5u);

  Frame({60, 570}, true);  // the question's button
  EXPECT_EQ(g_Settings.confirmOverwrite, 0);
  adv_.Scene().vars[0] = 6;
  Frame(Cell(2), true);
  EXPECT_FALSE(adv_.SaveLoad().OverwriteDialogOpen());
  EXPECT_EQ(Le32(Slot(22), 0x185C), 6u);
}

// A missing slot and one of another version show as empty and load nothing; a slot whose file
// is deleted while the screen is open shows as empty at the next refresh; a loaded slot enters
// script play.
TEST_F(SaveLoadScreenTest, MissingForeignAndDeletedSlotsShowAsEmpty) {
  Start("");
  g_App.Tick();
  SceneRecord good;
  good.vars[1] = 11;
  ASSERT_TRUE(WriteSaveSlotFile(0, good));
  ASSERT_TRUE(WriteSaveSlotFile(2, good));
  std::string foreign = Slot(0);
  foreign[0] = static_cast<char>(0xE7);  // 999
  WriteFileBytes(dir_.path() / "SAVE" / "1.dat", foreign);
  Enter(false);
  EXPECT_TRUE(adv_.SlotInfo(0).exists);
  EXPECT_FALSE(adv_.SlotInfo(1).exists);
  EXPECT_EQ(adv_.SlotInfo(1).status.modifiedTime, 0);
  EXPECT_FALSE(adv_.SlotInfo(3).exists);
  EXPECT_TRUE(adv_.SlotInfo(2).exists);

  fs::remove(dir_.path() / "SAVE" / "2.dat");
  adv_.RefreshSaveSlots();
  EXPECT_FALSE(adv_.SlotInfo(2).exists);
  EXPECT_EQ(adv_.SlotInfo(2).status.modifiedTime, 0);
  EXPECT_TRUE(adv_.SlotInfo(2).text.empty());

  AdvState& state = adv_.State();
  for (int cell : {1, 2, 3}) {
    Frame(Cell(cell), true);
    EXPECT_EQ(state.Mode, FrameMode::SaveLoad) << cell;
    EXPECT_EQ(adv_.Scene().vars[1], 0) << cell;
  }
  state.AutoMode = state.SkipMode = state.SystemMenuOpen = true;
  Frame(Cell(0), true);
  EXPECT_EQ(state.Mode, FrameMode::ScriptPlay);
  EXPECT_EQ(state.ScriptReturnMode, FrameMode::Title);
  EXPECT_FALSE(state.AutoMode || state.SkipMode || state.SystemMenuOpen);
  EXPECT_EQ(adv_.Scene().vars[1], 11);
}

// A write that fails leaves the slot's two files as they were and is logged; a thumbnail
// smaller than 160 x 120 is refused and the slot's texture keeps what it showed.
TEST_F(SaveLoadScreenTest, FailedWritesKeepTheOldSlotAndSmallThumbnailsAreRefused) {
  Start("");
  g_App.Tick();
  Enter(true);
  g_Settings.confirmOverwrite = 0;
  Frame(Cell(0), true);
  const std::string slot = Slot(0);
  const std::string thumb = Thumb(0);
  ASSERT_EQ(thumb.size(), kBmpSize);
  adv_.Scene().vars[2] = 9;
  platform::FailNextWritesForTest(1);
  Frame(Cell(0), true);
  EXPECT_TRUE(Slot(0) == slot);
  EXPECT_TRUE(Thumb(0) == thumb);
  // スクリーンキャプチャ画像の保存に失敗しました。
  EXPECT_TRUE(LogHas("[CADV::SaveLoad_Flip : 0] \x83\x58\x83\x4e\x83\x8a\x81\x5b\x83\x93\x83\x4c\x83\x83\x83\x76\x83\x60\x83\x83"));
  platform::FailNextWritesForTest(0);

  // The old thumbnail goes back when the slot cannot be written after it.
  const std::string thumbPath = SlotThumbnailPath(0);
  {
    const CKeptThumbnail kept(thumbPath);
    WriteFileBytes(dir_.path() / "SAVE" / "0.bmp", "new");
    kept.PutBack();
  }
  EXPECT_TRUE(Thumb(0) == thumb);
  {
    const CKeptThumbnail none(SlotThumbnailPath(7));
    WriteFileBytes(dir_.path() / "SAVE" / "7.bmp", "new");
    none.PutBack();
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "SAVE" / "7.bmp"));

  // 10 x 10 passes the reader's own checks but is smaller than the copy.
  std::string small = thumb.substr(0, 57) + std::string(10 * 10 * 4, '\x7F');
  small[18] = 10;
  small[22] = 10;
  small[2] = static_cast<char>((57 + 400) & 0xFF);
  small[3] = static_cast<char>((57 + 400) >> 8);
  WriteFileBytes(dir_.path() / "SAVE" / "0.bmp", small);
  CDIB canvas;
  EXPECT_FALSE(ReadSlotThumbnail(0, canvas));
  canvas.Release();
  adv_.RefreshSaveSlots();
  EXPECT_TRUE(adv_.SlotInfo(0).exists);
  const std::vector<uint32_t> p = Frame();
  EXPECT_EQ(At(p, 53 + 10, 144 + 10), 0xFF0000u);  // still the first save's picture
}

}  // namespace
