// A live scene written to a slot and read back, and a slot loaded into a running engine.
#include <cstring>

#include "adv/scene/LiveSceneFixture.h"
#include "adv/scene/SaveSlotFile.h"

namespace {

// Page one: red in front, $[3] 7, the music, a looping and a one-shot sound. Page two: blue,
// $[3] 8, the music stopped.
const std::vector<std::string> kTwoPages = {
    "$[3] = 7",     "@bg_load red.png",  "@bg_change 0", "@bgm_play music.ogg", "@se_load 2,low.wav",
    "@se_loop 2",   "@se_load 3,high.wav", "@se_play 3", "@text,1",             "{",
    "\x82\xa0",  // あ
    "}",            "$[3] = 8",          "@bg_load blue.png", "@bg_change 0",   "@bgm_stop 0",
    "@text,1",      "{",
    "\x82\xa2",  // い
    "}",            "@keywait"};

// The four values differ, so two fields swapped in the slot would show up in the checks at 0x19EC
// to 0x19F8.
const GameProgressRecord kProgress{1234, 2, 500, 3};

// Reads four bytes, lowest first: E8 03 00 00 gives 1000. The inner cast to uint8_t matters where
// char is signed, since a byte of 0x80 or more would otherwise spread ones over the higher bytes.
int32_t Int32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}
// Stops at the first zero byte, so whatever follows the terminator in a fixed-size field is not
// compared.
std::string TextAt(const std::string& bytes, size_t at) { return std::string(bytes.c_str() + at); }

class SceneSlotTest : public LiveSceneTest {};

TEST_F(SceneSlotTest, LiveSceneWrittenAndReadBackByteForByte) {
  StartScene(kTwoPages);
  UntilPageEnd();
  Game().progress = kProgress;
  ASSERT_TRUE(adv_.WriteSaveSlot(4));
  const std::string bytes = ReadFileBytes(dir_.path() / "SAVE" / "4.dat");
  ASSERT_EQ(bytes.size(), 6656u);

  SceneRecord read;
  ASSERT_EQ(ReadSaveSlotFile(4, read), SlotRead::Accepted);
  EXPECT_TRUE(read == adv_.Scene());
  // Turning the record back into bytes also catches a byte that reading drops but the record's own
  // comparison would not notice.
  const std::array<uint8_t, kSceneRecordSize> again = read.ToBytes();
  EXPECT_EQ(std::string(again.begin(), again.end()), bytes);

  // The fields the live scene filled, at their offsets.
  EXPECT_EQ(Int32At(bytes, 0x000), 1000);
  EXPECT_EQ(TextAt(bytes, 0x004), "SCP\\main.scp");
  // Names take 64 bytes each, so this is entry 1 of the table at 0x1FD.
  EXPECT_EQ(TextAt(bytes, 0x1FD + 64), "red.png");
  EXPECT_EQ(Int32At(bytes, 0x2C0), 1);
  EXPECT_EQ(TextAt(bytes, 0xA2D + 2 * 64), "SOUND\\SE\\low.wav");
  EXPECT_EQ(TextAt(bytes, 0xA2D + 3 * 64), "SOUND\\SE\\high.wav");
  // The sound names from 0xA2D fill eight entries of 64 bytes and end at 0xC2D, where two runs of
  // eight one-byte flags follow. Both sounds have the first flag set; the second, at 0xC35, is 1
  // for the looping channel 2 and 0 for the one-shot channel 3.
  const struct {
    size_t at;
    uint8_t value;
  } flags[] = {{0xC2D + 2, 1}, {0xC35 + 2, 1}, {0xC2D + 3, 1}, {0xC35 + 3, 0}, {0xCA0, 1}, {0xCA1, 1}, {0x17F8, 1}};
  for (const auto& f : flags) EXPECT_EQ(static_cast<uint8_t>(bytes[f.at]), f.value) << std::hex << f.at;
  EXPECT_EQ(TextAt(bytes, 0xC60), "music.ogg");
  // Variables are four bytes each, so $[3] lies at 0x1868.
  EXPECT_EQ(Int32At(bytes, 0x185C + 3 * 4), 7);
  EXPECT_EQ(Int32At(bytes, 0x19EC), 1234);
  EXPECT_EQ(Int32At(bytes, 0x19F0), 2);
  EXPECT_EQ(Int32At(bytes, 0x19F4), 500);
  EXPECT_EQ(Int32At(bytes, 0x19F8), 3);
}

