/*
 * Runs script play as a state machine in two halves that share AdvState. Script_Proc takes input
 * and moves the text: the interpreter hands over to typing, typing stops at a pause mark or page
 * end, and leaving those returns to typing or the interpreter. Script_Flip draws by state, and
 * also lets skip mode pass pages, steps the window fades and counts script waits.
 * WindowHiddenByPlayer and WindowClosedByScript keep the reader's hiding apart from the script's,
 * and LastPageResult tells a whole page (1) from a pause mark (2).
 */
#include "adv/play/ScriptPlay.h"

#include <cmath>

#include "adv/Adv.h"
#include "adv/ScriptStates.h"
#include "adv/play/PlayTables.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "framework/Log.h"
#include "framework/RectOverlap.h"
#include "framework/app/SystemSettings.h"

namespace {

constexpr int kKeyOne = 0x02;
constexpr int kKeyTwo = 0x03;
constexpr int kKeyThree = 0x04;
constexpr int kKeyFour = 0x05;
constexpr int kKeyBack = 0x0E;
constexpr int kKeyTab = 0x0F;
constexpr int kKeyNumpad9 = 0x49;
constexpr int kKeyPageUp = 0xC9;
constexpr int kCursorBox = 8;  // the cursor's square tested against AUTO and SKIP

enum Button { kNoButton = 0, kMenuButton = 1, kAutoButtonId = 2, kSkipButtonId = 3, kSaveButton = 4, kLoadButton = 5 };

}  // namespace

// The early returns are gates in order: each one holds back everything below it for this step, so
// moving a line across a gate changes what keeps running behind menus, movies and the ending.
void CScriptPlay::Script_Proc() {
  AdvState& s = engine_.State();
  CTEXTBOX& box = engine_.TextBox();
  if (s.WindowClosedByScript) s.WindowHiddenByPlayer = false;
  if (s.Ending) {
    // The fade is already running. Without this return another Cancel would set EndingFade back to
    // 0 and start it over.
    if (s.ScriptState == ScriptStates::EndingFade) return;
    if (engine_.IsDecideInput(DecideKind::Cancel)) {
      s.ScriptState = ScriptStates::EndingFade;
      s.EndingFade = 0;
    }
  }
  if (s.MoviePlaying) {
    if (!s.MovieFinished) return;
    s.MovieFinished = false;
  }
  // Stepped before the menu and dialog test, so animations go on behind an open menu.
  engine_.StepAnimation();
  // CursorOnButtons comes from the last SystemButton_Proc. It stops the step here so that a click
  // on AUTO or SKIP does not also advance the text.
  if (s.SystemMenuOpen || s.ConfirmDialogOpen || s.ResetDialogOpen || s.CursorOnButtons) return;
  const bool onPage = s.ScriptState == ScriptStates::Typing || s.ScriptState == ScriptStates::PauseMark ||
                      s.ScriptState == ScriptStates::PageEnd;
  // A click on the menu icon must not move the text.
  if (onPage && !s.WindowClosedByScript && !s.WindowHiddenByPlayer && InMenuBox(s.Cursor)) return;
  if (s.SkipMode) {
    box.Advance(1);
    // Picking a choice is itself a decide input, which would end skip mode; with the setting on,
    // the choice state is exempt.
    const bool choiceKeepsSkip = s.ScriptState == ScriptStates::Choice && g_Settings.choiceKeepsSkip != 0;
    if (!choiceKeepsSkip && (engine_.IsDecideInput(DecideKind::Decide) || engine_.IsDecideInput(DecideKind::Cancel)))
      s.SkipMode = false;
  }
  // Held skipping is renewed at every step and ends with the release of the button. It replaces
  // the toggled skip mode, which stays off afterwards.
  if (g_App.IsHeld(kButtonThird, 0)) {
    s.SkipHeld = true;
    if (!s.WaitActive) box.Advance(1);
    s.SkipMode = false;
  } else {
    s.SkipHeld = false;
  }
  switch (s.ScriptState) {
    case ScriptStates::Interpreter:
      // The interpreter stands still during a script wait, a running effect, or a scroll the
      // script asked to wait for. A scroll without ScrollSync runs beside the script.
      if (!s.WaitActive && !s.EffectBusy && !(s.ScrollRunning && s.ScrollSync)) engine_.Script_Exec();
      break;
    case ScriptStates::Typing:
      Typing();
      break;
    case ScriptStates::PauseMark:
      WaitAtPauseMark();
      break;
    case ScriptStates::PageEnd:
      WaitAtPageEnd();
      break;
    default:
      break;
  }
}

