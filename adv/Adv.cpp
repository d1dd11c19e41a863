/*
 * Runs the visual-novel engine: Init builds the parts in order, and Update then drives one frame
 * at a time. A frame copies the input into the shared state, runs the logic step of the current
 * mode, draws that mode, and lets an open dialog go last, on top. The parts meet in that shared
 * state and in the scene record, which UpdateSceneRecord fills from the live layers, reader and
 * sounds. Much of the rest passes calls on to the part that does the work.
 */
#include "adv/Adv.h"

#include "adv/ScriptStates.h"
#include "adv/layers/ColorRect.h"
#include "adv/layers/LayerTexts.h"
#include "adv/layers/Shake.h"
#include "adv/scene/UnlockData.h"
#include "adv/script/CommandFamilies.h"
#include "adv/script/ScriptMessage.h"
#include "framework/Log.h"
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
  // The command families are handed parts of this object, which is possible here because all
  // members are constructed before the constructor's body runs.
  AddCommandFamilies(script_.Commands(), CommandParts{{background_, scene_},
                                                      choices_.CommandParts(scene_, g_UnlockData),
                                                      {*this, scene_},
                                                      {slots_, characters_, background_, scene_}});
}

CADV::~CADV() { canvas_.Release(); }

bool CADV::Init() {
  // Stored first, because the texture and layer steps below pass device_ on.
  device_ = g_App.device;
  state_.Mode = FrameMode::Opening;
  ui_.InitFadeSprites();
  textBox_.Create();
  textBox_.SetShadowMode(g_Settings.textStyle);
  ui_.CreateTextures(device_, scratch_);
  InitLayers();
  Backlog_Init();
  InitSystemAtlas();
  InitSaveLoadScreen();
  InitButtonSprites();
  InitChoices();
  title_.Init();
  Title_Init();
  InitConfigScreen();
  LoadUnlockData();
  textBox_.Advance(-1);
  textBox_.SetAlpha(255);
  // InitLayers has cleared this flag, so it must be set after that call for the engine to start
  // with the message window closed.
  state_.WindowClosedByScript = true;
  state_.WindowHiddenByPlayer = false;
  state_.SystemMenuOpen = false;
  ui_.InitInterfaceSprites();
  state_.TitleState = 0;
  LoadReadText();
  // Until this is set, Update returns early without running logic or drawing.
  state_.Ready = true;
  g_SpriteDepth = kEngineSpriteDepth;
  PlayOpening();
  LoadExtraModeConfig("CGLIST.TXT");
  return true;
}

FrameRequest CADV::Update(int frameMs) {
  state_.FrameTime = frameMs;
  platform::Point cursor = platform::GetCursorPos();
  // In a window the cursor comes in screen coordinates and must be made relative to the client
  // area before it is compared with rectangles; in full screen it is used as it is.
  if (g_App.windowed) cursor = platform::ScreenToClient(g_App.window, cursor);
  state_.Cursor = cursor;
  state_.LeftClick = g_App.leftClick != 0;
  state_.RightClick = g_App.rightClick != 0;
  state_.CursorInside = g_App.cursorInside != 0;
  if (!state_.Ready) {
    // Gives up the processor briefly while waiting and drops the clicks of this frame.
    platform::SleepMs(1);
    state_.LeftClick = state_.RightClick = false;
    return kFrameNotReady;
  }

  // One switch a press: held on, Alt+Enter would flip the window mode every frame.
  const bool altEnter = IsAltEnterHeld();
  // Set in the first frame of a press: altEnter is true and altEnterHeld_ still false. In the next
  // frame both are true and the request is off again.
  state_.WindowModeRequest = altEnter && !altEnterHeld_;
  altEnterHeld_ = altEnter;

  RunLogic();
  state_.DrawStamp = platform::GetTickMs();
  RunDrawing();

  if (state_.ConfirmDialogOpen) {
    // Drops a quit raised earlier in this frame, so that with the dialog open just what is set
    // from here on reaches the application below.
    state_.QuitRequest = false;
    Confirm_Proc();
  }
  if (state_.ResetDialogOpen) ResetConfirm_Proc();
  // A click lasts for one frame. It is cleared after the dialogs, since they too read it through
  // the shared state.
  state_.LeftClick = state_.RightClick = false;
  if (state_.QuitRequest) g_App.quitRequest = 1;
  if (state_.WindowModeRequest) {
    // The setting is flipped before the return value asks the caller to switch, so it already
    // names the new mode.
    g_Settings.windowMode = g_Settings.windowMode ? 0 : 1;
    return kFrameSwitchWindowMode;
  }
  return kFrameNothing;
}

