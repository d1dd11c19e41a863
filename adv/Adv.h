#pragma once
// The visual-novel engine: the one object that holds the engine's parts (the shared interface,
// the message window, the script, and later the layers, the scene record and the screens), hands
// them the shared state, and runs the current frame mode's logic and drawing each frame.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "adv/AdvInterface.h"
#include "adv/AdvState.h"
#include "adv/galleries/CgGallery.h"
#include "adv/galleries/GalleryConfig.h"
#include "adv/galleries/MemoriesGallery.h"
#include "adv/galleries/MovieGallery.h"
#include "adv/galleries/SoundGallery.h"
#include "adv/layers/BackgroundLayers.h"
#include "adv/layers/CharacterLayers.h"
#include "adv/layers/CharacterSlots.h"
#include "adv/layers/MovieQuad.h"
#include "adv/play/ChoiceScreens.h"
#include "adv/play/ReadText.h"
#include "adv/play/ScreenTransition.h"
#include "adv/play/ScriptPlay.h"
#include "adv/scene/SaveSlotInfo.h"
#include "adv/scene/SceneRecord.h"
#include "adv/scene/SpeakerTable.h"
#include "adv/screens/Backlog.h"
#include "adv/screens/ConfirmDialog.h"
#include "adv/screens/Opening.h"
#include "adv/screens/OptionsScreen.h"
#include "adv/screens/SaveLoadScreen.h"
#include "adv/screens/SystemMenu.h"
#include "adv/screens/Title.h"
#include "adv/screens/WindowFrames.h"
#include "adv/script/EffectOwner.h"
#include "adv/script/ScriptHost.h"
#include "adv/script/ScriptInterpreter.h"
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

class CADV final : public CADVBase, public CScriptHost, public CChoiceHost, public CEffectOwner {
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
  // Into background channel 0 or 1: from system.pkd when the name holds "SYSTEM", else from
  // bg.pkd; or from the package given. Always true: a picture that cannot be read is logged and
  // the channel keeps what it showed.
  bool SubBGLoadFromPNG(int channel, const std::string& entryName);
  bool SubBGLoadFromPNG(int channel, const std::string& entryName, const CPackFile* pack) override;
  // Background tiles to 255, cross-fade off, channel 0 in front.
  void ResetTileAlpha() override;
  // The background of this frame with its running effect; nothing while a movie plays.
  void DrawScene() override;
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

  // The layers' resources, once at start.
  void InitLayers();
  // Channel 0's tiles to 255, channel 1's to a.
  void SetTileAlpha(int a) override;
  // From chr.pkd into slot 0..2, buffer 0 / 1; false when the picture cannot be read.
  bool SubChrLoadFromPNG(int slot, int buffer, const std::string& entryName);
  void ClearChrLayer(int slot, int buffer);
  void SetTileLayerAlpha(int slot, int buffer, int a);
  void ResetLayer(int slot);
  // The shake's offsets for this frame; script play calls it while a shake runs.
  void UpdateShake();
  // The raster's amplitude and timer; script play calls it once a frame.
  void UpdateRasterClocks();
  // The movie's frame over the screen; ends the movie at its end or on a cancel.
  void DrawMovie();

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

  // The options screen; its pictures and the frames' pieces once at start.
  void InitConfigScreen();
  void Config_Proc() { options_.Config_Proc(); }
  void Config_Flip() { options_.Config_Flip(); }
  void ResetConfirm_Proc() { options_.ResetConfirm_Proc(); }

