#include "adv/Adv.h"

#include "adv/ScriptStates.h"
#include "adv/script/CommandFamilies.h"
#include "framework/Sprite.h"
#include "framework/app/SoundChannels.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "framework/app/SystemSettings.h"
#include "platform/sys/Clock.h"
#include "platform/window/Window.h"

namespace {

constexpr float kEngineSpriteDepth = 0.9f;

bool IsAltEnterHeld() {
  return (g_Input.IsKeyDown(kKeyLMenu) || g_Input.IsKeyDown(kKeyRMenu)) && g_Input.IsKeyDown(kKeyReturn);
}

}  // namespace

CADV::CADV() {
  canvas_.CreateCanvas(kAdvCanvasWidth, kAdvCanvasHeight);
  AddCommandFamilies(script_.Commands());
}

CADV::~CADV() { canvas_.Release(); }

bool CADV::Init() {
  device_ = g_App.device;
  state_.Mode = FrameMode::Opening;
  ui_.InitFadeSprites();
  textBox_.Create();
  textBox_.SetShadowMode(g_Settings.textStyle);
  ui_.CreateTextures(device_, scratch_);
  // The layers (InitLayers) and the history (Backlog_Init) are set up first, here.
  InitSystemAtlas();
  // The save/load screen (InitSaveLoadScreen, which also sets the scene record's version).
  InitButtonSprites();
  // The choices (InitChoices), the title (Title_Init), the options screen (InitConfigScreen) and
  // the unlock flags (LoadUnlockData).
  textBox_.Advance(-1);
  textBox_.SetAlpha(255);
  state_.WindowClosedByScript = true;
  state_.WindowHiddenByPlayer = false;
  state_.SystemMenuOpen = false;
  ui_.InitInterfaceSprites();
  state_.TitleState = 0;
  LoadReadText();
  state_.Ready = true;
  g_SpriteDepth = kEngineSpriteDepth;
  // The opening (PlayOpening).
  LoadExtraModeConfig("CGLIST.TXT");
  return true;
}

FrameRequest CADV::Update(int frameMs) {
  state_.FrameTime = frameMs;
  platform::Point cursor = platform::GetCursorPos();
  if (g_App.windowed) cursor = platform::ScreenToClient(g_App.window, cursor);
  state_.Cursor = cursor;
  state_.LeftClick = g_App.leftClick != 0;
  state_.RightClick = g_App.rightClick != 0;
  state_.CursorInside = g_App.cursorInside != 0;
  if (!state_.Ready) {
    platform::SleepMs(1);
    state_.LeftClick = state_.RightClick = false;
    return kFrameNotReady;
  }

  // One switch a press: held on, Alt+Enter would flip the window mode every frame.
  const bool altEnter = IsAltEnterHeld();
  state_.WindowModeRequest = altEnter && !altEnterHeld_;
  altEnterHeld_ = altEnter;

  RunLogic();
  state_.DrawStamp = platform::GetTickMs();
  RunDrawing();

  if (state_.ConfirmDialogOpen) {
    state_.QuitRequest = false;
    // The confirmation dialog's step (Confirm_Proc) runs here over every mode and may set it again.
  }
  // The reset-to-defaults dialog's step (ResetConfirm_Proc) runs here while it is open.
  state_.LeftClick = state_.RightClick = false;
  if (state_.QuitRequest) g_App.quitRequest = 1;
  if (state_.WindowModeRequest) {
    g_Settings.windowMode = g_Settings.windowMode ? 0 : 1;
    return kFrameSwitchWindowMode;
  }
  return kFrameNothing;
}

// Each screen's issue adds its mode's logic here: Startup_Proc, SaveLoad_Proc, Config_Proc,
// CGMODE_Proc, OMOIDEMODE_Proc, MOVIEMODE_Proc, SOUNDMODE_Proc. The history and the title have
// none: they take their input while drawing.
void CADV::RunLogic() {
  if (state_.Mode == FrameMode::ScriptPlay) Script_Proc();
}

void CADV::RunDrawing() {
  switch (state_.Mode) {
    case FrameMode::Opening:  // DrawMovie; an opening that cannot be played ends at the title
      LeaveUnbuiltMode(FrameMode::Title);
      break;
    case FrameMode::ScriptPlay: {
      Script_Flip();
      const int round = g_App.ActionGame().RoundNumber();
      if (round == 1 || round == 2) g_App.ActionGame().DrawHud();
      break;
    }
    case FrameMode::SaveLoad:  // SaveLoad_Flip
      LeaveUnbuiltMode(state_.SaveLoadReturnMode);
      break;
    case FrameMode::Options:  // Config_Flip
      LeaveUnbuiltMode(state_.OptionsReturnMode);
      break;
    case FrameMode::History:  // Backlog_Flip; leaving gives the window its page back
      textBox_.RestoreState();
      LeaveUnbuiltMode(state_.BacklogReturnMode);
      break;
    case FrameMode::Title:  // Title_Flip; every screen ends here, so it stays
      break;
    case FrameMode::CgGallery:        // CGMODE_Flip
    case FrameMode::MemoriesGallery:  // OMOIDEMODE_Flip
    case FrameMode::MovieGallery:     // MOVIEMODE_Flip
    case FrameMode::SoundGallery:     // SOUNDMODE_Flip
      LeaveUnbuiltMode(FrameMode::Title);
      break;
    case FrameMode::None:
      break;
  }
}

