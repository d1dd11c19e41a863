#pragma once
// Script play, frame mode 2: one state machine over AdvState::ScriptState. The logic step runs
// the interpreter, types the page and waits for the reader; the drawing step draws the scene in
// the state's order, runs the window fades, the ending fade and the on-screen buttons.
#include <cstdint>

class CADV;

class CScriptPlay {
 public:
  explicit CScriptPlay(CADV& engine) : engine_(engine) {}

  void Script_Proc();
  void Script_Flip();
  // The message window, the menu icon and the AUTO and SKIP buttons, with their clicks and keys.
  void SystemButton_Proc();

 private:
  void Typing();
  void WaitAtPauseMark();
  void WaitAtPageEnd();
  // Cancel or Tab hides the shown window or shows the hidden one; a decide shows the hidden one
  // (with the cursor inside the screen when asked). True when it did, which ends the step.
  bool HideOrShowWindow(int32_t returnState, bool decide, bool decideNeedsCursorInside);
  void StartHiding(int32_t returnState);
  void StartShowing(int32_t returnState);
  // Leaves a page stopped at a pause mark: to the interpreter after a complete page, else on typing.
  void LeavePauseMark();
  // Skip mode passes this page: it has been read, or unread text is skipped too.
  bool SkipPassesPage();
  void DrawScene(bool withMovie);
  void DrawShakeBars();
  void DrawWindowFades();
  void DrawEndingFade();
  void PerformButton(int button);

  CADV& engine_;
};