  void SetFrontChannel(int channel) { background_.SetFrontChannel(channel); }
  // A new story's scene: every background and character atlas cleared, the character layers
  // reset, the tiles opaque, no transition, channel 0 in front and the picture names forgotten.
  void ClearSceneLayers();
  void ClearSceneComment();
  // The save/load screen: prepared once at start (which also clears the scene record), entered
  // with its slot list refreshed, one frame of mode 3 each.
  void InitSaveLoadScreen() { saveLoad_.InitSaveLoadScreen(); }
  void RefreshSaveSlots() { saveLoad_.RefreshSaveSlots(); }
  bool SaveThumbnail(const std::string& path, bool blank) { return saveLoad_.SaveThumbnail(path, blank); }
  void SaveLoad_Proc() { saveLoad_.SaveLoad_Proc(); }
  void SaveLoad_Flip() { saveLoad_.SaveLoad_Flip(); }
  CSaveLoadScreen& SaveLoad() { return saveLoad_; }


  AdvState& State() { return state_; }
  CAdvInterface& Interface() { return ui_; }
  CImage32& Scratch() { return scratch_; }
  CMovieQuad& Movie() { return movie_; }
  CTitle& Title() { return title_; }
  CSystemMenu& SystemMenu() { return systemMenu_; }
  CConfirmDialog& Confirm() { return confirm_; }
  COptionsScreen& Options() { return options_; }
  CBackgroundLayers& Background() { return background_; }
  CCharacterLayers& Characters() { return characters_; }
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
  void OpenHistory() { backlog_.Open(); }
  // The history's sprites and an empty store; once, at start.
  void Backlog_Init() { backlog_.Init(ui_.systemTextures[0]); }
  void Backlog_Flip() { backlog_.Flip(); }
  CBacklog& Backlog() { return backlog_; }

  // Save slots: the live record written with the action game's values, or read and applied;
  // false when the file cannot be written, or is missing or refused (the scene is then
  // unchanged).
  bool WriteSaveSlot(int slot);
  bool LoadSaveSlot(int slot);
  // The scene of a history entry; an index outside the entries in use changes nothing.
  void RestoreSnapshot(int entry);
  // The slot's file status and date text after a save; false, logged, when it has no status.
  bool UpdateSlotInfo(int slot);
  const SaveSlotInfo& SlotInfo(int slot) const { return saveSlots_[static_cast<size_t>(slot)]; }
  SaveSlotInfo& SlotInfo(int slot) { return saveSlots_[static_cast<size_t>(slot)]; }

  int FrontBackgroundChannel() const { return background_.FrontChannel(); }
  // The three character slots with their running effect; after the scene, every frame one shows.
  void DrawCharacters() { slots_.DrawCharacters(device_); }
  int FrontCharacterBuffer(int slot) const;
  // The animation's next entry once the current one has waited; script play, once a frame.
  void StepAnimation();
  CCharacterSlots& CharacterSlots() { return slots_; }

  // What the interpreter asks of the engine.
  void MarkReadText(const std::string& scriptName, int line) override { readText_.Mark(scriptName, line); }
  void ReturnToTitle() override { title_.ReturnToTitle(); }
  // The galleries: entering each (the caller sets the frame mode), and its frame's input and
  // drawing.
  void CGMODE_Enter() override { cgGallery_.Enter(); }
  void CGMODE_Init() { cgGallery_.Init(); }
  void CGMODE_Proc() { cgGallery_.Proc(); }
  void CGMODE_Flip() { cgGallery_.Flip(); }
  void OMOIDEMODE_Init() override { memoriesGallery_.Enter(); }
  void OMOIDEMODE_Proc() { memoriesGallery_.Proc(); }
  void OMOIDEMODE_Flip() { memoriesGallery_.Flip(); }
  void SOUNDMODE_Init() { soundGallery_.Enter(); }
  void SOUNDMODE_Proc() { soundGallery_.Proc(); }
  void SOUNDMODE_Flip() { soundGallery_.Flip(); }
  void MOVIEMODE_Init() { movieGallery_.Enter(); }
  void MOVIEMODE_Proc() { movieGallery_.Proc(); }
  void MOVIEMODE_Flip() { movieGallery_.Flip(); }
  const CGalleryConfig& Galleries() const { return galleries_; }
  CCgGallery& CgGallery() { return cgGallery_; }
  CMemoriesGallery& MemoriesGallery() { return memoriesGallery_; }
  CSoundGallery& SoundGallery() { return soundGallery_; }
  CMovieGallery& MovieGallery() { return movieGallery_; }
  int FindCG(const std::string& name) override { return galleries_.FindCG(name); }
  bool IsCGSeen(int index) override { return galleries_.IsCGSeen(index, g_UnlockData); }
  void SetCGSeen(int index) override { galleries_.MarkPictureSeen(index, g_UnlockData); }
  void StartActionGame(const std::string& stage) override;
  void SetFrameMode(FrameMode mode) override { state_.Mode = mode; }
  void SetTitleState(int32_t titleState) override { state_.TitleState = titleState; }
  CTEXTBOX& TextBox() override { return textBox_; }
  SpeakerTable& Speakers() override { return speakers_; }
  void UpdateSceneRecord() override;
  void StoreSpeakers() override;
  void SetSaveComment(const std::string& comment) override;
  void Backlog_Snapshot() override { backlog_.Snapshot(scene_); }
  void Backlog_Push(int line, const std::string& text) override { backlog_.Push(line, text); }