void CADV::LeaveUnbuiltMode(FrameMode to) { state_.Mode = to == FrameMode::None ? FrameMode::Title : to; }

bool CADV::IsDecideInput(DecideKind kind, const platform::Rect* rect) const {
  const bool decide = kind == DecideKind::Decide || kind == DecideKind::InDialog;
  if (!decide && kind != DecideKind::Cancel) return false;
  if (IsAltEnterHeld()) return false;
  if (!g_App.windowActive) return false;
  if (state_.ConfirmDialogOpen && kind != DecideKind::InDialog) return false;
  const bool click = decide ? state_.LeftClick : state_.RightClick;
  if (state_.CursorInside) {
    if (rect && rect->right == -1 && rect->bottom == -1) return click;
    if (!rect || rect->left != -1 || rect->top != -1) {
      const platform::Point& p = state_.Cursor;
      const bool inside =
          !rect || (rect->left < p.x && p.x < rect->right && rect->top < p.y && p.y < rect->bottom);
      if (click && inside) return true;
    }
  }
  return g_App.IsTriggered(decide ? kButtonDecide : kButtonCancel, 0);
}

void CADV::CreateFonts() { ui_.CreateFonts(g_App.device); }

void CADV::ReleaseDeviceResources() { ui_.ReleaseFonts(); }

void CADV::InitSystemAtlas() { ui_.InitSystemAtlas(device_, scratch_); }

void CADV::InitButtonSprites() {
  ui_.InitButtonSprites();
  state_.MenuIconAngle = 0;
}

// The picture layers' issue loads the picture into the channel here.
bool CADV::SubBGLoadFromPNG(int, const std::string&) { return true; }

// The picture layers' issue resets the tiles' alphas and the cross-fade here.
void CADV::ResetTileAlpha() {}

void CADV::OpenHistory() {
  textBox_.SaveState();
  textBox_.Advance(-1);
  // The history (its issue) shows its newest but one entry in the window here.
  textBox_.Draw(state_.FrameTime);
  state_.BacklogReturnMode = state_.Mode;
  state_.Mode = FrameMode::History;
}

void CADV::SystemMenu_Proc() {
  state_.SystemMenuOpen = false;
  state_.SystemMenuPhase = 0;
  if (state_.WaitCursorWasShown) textBox_.ShowWaitCursor(true);
  g_Input.ClearWheel();
}

// The title's own steps (Title_Init, its pictures and sub-states) come with the title.
void CADV::ReturnToTitle() {
  constexpr int kTitleFade = 0;
  constexpr int kVoiceFade = 2;
  g_Bgm.FadeOut(kTitleFade);
  for (int i = 0; i < kVoicePlayers; ++i) {
    if (g_ScriptSe[i].IsPlaying()) g_ScriptSe[i].FadeOut(kTitleFade);
    g_Voice[i].FadeOut(kVoiceFade);
  }
  SaveReadText();
  state_.Mode = FrameMode::Title;
  state_.TitleState = kTitleStateAfterGallery;
  SubBGLoadFromPNG(0, "SYSTEM\\TITLE\\title.png");
  SubBGLoadFromPNG(1, "SYSTEM\\blank.png");
  state_.ClickableScopeActive = false;
  state_.ConfirmDialogOpen = false;
  state_.ConfirmKind = 0;
  g_Bgm.Stop();
}

void CADV::StartActionGame(const std::string& stage) { g_App.StartActionGame(stage); }

// What of the live scene exists yet; the layers, the characters, the clickable areas and the
// script sounds (their issues) add theirs here.
void CADV::UpdateSceneRecord() {
  SetFixedText(scene_.scriptName, scriptReader_.GetFileName());
  scene_.speakers = speakers_;
  scene_.namePlateShown = textBox_.IsNameVisible() ? 1 : 0;
  scene_.tokenIndex = scriptReader_.GetPos() - 1;
  SetFixedText(scene_.bgmName, g_Bgm.GetName());
  scene_.bgmPlaying = g_Bgm.IsPlaying() ? 1 : 0;
}

void CADV::StoreSpeakers() { scene_.speakers = speakers_; }

void CADV::SetSaveComment(const std::string& comment) { SetFixedText(scene_.comment, comment); }