// Only starts the fade: WindowHiddenByPlayer is set by DrawWindowFades when the alpha has run out.
// The name plate's state is kept here because the end of the fade switches it off, and showing the
// window restores it.
void CScriptPlay::StartHiding(int32_t returnState) {
  AdvState& s = engine_.State();
  s.ScriptState = ScriptStates::HideWindow;
  s.WindowAlpha = 255;
  s.SavedNamePlate = engine_.TextBox().IsNameVisible();
  s.WindowFadeReturn = returnState;
}

// The hidden flag is cleared at the start, not at the end, because SystemButton_Proc draws no
// window while it is set and the fade would be invisible.
void CScriptPlay::StartShowing(int32_t returnState) {
  AdvState& s = engine_.State();
  s.WindowFadeReturn = returnState;
  s.WindowAlpha = 0;
  s.WindowHiddenByPlayer = false;
  s.ScriptState = ScriptStates::ShowWindow;
}

// Whatever was going on resumes at returnState once the fade ends. Cancel and Tab are tested
// first, so they win over a decide in the same step.
bool CScriptPlay::HideOrShowWindow(int32_t returnState, bool decide, bool decideNeedsCursorInside) {
  AdvState& s = engine_.State();
  if (engine_.IsDecideInput(DecideKind::Cancel) || g_Input.IsKeyPressed(kKeyTab)) {
    s.SkipMode = false;
    if (s.WindowHiddenByPlayer) {
      StartShowing(returnState);
    } else {
      StartHiding(returnState);
    }
    return true;
  }
  if (s.WindowHiddenByPlayer && decide && (!decideNeedsCursorInside || s.CursorInside)) {
    g_Input.ClearWheel();
    StartShowing(returnState);
    return true;
  }
  return false;
}

// A click in a hidden window is used up by showing it, so the decide test at the end is reached
// with the window shown or closed by the script.
void CScriptPlay::Typing() {
  AdvState& s = engine_.State();
  CTEXTBOX& box = engine_.TextBox();
  if (s.Voices.request) engine_.PlayVoice();
  if (!s.WindowClosedByScript) {
    const bool hidden = s.WindowHiddenByPlayer;
    const bool decide = hidden && engine_.IsDecideInput(DecideKind::Decide);
    if (HideOrShowWindow(ScriptStates::Typing, decide, false)) return;
    if (!hidden) {
      if (SpeedStep(g_Settings.textSpeed) == kTextSpeedWholePage) {
        s.LastPageResult = box.Advance(1);
      } else if (s.CharCountdown < 0) {
        // At most one typing step is made per frame, and the countdown has to fall below zero
        // first. With a delay of 33 and 16 ms frames it goes 33, 17, 1, -15, and the fourth frame
        // types again.
        s.LastPageResult = box.Advance(0);
        s.CharCountdown = TypingDelay(g_Settings.textSpeed);
      } else {
        s.CharCountdown -= s.FrameTime;
        s.LastPageResult = 0;
      }
      if (s.LastPageResult == 1 || s.LastPageResult == 2) {
        // A whole page flagged NoWaitPage gets no wait cursor, since Script_Flip passes it without
        // the reader.
        if (s.LastPageResult == 2 || s.NoWaitPage == 0) box.ShowWaitCursor(true);
        s.ScriptState = s.LastPageResult == 1 ? ScriptStates::PageEnd : ScriptStates::PauseMark;
        // Auto mode counts its delay from the moment the text stops.
        s.AutoTimer = 0;
        s.CursorOnButtons = false;
      }
    }
  }
  // A click during typing completes the text up to its next stop. Leaving that stop takes another
  // input in a later step.
  if (engine_.IsDecideInput(DecideKind::Decide)) {
    s.SkipMode = false;
    s.LastPageResult = box.Advance(1);
    if (s.LastPageResult == 1) s.ScriptState = ScriptStates::PageEnd;
    if (s.LastPageResult == 2) s.ScriptState = ScriptStates::PauseMark;
    box.ShowWaitCursor(true);
  }
}

