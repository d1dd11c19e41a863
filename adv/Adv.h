#pragma once
// The visual-novel engine: the one object that holds the engine's parts (the shared interface,
// the message window, the script, and later the layers, the scene record and the screens), hands
// them the shared state, and runs the current frame mode's logic and drawing each frame.
#include <array>
#include <cstdint>
#include <string>

#include "adv/AdvInterface.h"
#include "adv/AdvState.h"
#include "adv/play/ChoiceScreens.h"
#include "adv/play/ReadText.h"
#include "adv/play/ScreenTransition.h"
#include "adv/play/ScriptPlay.h"
#include "adv/scene/SceneRecord.h"
#include "adv/scene/SpeakerTable.h"
#include "adv/script/ScriptHost.h"
#include "adv/script/ScriptInterpreter.h"
#include "adv/layers/MovieQuad.h"
#include "adv/screens/ConfirmDialog.h"
#include "adv/screens/Opening.h"
#include "adv/screens/SystemMenu.h"
#include "adv/screens/Title.h"
#include "adv/screens/WindowFrames.h"
#include "framework/Dib.h"
#include "framework/Image32.h"
#include "framework/Sprite.h"
#include "framework/TextBox.h"
#include "framework/TokenReader.h"
#include "framework/app/GameParts.h"
#include "platform/gfx/Gfx.h"

constexpr int kAdvCanvasWidth = 800;
constexpr int kAdvCanvasHeight = 600;

// What IsDecideInput is asked: a decide that the open confirmation dialog still lets through
// (the dialog's own), a decide, a cancel. Any other value is never true.
enum class DecideKind : int32_t { InDialog = -1, Decide = 0, Cancel = 1 };
// Rectangles with a meaning of their own: a click anywhere without the virtual button, and the
// virtual button alone.
constexpr platform::Rect kAnyClickOnly{0, 0, -1, -1};
constexpr platform::Rect kButtonOnly{-1, -1, 0, 0};

class CADV final : public CADVBase, public CScriptHost, public CChoiceHost {
 public:
  CADV();
  ~CADV() override;
  CADV(const CADV&) = delete;
  CADV& operator=(const CADV&) = delete;

  bool Init() override;
  FrameRequest Update(int frameMs) override;
  void OnLostDevice() override { ReleaseDeviceResources(); }
  // A reset unbinds every texture: the sprites must bind theirs anew.
  void OnResetDevice() override {
    g_LastTexture = nullptr;
    CreateFonts();
  }
  void SetFullInstall(bool full) override { fullInstall_ = full; }
  bool SubBGLoadFromPNG(int channel, const std::string& entryName) override;
  void ResetTileAlpha() override;
  CTokenReader& ScriptReader() override { return scriptReader_; }
  void SetScriptState(int state) override { state_.ScriptState = state; }
  void SetAreaScope(bool on) override { state_.ClickableScopeActive = on; }

  // The choice captions, the box origin and the timed choice's segments; once, at start.
  void InitChoices();
  // The choice screens, one frame each while script play waits in their state.
  void Choice_Proc() { choices_.menu.Frame(); }
  void TimedChoice_Proc() { choices_.timedChoice.Frame(); }
  void Clickable_Proc() { choices_.areas.Frame(); }
  int HitMapRegion(int x, int y) const { return choices_.areas.HitMapRegion(x, y); }
  bool LoadUnlockData();

  // The choice screens' host.
  bool IsChoiceDecide(bool clickCounts) const override;
  void DrawColorRect(float x, float y, float width, float height, uint32_t rgb, int alpha) override;
  void DrawTimedChoiceTile(int column, int row, float x, float y) override;
  void StopShowingMovie() override { state_.MoviePlaying = false; }
  CLine& Line() override { return ui_.line; }

  void CreateFonts();
  void ReleaseDeviceResources();
  void InitSystemAtlas();
  void InitButtonSprites();
  // Decide or cancel this frame: never while Alt+Enter is held or the window is inactive, nor
  // (but for InDialog) while the confirmation dialog is open. With no rectangle a click anywhere
  // or the virtual button; a click counts only with the cursor inside the screen, strictly
  // inside the rectangle when one is given.
  bool IsDecideInput(DecideKind kind, const platform::Rect* rect = nullptr) const;

  // The opening, the title, the system menu and the confirmation dialog.
  void PlayOpening() { opening_.PlayOpening(); }
  bool Startup_Proc() { return opening_.Startup_Proc(); }
  void DrawMovie() { movie_.Draw(device_, IsDecideInput(DecideKind::Cancel)); }
  void Title_Init() { title_.Title_Init(); }
  void Title_Flip() { title_.Title_Flip(); }
  // Script play's menu button opens the menu; it then runs each frame until it has slid out.
  void OpenSystemMenu() { systemMenu_.Open(); }
  void SystemMenu_Proc() { systemMenu_.SystemMenu_Proc(); }
  bool OpenConfirmDialog() { return confirm_.OpenConfirmDialog(); }
  void Confirm_Proc() { confirm_.Confirm_Proc(); }
  void DrawFrame(float x, float y, float w, float h, uint32_t colour) { frames_.DrawFrame(device_, x, y, w, h, colour); }
  void DrawFrameAlpha(float x, float y, float w, float h, uint32_t colour, int alpha) {
    frames_.DrawFrameAlpha(device_, x, y, w, h, colour, alpha);
  }
  void DrawFrame2(float x, float y, float w, float h, uint32_t colour, uint32_t border) override {
    frames_.DrawFrame2(device_, x, y, w, h, colour, border);
  }
  void DrawTiledFrame(float x, float y, float columns, float rows) { frames_.DrawTiledFrame(device_, x, y, columns, rows); }

