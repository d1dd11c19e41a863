/*
 * Runs the yes/no question in two layers: RunYesNoDialog handles one frame of input and drawing
 * for any question, and CConfirmDialog gives the answers their meaning. OpenConfirmDialog raises a
 * flag in the engine's state, Confirm_Proc polls the question while it is up, and Close lowers the
 * flag. ConfirmKind picks both the text and what Yes does.
 */
#include "adv/screens/ConfirmDialog.h"

#include "adv/Adv.h"
#include "adv/screens/Title.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "framework/RectOverlap.h"
#include "framework/app/SoundChannels.h"
#include "platform/DrawTextFormat.h"

namespace {

constexpr char kQuitQuestion[] = "\x96\x7b\x93\x96\x82\xc9\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";  // 本当に終了しますか？
constexpr char kTitleQuestion[] =
    "\x83\x5e\x83\x43\x83\x67\x83\x8b\x82\xc9\x96\xdf\x82\xe8\x82\xdc\x82\xb7\x82\xa9\x81\x48";  // タイトルに戻りますか？

constexpr platform::Rect kYesRect{256, 332, 384, 364};
constexpr platform::Rect kNoRect{416, 332, 544, 364};
constexpr int kPointer = 8;
constexpr uint32_t kFrameColour = 0x666666;
constexpr uint32_t kQuestionColour = 0xFFFFFFFF;
constexpr int kRightMouse = 1;
constexpr int kStoryChannels = 8;

}  // namespace

CConfirmDialog::CConfirmDialog(CADV& owner) : owner_(owner) {}

bool CConfirmDialog::OpenConfirmDialog() {
  AdvState& state = owner_.State();
  if (!state.ConfirmDialogOpen) {
    state.ConfirmDialogOpen = true;
    selection_ = ConfirmChoice::No;
  }
  return true;
}

// Puts the kind back to quitting, so a question about the title needs its kind set anew each time.
void CConfirmDialog::Close() {
  owner_.State().ConfirmDialogOpen = false;
  owner_.State().ConfirmKind = kConfirmQuit;
}

// The pointer is read first and the left and right buttons after it, so a button press wins for
// that frame; a pointer still resting on a box takes the choice back in the next one. The caller
// owns the selection and must keep it between frames.
DialogAnswer RunYesNoDialog(CADV& owner, ConfirmChoice& selection, const char* question) {
  AdvState& state = owner.State();
  CAdvInterface& ui = owner.Interface();
  platform::Device* device = owner.Device();
  const platform::Rect pointer{state.Cursor.x, state.Cursor.y, state.Cursor.x + kPointer, state.Cursor.y + kPointer};
  bool hovering = false;
  if (IsRectOverlap(pointer, kYesRect)) {
    selection = ConfirmChoice::Yes;
    hovering = true;
  }
  if (IsRectOverlap(pointer, kNoRect)) {
    selection = ConfirmChoice::No;
    hovering = true;
  }
  if (g_App.IsTriggered(kButtonLeft, 0)) selection = ConfirmChoice::Yes;
  if (g_App.IsTriggered(kButtonRight, 0)) selection = ConfirmChoice::No;
  if (g_App.IsTriggered(kButtonCancel, 0) || g_Input.IsMouseDown(kRightMouse)) return DialogAnswer::Closed;

  owner.DrawFrame(240, 236, 320, 128, kFrameColour);
  const bool yes = selection == ConfirmChoice::Yes;
  (yes ? ui.yes.lit : ui.yes.normal).Draw(device, 256, 332, 128, 32);
  (yes ? ui.no.normal : ui.no.lit).Draw(device, 416, 332, 128, 32);
  platform::Rect questionRect{240, 268, 560, 300};
  ui.font16.DrawText(question, &questionRect, kQuestionColour, platform::kDtCenter);

  // A click counts only with the pointer on a box, while the decide button confirms the current
  // choice wherever the pointer is.
  const bool decided = (hovering && owner.IsDecideInput(DecideKind::InDialog, &kAnyClickOnly)) ||
                       owner.IsDecideInput(DecideKind::InDialog, &kButtonOnly);
  if (!decided) return DialogAnswer::Open;
  return yes ? DialogAnswer::Yes : DialogAnswer::No;
}

void CConfirmDialog::Confirm_Proc() {
  const char* question = owner_.State().ConfirmKind == kConfirmTitle ? kTitleQuestion : kQuitQuestion;
  switch (RunYesNoDialog(owner_, selection_, question)) {
    case DialogAnswer::Closed:
    case DialogAnswer::No:
      Close();
      break;
    case DialogAnswer::Yes:
      Yes();
      break;
    case DialogAnswer::Open:
      break;
  }
}

void CConfirmDialog::Yes() {
  AdvState& state = owner_.State();
  if (state.ConfirmKind != kConfirmTitle) {
    // The dialog stays open while the application ends.
    state.QuitRequest = true;
    owner_.SaveReadText();
    return;
  }
  // The kind was tested above because Close resets it. From here the story is wound down: music
  // and voices fade, and the read-text record is saved last.
  state.Mode = FrameMode::Title;
  state.TitleState = static_cast<int32_t>(TitleStep::Music);
  Close();
  owner_.Title_Init();
  g_Bgm.FadeOut(0);
  for (int i = 0; i < kStoryChannels; ++i) g_Voice[i].FadeOut(0);
  owner_.ResetTileAlpha();
  owner_.ClearSceneComment();
  owner_.ReturnToTitle();
  owner_.SaveReadText();
}
