/*
 * Runs LoadAppData and the return from the action game against a small pack written to a temporary
 * folder and opened as g_SystemPack. The results are read from globals, such as the title and
 * prefix buffers, g_App.mode and the last line of g_LogQueue, and from the engine. The engine is
 * reached by casting a reference to its placeholder type, so another part in its place would throw
 * std::bad_cast.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/app/GameApp.h"
#include "framework/app/GamePlaceholders.h"
#include "platform/sys/Path.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

namespace {

class GameAppTest : public testing::Test {
 protected:
  void OpenSystemPack(const std::vector<std::pair<std::string, std::string>>& entries) {
    WriteFileBytes(dir_.path() / "system.pkd", BuildPackage(entries));
    ASSERT_TRUE(g_SystemPack.Open(platform::FromHostPath((dir_.path() / "system.pkd").string())));
  }
  void TearDown() override {
    // The pack and the mode outlive the fixture, so they are reset here, while dir_ and the file
    // in it still exist.
    g_SystemPack = CPackFile();
    g_App.mode = kAppModeEngine;
  }
  std::string LastLog() const { return g_LogQueue.Lines().empty() ? "" : g_LogQueue.Lines().back(); }

  TempDir dir_;
};

TEST_F(GameAppTest, AppDataGivesTitleAndPrefix) {
  // The comment line and the key OTHER are passed over, and reading stops at EOF, so the second
  // APP_TITLE does not replace MyGame.
  OpenSystemPack({{"CONFIG\\APPDATA.TXT", "// settings\r\nAPP_TITLE MyGame\r\nOTHER x\r\nLOG_PREFIX pre\r\nEOF\r\nAPP_TITLE late\r\n"}});
  ASSERT_TRUE(LoadAppData());
  EXPECT_STREQ(g_AppTitle, "MyGame");
  EXPECT_STREQ(g_WindowClassName, "MyGame");
  EXPECT_STREQ(g_LogPrefix, "pre");
}

TEST_F(GameAppTest, AppDataValueOnTheNextLineIsTheLineEnd) {
  // The token after the key is the line end itself, so the title becomes a newline and not "name".
  OpenSystemPack({{"CONFIG\\APPDATA.TXT", "APP_TITLE\r\nname\r\nEOF\r\n"}});
  ASSERT_TRUE(LoadAppData());
  EXPECT_STREQ(g_AppTitle, "\n");
}

TEST_F(GameAppTest, LongTitleIsCutAtACharacterBoundary) {
  // The A's fill bytes 1 to 102 and the pair bytes 103 and 104. Keeping 103 bytes would leave half
  // a character, so 102 remain.
  std::string title = std::string(102, 'A') + "\x82\xa0" + "BBBB";  // a two-byte character across byte 103
  OpenSystemPack({{"CONFIG\\APPDATA.TXT", "APP_TITLE " + title + "\r\nEOF\r\n"}});
  ASSERT_TRUE(LoadAppData());
  EXPECT_EQ(std::string(g_AppTitle), std::string(102, 'A'));
  EXPECT_NE(LastLog().find("cut"), std::string::npos);
}

TEST_F(GameAppTest, MissingAppDataFailsWithItsLogLine) {
  OpenSystemPack({{"OTHER", "x"}});
  EXPECT_FALSE(LoadAppData());
  // "コンフィグファイル CONFIG\APPDATA.TXT の読み込みに失敗しました"
  EXPECT_EQ(LastLog(),
            "[ : 0] \x83\x52\x83\x93\x83\x74\x83\x42\x83\x4f\x83\x74\x83\x40\x83\x43\x83\x8b CONFIG\\APPDATA.TXT "
            "\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\n");
}

TEST_F(GameAppTest, EndOfTheActionGameContinuesWithTheNamedScript) {
  OpenSystemPack({{"SCP\\startup.scp", "A\r\nB\r\n"}, {"SCP\\next.scp", "C\r\n"}});
  auto& engine = dynamic_cast<CADVPlaceholder&>(g_App.Engine());
  // Values other than 0 and false, so that the reset by EndActionGame shows.
  engine.scriptState = 5;
  engine.areaScope = true;
  int resets = engine.tileAlphaResets;
  g_App.StartActionGame("stage2");
  EXPECT_EQ(g_App.mode, kAppModeActionGame);
  EXPECT_EQ(dynamic_cast<CActionGamePlaceholder&>(g_App.ActionGame()).stage, "stage2");

  // An empty script name falls back to startup.scp.
  g_App.EndActionGame("pic", "");
  EXPECT_EQ(engine.background, "STAGEDATA\\BG\\pic.png");
  EXPECT_EQ(engine.backgroundChannel, 0);
  EXPECT_EQ(engine.backgroundPack, &g_SystemPack);
  EXPECT_EQ(engine.tileAlphaResets, resets + 1);
  EXPECT_EQ(engine.scriptState, 0);
  EXPECT_FALSE(engine.areaScope);
  EXPECT_EQ(g_App.mode, kAppModeEngine);
  EXPECT_EQ(LastLog().substr(LastLog().find(']')), "] Load Script [startup.scp]\n");
  EXPECT_EQ(LastLog().substr(0, 18), "[SCP\\startup.scp :");
}

TEST_F(GameAppTest, UnloadableScriptIsLoggedAndLeavesTheState) {
  OpenSystemPack({{"SCP\\startup.scp", "A\r\n"}});
  auto& engine = dynamic_cast<CADVPlaceholder&>(g_App.Engine());
  engine.scriptState = 3;
  engine.background.clear();
  g_App.mode = kAppModeActionGame;
  g_App.EndActionGame("", "missing.scp");
  // A failed load keeps the script state, yet the mode still returns to the engine.
  EXPECT_EQ(engine.scriptState, 3);
  EXPECT_EQ(engine.background, "");
  EXPECT_EQ(g_App.mode, kAppModeEngine);
  EXPECT_NE(LastLog().find("] ERROR: Load fail [missing.scp]\n"), std::string::npos);
}

}  // namespace
