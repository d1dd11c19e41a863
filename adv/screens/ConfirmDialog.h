#pragma once
// The yes/no question asked before quitting and before leaving a story for the title, drawn
// over whatever the current screen shows.
#include <cstdint>

class CADV;

enum class ConfirmChoice : int32_t { Yes = 0, No = 1 };
// ConfirmKind values.
constexpr int32_t kConfirmQuit = 0;
constexpr int32_t kConfirmTitle = 1;

// What one frame of a yes/no question came to.
enum class DialogAnswer { Open, Closed, Yes, No };
// One frame of the yes/no layout that the engine's questions share: the pointer and the left and
// right buttons choose, the cancel button or the right mouse button held closes it undrawn, and
// a decision answers the choice.
DialogAnswer RunYesNoDialog(CADV& owner, ConfirmChoice& selection, const char* question);

class CConfirmDialog {
 public:
  explicit CConfirmDialog(CADV& owner);

  // NO is chosen when the dialog opens; an open dialog keeps its choice.
  bool OpenConfirmDialog();
  void Confirm_Proc();

  ConfirmChoice Selection() const { return selection_; }

 private:
  void Close();
  void Yes();

  CADV& owner_;
  ConfirmChoice selection_ = ConfirmChoice::Yes;
};
