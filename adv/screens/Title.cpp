/*
 * Runs the title screen as a step number in AdvState's TitleState that Title_Flip moves on frame
 * by frame. Title_Init loads the pictures and sounds and sets the step to 0; Title_Flip then
 * passes through the music step to Menu within one call, and Menu picks the options, the quit
 * dialog or the fade. The fade ends in StartStory, which hands over to script play without
 * resetting the step, and ReturnToTitle is the way back that does reset it. The entries and the
 * battle-select window are cut into tiles that share the title textures.
 */
#include "adv/screens/Title.h"

#include <cstdio>
#include <string>

#include "adv/Adv.h"
#include "framework/app/GameApp.h"
#include "framework/PackFile.h"
#include "framework/PictureLoader.h"
#include "framework/RectOverlap.h"
#include "framework/app/SoundChannels.h"
#include "framework/WindowClass.h"

namespace {

constexpr char kEntryPicture[] = "SYSTEM\\TITLE\\%d.png";
constexpr char kBattleSelectPicture[] = "SYSTEM\\battle_select.png";
constexpr char kTitlePicture[] = "SYSTEM\\TITLE\\title.png";
constexpr char kBlankPicture[] = "SYSTEM\\blank.png";
constexpr char kTitleMusic[] = "SOUND\\BGM\\title.ogg";
constexpr char kTitleMusicName[] = "title.ogg";
constexpr char kStartupScript[] = "SCP\\startup.scp";
constexpr char kSpecialScript[] = "SCP\\special%02d.scp";
// Loaded in this order into g_SystemSe, so kDecideSound and kLogoSound are positions in this list
// and a new sound belongs at its end.
constexpr const char* kSystemSounds[] = {
    "SOUND\\SE\\SYSTEM\\ok.wav",      "SOUND\\SE\\SYSTEM\\cancel.wav", "SOUND\\SE\\SYSTEM\\logo.wav",
    "SOUND\\SE\\SYSTEM\\test.wav",    "SOUND\\SE\\SYSTEM\\watch01.wav", "SOUND\\SE\\SYSTEM\\beep01.wav",
    "SOUND\\SE\\SYSTEM\\beep02.wav"};

constexpr int kDecideSound = 0;
constexpr int kLogoSound = 2;
// The title stops and fades only the channels the story uses.
constexpr int kStoryChannels = 8;

constexpr int kEntryLeft = 32;
constexpr int kEntryRight = 288;
constexpr int kEntryTop = 224;
constexpr int kEntryPitch = 36;
constexpr int kEntryHeight = 32;
constexpr int kEntryStart = 0;
constexpr int kEntryOptions = 5;
constexpr int kEntryQuit = 6;
constexpr uint32_t kEntryDark = 0x333333;
constexpr uint32_t kEntryLit = 0xFFFFFF;
constexpr uint32_t kEntryPlain = 0xCCCC55;
constexpr int kTitlePointer = 4;  // the title's pointer is smaller than the screens' 8

// These entries are skipped by the pointer test and painted dark, so selection_ stays at 0, 5 or
// 6.
bool IsDarkEntry(int entry) { return entry >= 1 && entry <= 4; }

int EntryTop(int entry) { return kEntryTop + kEntryPitch * entry; }

}  // namespace

CTitle::CTitle(CADV& owner) : owner_(owner) {}

void CTitle::Init() { request_ = platform::TitleStateOverride(); }

void CTitle::Title_Init() {
  g_Bgm.Stop();
  for (int i = 0; i < kStoryChannels; ++i) g_ScriptSe[i].Stop();
  owner_.State().TitleState = static_cast<int32_t>(TitleStep::FirstFrame);
  LoadTiles();
  owner_.SubBGLoadFromPNG(1, kBlankPicture);
  owner_.SubBGLoadFromPNG(0, kTitlePicture);
  g_SystemSe[kLogoSound].Stop();
  const std::string folder = GetCurrentDir() + "\\";
  for (size_t i = 0; i < std::size(kSystemSounds); ++i) g_SystemSe[i].Load(folder + kSystemSounds[i]);
  // Title_Flip draws this sprite over the canvas on its first frame, so it is made opaque again
  // after whatever level the last fade left.
  CSprite& black = owner_.Interface().black;
  black.SetAlpha(255);
  black.SetBlendMode(0);
  owner_.SetFrontChannel(0);
}