void CScriptPlay::LeavePauseMark() {
  AdvState& s = engine_.State();
  s.SkipMode = false;
  // LastPageResult 1 means nothing of the page is left to type, so the script goes on; otherwise
  // the rest of the same page is typed.
  if (s.LastPageResult == 1) {
    s.ScriptState = ScriptStates::Interpreter;
  } else {
    s.ScriptState = ScriptStates::Typing;
    // Text passed with the skip button held asks for no voice.
    if (!s.SkipHeld) s.Voices.request = true;
  }
  engine_.TextBox().ShowWaitCursor(false);
}

void CScriptPlay::WaitAtPauseMark() {
  AdvState& s = engine_.State();
  // Read once and used twice: the decide that shows a hidden window returns before it could also
  // leave the pause.
  const bool decide = engine_.IsDecideInput(DecideKind::Decide);
  if (!s.WindowClosedByScript && HideOrShowWindow(ScriptStates::PauseMark, decide, false)) return;
  if (decide || s.SkipHeld) {
    LeavePauseMark();
    return;
  }
  if (s.AutoMode) {
    s.AutoTimer += s.FrameTime;
    // The delay must be exceeded. With setting 2 (3000 ms) and 16 ms frames, 187 frames give 2992
    // and the 188th, at 3008, moves on.
    if (s.AutoTimer > AutoDelay(g_Settings.autoSpeed)) LeavePauseMark();
  }
}

void CScriptPlay::WaitAtPageEnd() {
  AdvState& s = engine_.State();
  CTEXTBOX& box = engine_.TextBox();
  const bool decide = engine_.IsDecideInput(DecideKind::Decide);
  if (!s.WindowClosedByScript && HideOrShowWindow(ScriptStates::PageEnd, decide, true)) return;
  // A page can be left from here only when the last typing step reported it whole.
  if (s.LastPageResult != 1) return;
  // The held skip button counts as a decide at every step, so pages pass without waiting.
  if (decide || s.SkipHeld) {
    s.ScriptState = ScriptStates::Interpreter;
    box.ShowWaitCursor(false);
    s.SkipMode = false;
    if (!s.SkipHeld) s.Voices.request = true;
  } else if (s.AutoMode) {
    s.AutoTimer += s.FrameTime;
    if (s.AutoTimer > AutoDelay(g_Settings.autoSpeed)) {
      s.ScriptState = ScriptStates::Interpreter;
      box.ShowWaitCursor(false);
    }
  }
}

bool CScriptPlay::SkipPassesPage() {
  return engine_.State().SkipMode && (g_Settings.skipUnread != 0 || engine_.IsTextRead());
}

void CScriptPlay::DrawScene(bool withMovie) {
  engine_.DrawScene();
  if (withMovie) engine_.DrawMovie();
  engine_.DrawCharacters();
}

