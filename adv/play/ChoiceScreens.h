#pragma once
// The three screens through which the reader steers the story, over the entries they share:
// the choice menu (state 5), the clickable areas (state 6) and the timed choice (state 50).
#include <cstdint>

#include "adv/AdvState.h"
#include "adv/play/ChoiceEntries.h"
#include "adv/play/ChoiceHost.h"
#include "adv/play/ChoiceMenu.h"
#include "adv/play/ClickableAreas.h"
#include "adv/play/TimedChoice.h"
#include "adv/script/FlowCommands.h"

struct ChoiceScreens {
  // threshold: $[99], which the timed choice's values are held against.
  ChoiceScreens(AdvState& state, CTokenReader& reader, CChoiceHost& host, const int32_t& threshold)
      : menu(state, entries, reader, host),
        timedChoice(state, entries, reader, host, threshold),
        areas(state, reader, host) {}

  FlowCommandParts CommandParts(SceneRecord& record, UnlockData& unlock) {
    return FlowCommandParts{entries, menu, timedChoice, areas, record, unlock};
  }

  ChoiceEntries entries;
  CChoiceMenu menu;
  CTimedChoice timedChoice;
  CClickableAreas areas;
};
