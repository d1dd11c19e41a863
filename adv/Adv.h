#pragma once
// The visual-novel engine: the one object that holds the engine's parts (the shared interface,
// the message window, the script, and later the layers, the scene record and the screens), hands
// them the shared state, and runs the current frame mode's logic and drawing each frame.
#include <string>

#include "adv/AdvInterface.h"
#include "adv/AdvState.h"
#include "adv/layers/BackgroundLayers.h"
#include "adv/layers/CharacterLayers.h"
#include "adv/layers/MovieQuad.h"
#include "adv/scene/SceneRecord.h"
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

class CADV final : public CADVBase {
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
  void SetAreaScope(bool on) override { areaScope_ = on; }

  // The layers' resources, once at start.
  void InitLayers();
  // Channel 0's tiles to 255, channel 1's to a.
  void SetTileAlpha(int a);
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
  void DrawColorRect(float x, float y, float width, float height, uint32_t rgb, int alpha);

  void CreateFonts();
  void ReleaseDeviceResources();
  void InitSystemAtlas();
  void InitButtonSprites();
  // Decide or cancel this frame: never while Alt+Enter is held or the window is inactive, nor
  // (but for InDialog) while the confirmation dialog is open. With no rectangle a click anywhere
  // or the virtual button; a click counts only with the cursor inside the screen, strictly
  // inside the rectangle when one is given.
  bool IsDecideInput(DecideKind kind, const platform::Rect* rect = nullptr) const;

  AdvState& State() { return state_; }
  CAdvInterface& Interface() { return ui_; }
  CTEXTBOX& TextBox() { return textBox_; }
  SceneRecord& Record() { return record_; }
  CBackgroundLayers& Background() { return background_; }
  CCharacterLayers& Characters() { return characters_; }
  CMovieQuad& Movie() { return movie_; }
  platform::Device* Device() const { return device_; }
  bool IsFullInstall() const { return fullInstall_; }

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

  // Script (interpreter issue): the interpreter is held here and reads this reader.
  CTokenReader scriptReader_;

  // Choices (choices issue): the clickable areas answer the script only while in scope.
  bool areaScope_ = true;

  // Scene: the live record; the save-slot list and the unlock flags come with their issue.
  SceneRecord record_;

  // Layers: the background and its effects, the character layers (drawn by the character
  // slots' issue), the movie quad.
  CBackgroundLayers background_{state_, record_.bgRaster, record_.chrRaster};
  CCharacterLayers characters_;
  CMovieQuad movie_;

  // History and the screens (their issues): each part's object is held here and its steps are
  // called from Init, RunLogic and RunDrawing.
};