void CScriptPlay::Script_Flip() {
  AdvState& s = engine_.State();
  CTEXTBOX& box = engine_.TextBox();
  if (s.WaitActive) {
    // Held skipping cuts script waits short, except in the ending, which keeps its timing.
    if (s.SkipHeld && !s.Ending) s.WaitActive = false;
    s.WaitElapsed += s.FrameTime;
    // A wait of length 0 is over at the first drawing after it was set.
    if (s.WaitElapsed >= s.WaitLength) s.WaitActive = false;
  }
  const bool windowFlag = s.WindowClosedByScript || s.WindowHiddenByPlayer;
  s.CursorOnIcon = !windowFlag && InMenuBox(s.Cursor);
  // Cleared each frame so that a shift lasts no longer than the Effect state that sets it again
  // through UpdateShake.
  s.ShakeX = s.ShakeY = 0;

  switch (s.ScriptState) {
    case ScriptStates::Interpreter:
    case ScriptStates::Typing:
      DrawScene(true);
      SystemButton_Proc();
      break;
    case ScriptStates::PauseMark:
      // Skip mode passes stops here in the drawing step, while clicks, the held button and auto
      // mode do so in Script_Proc. A hidden window or the cursor on the menu icon suspends it.
      if (!windowFlag && !s.CursorOnIcon && SkipPassesPage()) {
        s.ScriptState = box.Advance(0) == 1 ? ScriptStates::Interpreter : ScriptStates::Typing;
        box.ShowWaitCursor(false);
      }
      DrawScene(true);
      SystemButton_Proc();
      break;
    case ScriptStates::PageEnd:
      if (!windowFlag && !s.CursorOnIcon) {
        // A page flagged NoWaitPage goes on by itself, with skip mode or without, but not while
        // the window is hidden or closed.
        if (s.NoWaitPage != 0) {
          s.ScriptState = ScriptStates::Interpreter;
        } else if (SkipPassesPage()) {
          s.ScriptState = ScriptStates::Interpreter;
          box.ShowWaitCursor(false);
        }
      }
      DrawScene(true);
      SystemButton_Proc();
      break;
    case ScriptStates::Effect:
      s.WindowHiddenByPlayer = false;
      // The offsets must be updated before the scene is drawn with them, and the bars come last so
      // that they also lie over the window.
      if (s.ShakeActive) engine_.UpdateShake();
      DrawScene(true);
      SystemButton_Proc();
      DrawShakeBars();
      if (!s.EffectBusy) s.ScriptState = ScriptStates::Interpreter;
      break;
    case ScriptStates::Choice:
      DrawScene(true);
      engine_.Choice_Proc();
      SystemButton_Proc();
      break;
    case ScriptStates::Clickable:
      DrawScene(true);
      SystemButton_Proc();
      engine_.Clickable_Proc();
      break;
    case ScriptStates::TimedChoice:
      DrawScene(true);
      engine_.TimedChoice_Proc();
      SystemButton_Proc();
      break;
    case ScriptStates::HideWindow:
    case ScriptStates::ShowWindow:
    case ScriptStates::CloseWindow:
    case ScriptStates::OpenWindow:
    case ScriptStates::SlowHideWindow:
    case ScriptStates::SlowShowWindow:
      DrawWindowFades();
      break;
    case ScriptStates::EndingFade:
      DrawEndingFade();
      break;
    default:
      break;
  }
  // Drawn after the state's own drawing, so the transition covers the window and buttons too.
  if (s.TransitionActive) engine_.DrawScreenTransition();
  engine_.UpdateRasterClocks();
}