TEST_F(SceneSlotTest, LoadingBringsTheSceneBack) {
  StartScene(kTwoPages);
  UntilPageEnd();
  Game().progress = kProgress;
  ASSERT_TRUE(adv_.WriteSaveSlot(4));
  // Taken before the next page, because the scene's token index moves on with it.
  const int32_t pageToken = adv_.Scene().tokenIndex;
  NextPage();
  // Cleared so that the later comparison with kProgress can only succeed with values that came
  // from the slot.
  Game().progress = GameProgressRecord{};
  // Page two must really differ from the saved page, or the checks after loading would pass
  // without anything being restored.
  ASSERT_EQ(Pixel(100, 100), kSceneBlue);
  ASSERT_FALSE(g_Bgm.IsPlaying());

  ASSERT_TRUE(adv_.LoadSaveSlot(4));
  EXPECT_EQ(adv_.Scene().vars[3], 7);
  EXPECT_EQ(adv_.ScriptReader().GetFileName(), "SCP\\main.scp");
  // Loading puts the reader at the start of the saved page and leaves the interpreter to run it
  // again; the page's text is typed anew, and the history starts empty.
  EXPECT_EQ(adv_.ScriptReader().GetPos(), pageToken);
  EXPECT_EQ(State().ScriptState, ScriptStates::Interpreter);
  EXPECT_EQ(State().BacklogCount, 0);
  EXPECT_EQ(g_Bgm.GetName(), "music.ogg");
  EXPECT_TRUE(g_Bgm.IsPlaying());
  EXPECT_TRUE(g_ScriptSe[2].IsPlaying());   // looping: started again
  EXPECT_FALSE(g_ScriptSe[3].IsPlaying());  // one-shot: not replayed
  EXPECT_EQ(g_ScriptSe[3].GetName(), "SOUND\\SE\\high.wav");
  EXPECT_EQ(Game().progress, kProgress);

  // Page one now runs to its end again. $[3] stays 7 because the assignment of 8 comes after this
  // page in the script.
  UntilPageEnd();
  EXPECT_EQ(Pixel(100, 100), kSceneRed);
  EXPECT_EQ(Pixel(700, 300), kSceneRed);
  EXPECT_EQ(Box().GetLine(0), "\x82\xa0");  // あ
  EXPECT_EQ(adv_.Scene().vars[3], 7);
}

TEST_F(SceneSlotTest, MissingOrForeignSlotLeavesTheScene) {
  StartScene(kTwoPages);
  UntilPageEnd();
  SceneRecord foreign = adv_.Scene();
  foreign.version = 999;
  // A value the live scene never has: if the loader copied the record before checking its version,
  // $[3] would read 99 instead of 7.
  foreign.vars[3] = 99;
  const std::array<uint8_t, kSceneRecordSize> bytes = foreign.ToBytes();
  std::filesystem::create_directories(dir_.path() / "SAVE");
  WriteFileBytes(dir_.path() / "SAVE" / "5.dat", std::string(bytes.begin(), bytes.end()));
  const int pos = adv_.ScriptReader().GetPos();

  // The missing slot goes first, while the version message is still absent from the log; after the
  // foreign slot this check could no longer tell the two refusals apart.
  EXPECT_FALSE(adv_.LoadSaveSlot(6));
  EXPECT_FALSE(Logged("Savedata version info is Different this version."));
  EXPECT_FALSE(adv_.LoadSaveSlot(5));
  EXPECT_TRUE(Logged("Savedata version info is Different this version."));
  EXPECT_EQ(adv_.Scene().vars[3], 7);
  EXPECT_EQ(adv_.ScriptReader().GetPos(), pos);
  // A successful load would have left the Interpreter state and a count of 0, so these two values
  // show that the refusal came before any reset.
  EXPECT_EQ(State().ScriptState, ScriptStates::PageEnd);
  EXPECT_EQ(State().BacklogCount, 1);
}

TEST_F(SceneSlotTest, SlotDateAfterASave) {
  StartScene(kTwoPages);
  UntilPageEnd();
  EXPECT_FALSE(adv_.UpdateSlotInfo(2));
  EXPECT_FALSE(adv_.SlotInfo(2).exists);
  ASSERT_TRUE(adv_.WriteSaveSlot(2));
  ASSERT_TRUE(adv_.UpdateSlotInfo(2));
  EXPECT_TRUE(adv_.SlotInfo(2).exists);
  EXPECT_NE(adv_.SlotInfo(2).status.modifiedTime, 0);
  // Eighteen characters up to the bracket, two bytes for the Shift-JIS weekday and one for the
  // closing bracket: 21 bytes.
  EXPECT_EQ(adv_.SlotInfo(2).text.size(), std::strlen("YY/MM/DD hh:mm:ss(") + 2 + 1);
}

}  // namespace