  // What the effect commands ask of the layers.
  int SwitchFrontChannel() override;
  uint32_t& ReadStart() override { return background_.Stamps().readStart; }
  uint32_t& ReadEnd() override { return background_.Stamps().readEnd; }
  platform::Device* MovieDevice() override { return device_; }
  std::unique_ptr<CMoviePlayer>& MoviePlayer() override { return movie_.PlayerSlot(); }
  void SetMovieScale(float u, float v) override { movie_.SetScale(u, v); }

  // The galleries' lists, and the CG registry through which the scripts unlock and test pictures.
  bool LoadExtraModeConfig(const std::string& ignored) { return galleries_.LoadExtraModeConfig(ignored); }

 private:
  void RunLogic();
  void RunDrawing();

  // Applying a record that has become the live one: a loaded slot, or a history snapshot, which
  // keeps the window's flags and the rollback flag and restarts only what differs.
  enum class SceneSource { SaveSlot, Snapshot };
  // Every picture name forgotten, so that the record's pictures are all loaded again.
  void ForgetPictureNames();
  // Loose-file names of a record that lead outside the game folder are logged and dropped.
  void DropNamesOutsideFolder();
  void ApplyScene(SceneSource source);
  void ApplyBackground(SceneSource source);
  void ApplyCharacters();
  void ApplyMusic();
  void ApplyScriptSounds(SceneSource source);

  AdvState state_;
  CGalleryConfig galleries_{state_.CgTotal};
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

  // Scene: the save-slot list.
  std::array<SaveSlotInfo, kSaveSlotInfoCount> saveSlots_{};

  // Layers: the background and its effects, the character layers with the slots' effects, the
  // movie that covers the screen.
  CBackgroundLayers background_{state_, scene_.bgRaster, scene_.chrRaster};
  CCharacterLayers characters_;
  CCharacterSlots slots_{state_, characters_, background_, scene_.chrRaster};
  CMovieQuad movie_{state_};

  // Screens.
  COpening opening_{*this};
  CTitle title_{*this};
  CSystemMenu systemMenu_{*this};
  CConfirmDialog confirm_{*this};
  CWindowFrames frames_;
  COptionsScreen options_{*this};
  CSaveLoadScreen saveLoad_{*this};

  // Galleries.
  CCgGallery cgGallery_{*this};
  CMemoriesGallery memoriesGallery_{*this};
  CSoundGallery soundGallery_{*this};
  CMovieGallery movieGallery_{*this};

  // The history: fifty pages with their snapshots.
  CBacklog backlog_{*this};

  // The save/load screen (its issue) is held here and its steps are called from Init, RunLogic
  // and RunDrawing.
};