// Each fade draws the scene, the characters and the buttons around its step in the order of its
// state; a fade started from a choice lets the choice run after the buttons.
void CScriptPlay::DrawWindowFades() {
  AdvState& s = engine_.State();
  // Remembered because a fade that ends below changes ScriptState, and the choice test at the
  // bottom needs the state this frame began with.
  const int32_t fading = s.ScriptState;
  CTEXTBOX& box = engine_.TextBox();
  const float dt = static_cast<float>(s.FrameTime);
  // Ends a closing asked for by the script: the window counts as closed by the script, not as
  // hidden by the reader, so Cancel and Tab cannot bring it back.
  auto closeWindow = [&] {
    s.ScriptState = ScriptStates::Interpreter;
    s.WindowClosedByScript = true;
    s.WindowHiddenByPlayer = false;
    box.Advance(-1);
    box.SetNameVisible(false);
  };
  switch (s.ScriptState) {
    case ScriptStates::HideWindow:
      // At 2 units per millisecond and 16 ms frames the alpha loses 32 a frame: 255 reaches -1 in
      // the eighth frame, which ends the fade.
      s.WindowAlpha -= kQuickWindowFade * dt;
      box.SetAlpha(static_cast<int>(s.WindowAlpha));
      if (s.WindowAlpha < 0) {
        s.WindowAlpha = 0;
        s.ScriptState = s.WindowFadeReturn;
        s.WindowHiddenByPlayer = true;
        box.SetNameVisible(false);
      }
      DrawScene(false);
      SystemButton_Proc();
      break;
    case ScriptStates::ShowWindow:
      DrawScene(false);
      s.WindowAlpha += kQuickWindowFade * dt;
      box.SetAlpha(static_cast<int>(std::fmin(s.WindowAlpha, 255.0f)));
      // The level has to pass 256, not just reach it: in steps of 32 the eighth frame gives 256
      // and the ninth, at 288, ends the fade. The alpha given to the box is capped at 255
      // meanwhile.
      if (s.WindowAlpha > kWindowFadeShownAbove) {
        s.ScriptState = s.WindowFadeReturn;
        s.WindowAlpha = 255;
        box.SetNameVisible(s.SavedNamePlate);
        s.WindowHiddenByPlayer = false;
      }
      SystemButton_Proc();
      break;
    case ScriptStates::CloseWindow:
      DrawScene(false);
      SystemButton_Proc();
      // The box runs this closing itself, so the state just waits for its transition. The test
      // follows SystemButton_Proc, which draws the box with this frame's time.
      if (!box.IsTransitionActive()) closeWindow();
      break;
    case ScriptStates::OpenWindow:
      DrawScene(false);
      SystemButton_Proc();
      if (!box.IsTransitionActive()) s.ScriptState = ScriptStates::Interpreter;
      break;
    case ScriptStates::SlowHideWindow:
      s.WindowAlpha -= kSlowWindowFade * dt;
      box.SetAlpha(static_cast<int>(s.WindowAlpha));
      if (s.WindowAlpha < 0) {
        s.WindowAlpha = 0;
        // Unlike the reader's hide, the slow one returns to the interpreter and leaves the window
        // closed.
        closeWindow();
      }
      DrawScene(false);
      SystemButton_Proc();
      break;
    case ScriptStates::SlowShowWindow:
      DrawScene(false);
      s.WindowAlpha += kSlowWindowFade * dt;
      box.SetAlpha(static_cast<int>(std::fmin(s.WindowAlpha, 255.0f)));
      if (s.WindowAlpha > kWindowFadeShownAbove) {
        s.WindowAlpha = 255;
        s.ScriptState = ScriptStates::Interpreter;
        s.WindowHiddenByPlayer = false;
      }
      SystemButton_Proc();
      break;
    default:
      break;
  }
  const bool choiceFade = fading == ScriptStates::HideWindow || fading == ScriptStates::ShowWindow ||
                          fading == ScriptStates::SlowHideWindow || fading == ScriptStates::SlowShowWindow;
  if (choiceFade && s.WindowFadeReturn == ScriptStates::Choice) engine_.Choice_Proc();
}

