#pragma once
// The title screen: the title picture with its seven entries (start, four that this game leaves
// dark, options, quit), the title music, the fade into a new story or a special scenario, the
// ways into the galleries, and the return to the title from a running story.
#include <cstdint>
#include <optional>

#include "framework/Sprite.h"
#include "platform/sys/RunControl.h"

class CADV;

constexpr int kTitleEntries = 7;
constexpr int kTitleEntryColumns = 16;
constexpr int kTitleEntryRows = 3;
constexpr int kTitleEntryTiles = kTitleEntryColumns * kTitleEntryRows;
// The timed choice's window picture is packed after the entries into the same atlases.
constexpr int kBattleSelectColumns = 44;
constexpr int kBattleSelectRows = 12;
constexpr int kBattleSelectTiles = kBattleSelectColumns * kBattleSelectRows;

// The title's sub-states; 0 to 19 all mean its first frame.
enum class TitleStep : int32_t {
  FirstFrame = 0,
  Music = 20,
  Menu = 21,
  NewStory = 22,
  SpecialScenario = 23,
  CgGallery = 30,
  MemoriesGallery = 40,
  MovieGallery = 50,
  SoundGallery = 60,
  ScriptPlay = 99,
};

// Rates of the fade into a story, in levels per millisecond, and the level past which it ends.
constexpr float kTitleFadeRate = 0.512f;
constexpr float kTitleFadeEnd = 256.0f;

class CTitle {
 public:
  explicit CTitle(CADV& owner);
  CTitle(const CTitle&) = delete;
  CTitle& operator=(const CTitle&) = delete;

  // Once at the engine's start: takes the headless run's request for a title state.
  void Init();
  void Title_Init();
  void Title_Flip();
  void ReturnToTitle();

  int32_t Selection() const { return selection_; }
  float Fade() const { return fade_; }
  int32_t SpecialScenarioNo() const { return specialScenarioNo_; }
  const CSprite& EntryTile(int entry, int index) const { return entries_[entry][index]; }
  CSprite& EntryTile(int entry, int index) { return entries_[entry][index]; }
  CSprite& BattleSelectTile(int index) { return battleSelect_[index]; }

 private:
  void LoadTiles();
  void StartMusic();
  void Menu();
  void DrawEntries();
  // The end of the fade into a story: the story's first script and a cleared scene.
  void StartStory(bool special);

  CADV& owner_;
  int32_t selection_ = 0;
  float fade_ = 0;
  int32_t specialScenarioNo_ = 0;
  std::optional<platform::TitleStateRequest> request_;
  CSprite entries_[kTitleEntries][kTitleEntryTiles];  // column by column: column * 3 + row
  CSprite battleSelect_[kBattleSelectTiles];          // column by column: column * 12 + row
};