// The history and the title have no logic step: they take their input while drawing.
void CADV::RunLogic() {
  switch (state_.Mode) {
    case FrameMode::Opening:
      Startup_Proc();
      break;
    case FrameMode::ScriptPlay:
      Script_Proc();
      break;
    case FrameMode::SaveLoad:
      SaveLoad_Proc();
      break;
    case FrameMode::CgGallery:
      CGMODE_Proc();
      break;
    case FrameMode::MemoriesGallery:
      OMOIDEMODE_Proc();
      break;
    case FrameMode::MovieGallery:
      MOVIEMODE_Proc();
      break;
    case FrameMode::SoundGallery:
      SOUNDMODE_Proc();
      break;
    case FrameMode::Options:
      Config_Proc();
      break;
    default:
      break;
  }
}

// Mode is read afresh, so a mode change made by RunLogic is drawn in the same frame.
void CADV::RunDrawing() {
  switch (state_.Mode) {
    case FrameMode::Opening:
      DrawMovie();
      break;
    case FrameMode::ScriptPlay: {
      Script_Flip();
      // The action game's display is drawn after the page, and so over it, while its round number
      // is 1 or 2.
      const int round = g_App.ActionGame().RoundNumber();
      if (round == 1 || round == 2) g_App.ActionGame().DrawHud();
      break;
    }
    case FrameMode::SaveLoad:
      SaveLoad_Flip();
      break;
    case FrameMode::Options:
      Config_Flip();
      break;
    case FrameMode::History:
      Backlog_Flip();
      break;
    case FrameMode::Title:
      Title_Flip();
      break;
    case FrameMode::CgGallery:
      CGMODE_Flip();
      break;
    case FrameMode::MemoriesGallery:
      OMOIDEMODE_Flip();
      break;
    case FrameMode::MovieGallery:
      MOVIEMODE_Flip();
      break;
    case FrameMode::SoundGallery:
      SOUNDMODE_Flip();
      break;
    case FrameMode::None:
      break;
  }
}

bool CADV::IsDecideInput(DecideKind kind, const platform::Rect* rect) const {
  const bool decide = kind == DecideKind::Decide || kind == DecideKind::InDialog;
  if (!decide && kind != DecideKind::Cancel) return false;
  if (IsAltEnterHeld()) return false;
  if (!g_App.windowActive) return false;
  if (state_.ConfirmDialogOpen && kind != DecideKind::InDialog) return false;
  const bool click = decide ? state_.LeftClick : state_.RightClick;
  if (state_.CursorInside) {
    // With the cursor inside the screen, kAnyClickOnly is answered here by the click alone, before
    // the virtual button is asked.
    if (rect && rect->right == -1 && rect->bottom == -1) return click;
    // kButtonOnly has left and top at -1, so it skips the click test and falls through to the
    // virtual button.
    if (!rect || rect->left != -1 || rect->top != -1) {
      const platform::Point& p = state_.Cursor;
      // Edges don't count: with left 10 and right 20, x from 11 to 19 is inside.
      const bool inside =
          !rect || (rect->left < p.x && p.x < rect->right && rect->top < p.y && p.y < rect->bottom);
      if (click && inside) return true;
    }
  }
  return g_App.IsTriggered(decide ? kButtonDecide : kButtonCancel, 0);
}