void CScriptPlay::DrawEndingFade() {
  AdvState& s = engine_.State();
  DrawScene(false);
  // At 4 units per millisecond and 16 ms frames the level goes 64, 128, 192, 256, 320. The fourth
  // frame is fully black already, and the fifth passes 300 and brings the title.
  s.EndingFade += kEndingFadeRate * s.FrameTime;
  CSprite& cover = engine_.Interface().black;
  cover.SetAlpha(s.EndingFade);
  cover.Draw(engine_.Device(), 0, 0, kAdvCanvasWidth, kAdvCanvasHeight);
  if (s.EndingFade > kEndingFadeEnd) {
    engine_.ReturnToTitle();
    s.Ending = false;
  }
}

void CScriptPlay::DrawShakeBars() {
  const AdvState& s = engine_.State();
  if (!s.ShakeActive) return;
  constexpr float kBar = 32;
  CSprite& bar = engine_.Interface().black;
  bar.SetAlpha(255);
  platform::Device* device = engine_.Device();
  const float x = static_cast<float>(s.ShakeX);
  const float y = static_cast<float>(s.ShakeY);
  // Type 1 blackens a strip at the left or right edge, type 0 one at the top or bottom. An offset
  // of -10 puts the bar 10 pixels inside the far edge, with the rest of its 32 beyond it; an
  // offset of 10 fills the first 10 pixels.
  if (s.ShakeType == 1) {
    if (s.ShakeX < 0) {
      bar.Draw(device, kAdvCanvasWidth + x, 0, kBar, kAdvCanvasHeight);
    } else {
      bar.Draw(device, 0, 0, x, kAdvCanvasHeight);
    }
  } else if (s.ShakeType == 0) {
    if (s.ShakeY < 0) {
      bar.Draw(device, 0, kAdvCanvasHeight + y, kAdvCanvasWidth, kBar);
    } else {
      bar.Draw(device, 0, 0, kAdvCanvasWidth, y);
    }
  }
}