  // What the screens ask of the parts that come with later issues.
  void SetFrontChannel(int channel);
  // A new story's scene: every background and character atlas cleared, the character layers
  // reset, the tiles opaque, no transition, channel 0 in front and the picture names forgotten.
  void ClearSceneLayers();
  void ClearSceneComment();
  void RefreshSaveSlots();

  AdvState& State() { return state_; }
  CAdvInterface& Interface() { return ui_; }
  CImage32& Scratch() { return scratch_; }
  CMovieQuad& Movie() { return movie_; }
  CTitle& Title() { return title_; }
  CSystemMenu& SystemMenu() { return systemMenu_; }
  CConfirmDialog& Confirm() { return confirm_; }
  platform::Device* Device() const override { return device_; }
  bool IsFullInstall() const { return fullInstall_; }
  CScriptInterpreter& Script() { return script_; }
  SceneRecord& Scene() { return scene_; }
  ChoiceScreens& Choices() { return choices_; }

  // Script play.
  void Script_Proc() { play_.Script_Proc(); }
  void Script_Flip() { play_.Script_Flip(); }
  void Script_Exec() { script_.Script_Exec(); }
  void PlayVoice() { ::PlayVoice(state_.Voices, state_.SkipHeld); }
  void DrawScreenTransition() { transition_.Draw(); }
  // The running page's line lies below the highest line read of its script.
  bool IsTextRead() { return readText_.IsRead(scriptReader_.GetFileName(), scriptReader_.m_CurrentLine); }
  bool LoadReadText() { return readText_.Load(); }
  bool SaveReadText() { return readText_.Save(); }
  const CReadText& ReadText() const { return readText_; }
  // The history screen over the page: the window's page kept, the mode remembered.
  void OpenHistory();

  // Picture layers (their issue draws and moves them here).
  void DrawScene() {}
  void DrawCharacters() {}
  void UpdateShake() {}
  void ClearChrLayer(int, int) {}
  int FrontBackgroundChannel() const { return 0; }
  int FrontCharacterBuffer(int) const { return 0; }

  // What the interpreter asks of the engine.
  void MarkReadText(const std::string& scriptName, int line) override { readText_.Mark(scriptName, line); }
  void ReturnToTitle() override { title_.ReturnToTitle(); }
  // The galleries and their CG registry (their issue): nothing is registered or seen yet.
  void CGMODE_Enter() override {}
  void OMOIDEMODE_Init() override {}
  int FindCG(const std::string&) override { return -1; }
  bool IsCGSeen(int) override { return false; }
  void StartActionGame(const std::string& stage) override;
  void SetFrameMode(FrameMode mode) override { state_.Mode = mode; }
  void SetTitleState(int32_t titleState) override { state_.TitleState = titleState; }
  CTEXTBOX& TextBox() override { return textBox_; }
  SpeakerTable& Speakers() override { return speakers_; }
  void UpdateSceneRecord() override;
  void StoreSpeakers() override;
  void SetSaveComment(const std::string& comment) override;
  // The history (its issue) keeps its entries here.
  void Backlog_Snapshot() override {}
  void Backlog_Push(int, const std::string&) override {}

 private:
  void RunLogic();
  void RunDrawing();
  // A mode whose screen is not built yet runs what its frame has and goes back at once: to the
  // mode that opened it, or to the title when none was remembered.
  void LeaveUnbuiltMode(FrameMode to);

  AdvState state_;
  platform::Device* device_ = nullptr;
  CImage32 scratch_;  // each picture the engine loads passes through it
  CDIB canvas_;
  CAdvInterface ui_;
  CTEXTBOX textBox_;
  bool fullInstall_ = false;
  bool altEnterHeld_ = false;  // last frame's Alt+Enter, so that one press asks for one switch

  // Script: the interpreter reads this reader; script play runs it, with the speakers of the
  // pages, the read-text records and the full-screen transitions.
  // The variables live in the scene record, which holds the live scene between pages.
  CTokenReader scriptReader_;
  SceneRecord scene_;
  CScriptInterpreter script_{state_, scriptReader_, ScriptVariables{scene_.vars, scene_.fav}, *this};
  CScriptPlay play_{*this};
  CScreenTransition transition_{*this};
  SpeakerTable speakers_{};
  CReadText readText_;

  // Choices: the menu, the timed choice and the clickable areas, over the script's reader; the
  // timed choice's values are held against $[99].
  ChoiceScreens choices_{state_, scriptReader_, *this, scene_.vars[kLocalVariableCount - 1]};

  // Scene (scene record issue): the save-slot list is held here.

  // Layers: the movie that covers the screen.
  CMovieQuad movie_{state_};

  // Screens.
  COpening opening_{*this};
  CTitle title_{*this};
  CSystemMenu systemMenu_{*this};
  CConfirmDialog confirm_{*this};
  CWindowFrames frames_;

  // Layers, history and the other screens (their issues): each part's object is held here and
  // its steps are called from Init, RunLogic and RunDrawing.
};