void CADV::CreateFonts() { ui_.CreateFonts(g_App.device); }

// Releases the fonts when the device is lost; OnResetDevice makes them again through CreateFonts.
void CADV::ReleaseDeviceResources() { ui_.ReleaseFonts(); }

void CADV::InitSystemAtlas() { ui_.InitSystemAtlas(device_, scratch_); }

void CADV::InitConfigScreen() {
  options_.InitConfigScreen();
  frames_.Init(ui_);
}

void CADV::InitButtonSprites() {
  ui_.InitButtonSprites();
  state_.MenuIconAngle = 0;
}

void CADV::InitLayers() {
  const uint32_t t0 = platform::GetTickMs();
  background_.InitScreenTextures(device_);
  const uint32_t t1 = platform::GetTickMs();
  characters_.InitTileLayers(device_);
  const uint32_t t2 = platform::GetTickMs();
  // The tick counts are unsigned, so the differences stay right even if the counter wraps between
  // two readings.
  LogAt(0, FormatScriptMessage(kTextBgInit, static_cast<int>(t1 - t0)), "CADV::InitLayers", 0);
  LogAt(0, FormatScriptMessage(kTextChrInit, static_cast<int>(t2 - t1)), "CADV::InitLayers", 0);
  textBox_.Advance(-1);
  textBox_.SetPos(0, 444);
  state_.WindowClosedByScript = false;
  state_.WindowHiddenByPlayer = false;
  textBox_.SetNameVisible(false);
  movie_.Reset();
  state_.RollbackEnabled = true;
}

bool CADV::SubBGLoadFromPNG(int channel, const std::string& entryName) {
  return background_.Load(channel, entryName, BackgroundPack(entryName));
}

bool CADV::SubBGLoadFromPNG(int channel, const std::string& entryName, const CPackFile* pack) {
  // With no package nothing is loaded and the channel keeps its picture; the result is still true.
  if (pack == nullptr) return true;
  return background_.Load(channel, entryName, *pack);
}

void CADV::ResetTileAlpha() { background_.ResetTileAlpha(); }

void CADV::SetTileAlpha(int a) { background_.SetTileAlpha(a); }

void CADV::DrawScene() {
  if (state_.MoviePlaying) return;
  background_.Draw(device_);
}

bool CADV::SubChrLoadFromPNG(int slot, int buffer, const std::string& entryName) {
  return characters_.Load(slot, buffer, entryName);
}

void CADV::ClearChrLayer(int slot, int buffer) { characters_.Clear(slot, buffer); }

void CADV::SetTileLayerAlpha(int slot, int buffer, int a) { characters_.SetAlpha(slot, buffer, a); }

// A slot's state is split between two parts, the layers and the running effects; resetting one
// alone would leave the other behind.
void CADV::ResetLayer(int slot) {
  characters_.ResetLayer(slot);
  slots_.ResetEffects(slot);
}

int CADV::FrontCharacterBuffer(int slot) const {
  // A slot out of range answers buffer 0 instead of indexing past the array.
  return slot >= 0 && slot < kCharacterSlots ? characters_.front[static_cast<size_t>(slot)] : 0;
}

void CADV::StepAnimation() { slots_.StepAnimation(platform::GetTickMs()); }

// The leading :: reaches the free function, which the member of the same name would otherwise
// hide.
void CADV::UpdateShake() { ::UpdateShake(state_); }

void CADV::UpdateRasterClocks() { background_.RunRasterClocks(); }

void CADV::DrawMovie() { movie_.Draw(device_, IsDecideInput(DecideKind::Cancel)); }

void CADV::DrawColorRect(float x, float y, float width, float height, uint32_t rgb, int alpha) {
  ::DrawColorRect(device_, x, y, width, height, rgb, alpha);
}