// The tiles are numbered across all eight pictures, so each sprite's atlas and cell follow from
// its number. A picture that cannot be read leaves its cells transparent.
void CTitle::LoadTiles() {
  CAdvInterface& ui = owner_.Interface();
  CImage32& picture = owner_.Scratch();
  CTilePacker packer(ui.titleTextures, kTitleTextures);
  auto place = [&](CSprite* sprites, int columns, int rows, int first) {
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r) {
        // Pictures are numbered row by row but the sprites are stored column by column. In an
        // entry of 16 by 3 tiles, column 2 of row 1 is tile first + 18 and sprite 2 * 3 + 1 = 7.
        const int n = first + r * columns + c;
        const AtlasCell uv = AtlasCellUV(n % kAtlasCells);
        CSprite& s = sprites[c * rows + r];
        s.Setup(0, 0, kTileSize, kTileSize, uv.left, uv.top, uv.right, uv.bottom, &ui.titleTextures[n / kAtlasCells]);
      }
  };
  for (int e = 0; e < kTitleEntries; ++e) {
    char name[64];
    std::snprintf(name, sizeof name, kEntryPicture, e);
    // The scratch picture is shared by all the loads; freeing it first keeps a failed load from
    // packing the previous entry's picture again.
    picture.Free();
    picture.LoadPNG(name, g_SystemPack);
    place(entries_[e], kTitleEntryColumns, kTitleEntryRows, packer.Add(picture, kTitleEntryColumns, kTitleEntryRows));
  }
  picture.Free();
  picture.LoadPNG(kBattleSelectPicture, g_SystemPack);
  place(battleSelect_, kBattleSelectColumns, kBattleSelectRows,
        packer.Add(picture, kBattleSelectColumns, kBattleSelectRows));
  packer.Finish();
}

void CTitle::Title_Flip() {
  AdvState& state = owner_.State();
  CSprite& black = owner_.Interface().black;
  platform::Device* device = owner_.Device();
  g_App.ActionGame().SetRoundNumber(0);

  // Steps below the menu fall through the tests below in one call: black is drawn, the step
  // becomes 20, the music starts, the step becomes 21 and Menu runs in the same frame.
  if (state.TitleState < static_cast<int32_t>(TitleStep::Menu)) {
    if (state.TitleState >= 0 && !state.ConfirmDialogOpen &&
        (owner_.IsDecideInput(DecideKind::Decide) || owner_.IsDecideInput(DecideKind::Cancel)))
      g_SystemSe[kLogoSound].FadeOut(0);
    black.Draw(device, 0, 0, kAdvCanvasWidth, kAdvCanvasHeight);
    state.TitleState = static_cast<int32_t>(TitleStep::Music);
  }
  if (state.TitleState == static_cast<int32_t>(TitleStep::Music)) {
    owner_.SetFrontChannel(0);
    owner_.DrawScene();
    StartMusic();
    state.TitleState = static_cast<int32_t>(TitleStep::Menu);
    // A requested step replaces the menu once, then the request is gone. The fade starts from 0 in
    // case the step is one of the two story starts.
    if (request_) {
      state.TitleState = request_->state;
      specialScenarioNo_ = request_->scenario;
      fade_ = 0;
      request_.reset();
    }
  }
  if (state.TitleState == static_cast<int32_t>(TitleStep::Menu)) Menu();
  const bool special = state.TitleState == static_cast<int32_t>(TitleStep::SpecialScenario);
  // Menu may have set NewStory just above, and the fade then takes its first step in this same
  // frame.
  if (state.TitleState == static_cast<int32_t>(TitleStep::NewStory) || special) {
    owner_.DrawScene();
    // At 16 ms a frame the level grows by 8.192: 31 frames give 253.95 and the 32nd gives 262.14,
    // which passes 256 and starts the story.
    fade_ += static_cast<float>(state.FrameTime) * kTitleFadeRate;
    black.SetAlpha(static_cast<int>(fade_));
    black.Draw(device, 0, 0, kAdvCanvasWidth, kAdvCanvasHeight);
    if (fade_ > kTitleFadeEnd) StartStory(special);
    return;
  }
  FrameMode gallery = FrameMode::None;
  switch (static_cast<TitleStep>(state.TitleState)) {
    case TitleStep::CgGallery:
      owner_.CGMODE_Enter();
      gallery = FrameMode::CgGallery;
      break;
    case TitleStep::MemoriesGallery:
      owner_.OMOIDEMODE_Init();
      gallery = FrameMode::MemoriesGallery;
      break;
    case TitleStep::MovieGallery:
      owner_.MOVIEMODE_Init();
      gallery = FrameMode::MovieGallery;
      break;
    case TitleStep::SoundGallery:
      owner_.SOUNDMODE_Init();
      gallery = FrameMode::SoundGallery;
      break;
    case TitleStep::ScriptPlay: state.Mode = FrameMode::ScriptPlay; break;
    default: break;
  }
  if (gallery != FrameMode::None) {
    // Leaving the gallery finds the title at its music step.
    state.Mode = gallery;
    state.ScriptReturnMode = FrameMode::Title;
    state.TitleState = static_cast<int32_t>(TitleStep::Music);
  }
}

// Music another screen left playing gives way to the title's; the title's own goes on.
void CTitle::StartMusic() {
  // The name is searched, not compared whole, so one with its folder in front matches too.
  if (g_Bgm.IsPlaying() && g_Bgm.GetName().find(kTitleMusicName) != std::string::npos) return;
  g_Bgm.Stop();
  // Open answers 0 on success; after a failure the title stays silent.
  if (g_Bgm.Open(GetCurrentDir() + "\\" + kTitleMusic) == 0) g_Bgm.Play(true);
}