void CScriptPlay::SystemButton_Proc() {
  AdvState& s = engine_.State();
  if (s.WindowClosedByScript || s.WindowHiddenByPlayer) return;
  // The history needs more than one backlog entry and a state below HideWindow, which keeps it
  // shut during window fades.
  const bool historyAllowed = !s.SystemMenuOpen && !s.EffectBusy && s.ScriptState < ScriptStates::HideWindow &&
                              s.ScriptState != ScriptStates::Effect && s.BacklogCount > 1;
  if (historyAllowed &&
      (g_Input.IsKeyPressed(kKeyPageUp) || g_Input.IsKeyPressed(kKeyNumpad9) || g_Input.GetWheel() == 1)) {
    engine_.OpenHistory();
    return;
  }
  // Drawn before the state test below, so a fading window is still seen while its icon and buttons
  // are left out.
  engine_.TextBox().Draw(s.FrameTime);
  if (s.ScriptState >= ScriptStates::HideWindow) return;
  if (s.SystemMenuOpen) {
    engine_.SystemMenu_Proc();
    return;
  }
  if (s.ConfirmDialogOpen || s.ResetDialogOpen) return;

  CAdvInterface& ui = engine_.Interface();
  platform::Device* device = engine_.Device();
  int hovered = kNoButton;
  CSprite* icon = &ui.menuIcon.normal;
  if (InMenuBox(s.Cursor)) {
    s.MenuIconAngle += kMenuIconTurn * static_cast<float>(s.FrameTime);
    // Taking off all whole turns at once also copes with a long frame: 365 becomes 5 and 800
    // becomes 80.
    if (s.MenuIconAngle > 359) s.MenuIconAngle -= 360 * std::floor(s.MenuIconAngle / 360);
    icon = &ui.menuIcon.lit;
    icon->SetAlpha(kMenuIconHoverAlpha);
    hovered = kMenuButton;
  } else {
    icon->SetAlpha(kMenuIconAlpha);
  }
  icon->DrawRotated(device, kMenuIconX, kMenuIconY, kMenuIconSide, kMenuIconSide, s.MenuIconAngle);

  s.CursorOnButtons = false;
  const platform::Rect cursor{s.Cursor.x, s.Cursor.y, s.Cursor.x + kCursorBox, s.Cursor.y + kCursorBox};
  const bool skipShown = !s.ClickableScopeActive;
  if (IsRectOverlap(cursor, kAutoButton)) {
    hovered = kAutoButtonId;
    s.CursorOnButtons = true;
  }
  // Tested after AUTO, so SKIP wins where the cursor's square touches both: at x 684 it spans 684
  // to 692, across the shared edge at 688.
  if (skipShown && IsRectOverlap(cursor, kSkipButton)) {
    hovered = kSkipButtonId;
    s.CursorOnButtons = true;
  }
  const int autoAlpha = hovered == kAutoButtonId ? kButtonHoverAlpha : kButtonAlpha;
  const int skipAlpha = hovered == kSkipButtonId ? kButtonHoverAlpha : kButtonAlpha;
  for (CSprite* sprite : {&ui.autoButton.normal, &ui.autoButton.lit}) sprite->SetAlpha(autoAlpha);
  for (CSprite* sprite : {&ui.skipButton.normal, &ui.skipButton.lit}) sprite->SetAlpha(skipAlpha);
  auto width = [](const platform::Rect& r) { return static_cast<float>(r.right - r.left); };
  auto height = [](const platform::Rect& r) { return static_cast<float>(r.bottom - r.top); };
  (s.AutoMode ? ui.autoButton.lit : ui.autoButton.normal)
      .Draw(device, kAutoButton.left, kAutoButton.top, width(kAutoButton), height(kAutoButton));
  if (skipShown) {
    (s.SkipMode ? ui.skipButton.lit : ui.skipButton.normal)
        .Draw(device, kSkipButton.left, kSkipButton.top, width(kSkipButton), height(kSkipButton));
  }

  int button = kNoButton;
  // Later key tests override earlier ones, and a click counts only when no key has chosen a
  // button.
  if (g_Input.IsKeyPressed(kKeyBack)) button = kMenuButton;
  if (s.SaveItemsEnabled) {
    if (g_Input.IsKeyPressed(kKeyOne)) button = kSaveButton;
    if (g_Input.IsKeyPressed(kKeyTwo)) button = kLoadButton;
  }
  if (g_Input.IsKeyPressed(kKeyThree)) button = kSkipButtonId;
  if (g_Input.IsKeyPressed(kKeyFour)) button = kAutoButtonId;
  if (button == kNoButton && hovered != kNoButton && engine_.IsDecideInput(DecideKind::Decide, &kAnyClickOnly))
    button = hovered;
  PerformButton(button);
}


void CScriptPlay::PerformButton(int button) {
  AdvState& s = engine_.State();
  switch (button) {
    case kMenuButton:
      engine_.OpenSystemMenu();
      break;
    case kAutoButtonId:
      s.AutoMode = !s.AutoMode;
      s.AutoTimer = 0;
      // Reported when auto mode is switched on, not at each page: a setting of 9 is taken as step
      // 7 and waits 8000 ms.
      if (s.AutoMode && SpeedStep(g_Settings.autoSpeed) != g_Settings.autoSpeed)
        Log(2, "auto speed " + std::to_string(g_Settings.autoSpeed) + " is outside 0..7: " +
                   std::to_string(AutoDelay(g_Settings.autoSpeed)) + " ms used");
      break;
    case kSkipButtonId:
      s.SkipMode = !s.SkipMode;
      // Skip and auto exclude each other from this side only; switching auto on leaves skip mode
      // as it is.
      s.AutoMode = false;
      break;
    case kSaveButton:
    case kLoadButton:
      // Saving and loading share one screen, told apart by SaveMode; the return mode brings the
      // reader back to script play.
      s.SaveMode = button == kSaveButton;
      s.Mode = FrameMode::SaveLoad;
      s.SaveLoadReturnMode = FrameMode::ScriptPlay;
      engine_.RefreshSaveSlots();
      break;
    default:
      break;
  }
}