void CADV::ClearSceneLayers() {
  background_.ClearChannels();
  for (int slot = 0; slot < kCharacterSlots; ++slot) {
    for (int buffer = 0; buffer < kCharacterBuffers; ++buffer) characters_.Clear(slot, buffer);
    // Runs once a slot, after all its buffers have been cleared.
    ResetLayer(slot);
  }
  background_.ResetTileAlpha();
  state_.TransitionActive = false;
}

void CADV::ClearSceneComment() { SetFixedText(scene_.comment, ""); }

void CADV::StartActionGame(const std::string& stage) { g_App.StartActionGame(stage); }

// What of the live scene exists yet. The picture names are stored by the loading commands, and
// the sound commands keep the playing and looping bytes in the record themselves: what the script
// started, not what happens to sound at this moment.
void CADV::UpdateSceneRecord() {
  // Copies live values into the record, so it must run before the record is saved or snapshotted,
  // or these fields will be out of date.
  scene_.bgFront = background_.FrontChannel();
  for (int slot = 0; slot < kCharacterSlots; ++slot) {
    const size_t s = static_cast<size_t>(slot);
    scene_.chrPosition[s] = characters_.position[s];
    scene_.chrFront[s] = characters_.front[s];
    scene_.chrShown[s] = characters_.shown[s];
    // A layer's alpha is taken from its first tile to stand for the whole layer. Indices run slot
    // by slot: with two buffers, slot 2 buffer 1 goes to index 5.
    for (int buffer = 0; buffer < kCharacterBuffers; ++buffer)
      scene_.chrAlpha[static_cast<size_t>(slot * kCharacterBuffers + buffer)] =
          characters_.Layer(slot, buffer).Tile(0, 0).GetAlpha(0);
  }
  scene_.animeRunning = slots_.AnimationRunning() ? 1 : 0;
  SetFixedText(scene_.scriptName, scriptReader_.GetFileName());
  scene_.speakers = speakers_;
  scene_.namePlateShown = textBox_.IsNameVisible() ? 1 : 0;
  // One less than the reader's position is stored; code that puts the reader back from this record
  // has to allow for that.
  scene_.tokenIndex = scriptReader_.GetPos() - 1;
  SetFixedText(scene_.bgmName, g_Bgm.GetName());
  for (int i = 0; i < kScriptSoundCount; ++i) {
    SetFixedText(scene_.seNames[static_cast<size_t>(i)], g_ScriptSe[i].GetName());
  }
  choices_.areas.Store(scene_);
  scene_.rollback = state_.RollbackEnabled ? 1 : 0;
}

int CADV::SwitchFrontChannel() {
  // Channel 0 gives way to 1, and any other to 0; the caller gets the new front channel.
  const int front = FrontBackgroundChannel() == 0 ? 1 : 0;
  SetFrontChannel(front);
  return front;
}

void CADV::StoreSpeakers() { scene_.speakers = speakers_; }

void CADV::SetSaveComment(const std::string& comment) { SetFixedText(scene_.comment, comment); }

void CADV::InitChoices() {
  // Needs the text box's glyphs and the interface's textures, so Init calls this after creating
  // both.
  choices_.entries.Init(textBox_.GetSpecialGlyphs());
  choices_.timedChoice.Init(ui_.systemTextures[1]);
}

bool CADV::LoadUnlockData() { return LoadUnlockFile(g_UnlockData); }

bool CADV::IsChoiceDecide(bool clickCounts) const {
  // Passing kButtonOnly makes mouse clicks count for nothing and leaves the virtual button; no
  // rectangle accepts a click anywhere as well.
  return IsDecideInput(DecideKind::Decide, clickCounts ? nullptr : &kButtonOnly);
}

void CADV::DrawTimedChoiceTile(int column, int row, float x, float y) {
  constexpr float kTile = 16;
  // Tiles are numbered down the columns: column 0 takes the first kBattleSelectRows indices, and
  // column 1 starts right after them.
  title_.BattleSelectTile(column * kBattleSelectRows + row).Draw(device_, x, y, kTile, kTile);
}