void CTitle::Menu() {
  AdvState& state = owner_.State();
  owner_.SetFrontChannel(0);
  bool hovering = false;
  if (!state.ConfirmDialogOpen) {
    const platform::Rect pointer{state.Cursor.x, state.Cursor.y, state.Cursor.x + kTitlePointer,
                                 state.Cursor.y + kTitlePointer};
    for (int e = 0; e < kTitleEntries; ++e) {
      if (IsDarkEntry(e)) continue;
      const platform::Rect entry{kEntryLeft, EntryTop(e), kEntryRight, EntryTop(e) + kEntryHeight};
      if (IsRectOverlap(pointer, entry)) {
        selection_ = e;
        hovering = true;
      }
    }
  }
  owner_.DrawScene();
  DrawEntries();
  if (state.ConfirmDialogOpen) return;
  // A click needs the pointer on an entry in this frame; a button takes the entry last pointed at,
  // which is the first one until the pointer has touched another.
  const bool decided = (hovering && owner_.IsDecideInput(DecideKind::Decide, &kAnyClickOnly)) ||
                       owner_.IsDecideInput(DecideKind::Decide, &kButtonOnly);
  if (!decided) return;
  g_SystemSe[kDecideSound].Play(false);
  switch (selection_) {
    case kEntryStart:
      fade_ = 0;
      state.TitleState = static_cast<int32_t>(TitleStep::NewStory);
      break;
    case kEntryOptions:
      state.OptionsReturnMode = FrameMode::Title;
      state.Mode = FrameMode::Options;
      break;
    case kEntryQuit: owner_.OpenConfirmDialog(); break;
    default: break;
  }
}

void CTitle::DrawEntries() {
  platform::Device* device = owner_.Device();
  for (int e = 0; e < kTitleEntries; ++e) {
    const uint32_t colour = IsDarkEntry(e) ? kEntryDark : e == selection_ ? kEntryLit : kEntryPlain;
    for (int c = 0; c < kTitleEntryColumns; ++c)
      for (int r = 0; r < kTitleEntryRows; ++r) {
        CSprite& tile = entries_[e][c * kTitleEntryRows + r];
        tile.SetColor(colour);
        tile.Draw(device, static_cast<float>(kEntryLeft + kTileSize * c),
                  static_cast<float>(EntryTop(e) + kTileSize * r), kTileSize, kTileSize);
      }
  }
}

void CTitle::StartStory(bool special) {
  AdvState& state = owner_.State();
  CSprite& black = owner_.Interface().black;
  CTEXTBOX& textBox = owner_.TextBox();
  // TitleState still holds the story step and fade_ is past its end, so a return to the title mode
  // without resetting the step would start the story again at once.
  state.Mode = FrameMode::ScriptPlay;
  state.ScriptState = 0;
  black.SetAlpha(255);
  if (special) {
    char name[64];
    // The number counts from 0 and the files from 1: scenario 0 loads special01.scp.
    std::snprintf(name, sizeof name, kSpecialScript, specialScenarioNo_ + 1);
    owner_.ScriptReader().Load(name);
  } else {
    owner_.ScriptReader().Load(kStartupScript);
  }
  textBox.Advance(-1);
  textBox.SetAlpha(255);
  state.WindowClosedByScript = true;
  state.WindowHiddenByPlayer = false;
  state.SystemMenuOpen = false;
  owner_.ClearSceneLayers();
  textBox.SetNameVisible(false);
  state.AutoMode = false;
  state.SkipMode = false;
  black.Draw(owner_.Device(), 0, 0, kAdvCanvasWidth, kAdvCanvasHeight);
  state.ScriptReturnMode = FrameMode::Title;
  // Decides whether the system menu offers its first two items.
  state.SaveItemsEnabled = special;
  if (!special) {
    state.RollbackEnabled = true;
    g_App.ActionGame().SetScore(0);
  }
}

void CTitle::ReturnToTitle() {
  AdvState& state = owner_.State();
  g_Bgm.FadeOut(0);
  for (int i = 0; i < kStoryChannels; ++i)
    if (g_ScriptSe[i].IsPlaying()) g_ScriptSe[i].FadeOut(0);
  for (int i = 0; i < kStoryChannels; ++i) g_Voice[i].FadeOut(2);
  owner_.SaveReadText();
  // Title_Init stops the music and the script sounds but not the voices, which are only faded
  // above. It also sets the step to 0, which is replaced by 20 below; both values lead Title_Flip
  // the same way.
  Title_Init();
  state.Mode = FrameMode::Title;
  state.TitleState = static_cast<int32_t>(TitleStep::Music);
  owner_.SubBGLoadFromPNG(0, kTitlePicture);
  owner_.SubBGLoadFromPNG(1, kBlankPicture);
  state.ClickableScopeActive = false;
  state.ConfirmDialogOpen = false;
  state.ConfirmKind = 0;
  // Nothing is left playing, so StartMusic in the next Title_Flip opens the title track afresh.
  g_Bgm.Stop();
}
