#pragma once
// The choice menu of @select: one to four boxes over the scene, hovered by the pointer, moved
// by Up and Down, taken by a click on a box or the decide button.
#include "adv/AdvState.h"
#include "adv/play/ChoiceEntries.h"
#include "adv/play/ChoiceHost.h"

class CTokenReader;

constexpr int kChoiceBoxX = 144;
constexpr int kChoiceBoxY = 172;
constexpr int kChoiceBoxWidth = 512;
constexpr int kChoiceBoxHeight = 28;

class CChoiceMenu {
 public:
  CChoiceMenu(AdvState& state, ChoiceEntries& entries, CTokenReader& reader, CChoiceHost& host)
      : state_(state), entries_(entries), reader_(reader), host_(host) {}

  // The entries are filled: script play waits in the menu from the next frame. False, with
  // nothing started, for a choice without entries.
  bool Enter(int count);
  // One frame of the menu: input and drawing.
  void Frame();
  // The vertical offset of box i of a menu of count boxes (1 to 4).
  static int BoxOffset(int count, int i);

 private:
  void Leave();

  AdvState& state_;
  ChoiceEntries& entries_;
  CTokenReader& reader_;
  CChoiceHost& host_;
};
