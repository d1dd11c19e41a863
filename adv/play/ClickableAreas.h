#pragma once
// The clickable areas: a hit-map picture whose colours mark up to seven areas A to G; a click on
// an area runs the script's block labelled with the area's letter and current entry ("A0["),
// and the block's closing "]" moves the area on to its next entry. A scope is opened only by a
// restored scene record.
#include <array>
#include <cstdint>
#include <string>

#include "adv/AdvState.h"
#include "adv/play/ChoiceHost.h"
#include "adv/scene/SceneRecord.h"
#include "framework/Image32.h"

class CTokenReader;

class CClickableAreas {
 public:
  CClickableAreas(AdvState& state, CTokenReader& reader, CChoiceHost& host)
      : state_(state), reader_(reader), host_(host) {}

  // The record's scope; when it is active also its hit map (loaded again only under another
  // name), tables, current entries, scope position and last chosen area.
  void Apply(const SceneRecord& record);
  // The engine's scope into the record, as every text page records it.
  void Store(SceneRecord& record) const;

  // One frame of script state 6: the pointer over the hit map, the arrow keys moving it, a
  // decide on an area running its block.
  void Frame();
  // The "]" that ends an area's block: back to state 6 with the chosen area on its next entry.
  void CloseArea();

  // -1 outside the hit map, else the area (1..7) of the pixel's colour, 0 for none.
  int HitMapRegion(int x, int y) const;

  int32_t CurrentEntry(int area) const { return current_[static_cast<size_t>(area)]; }
  int32_t ChosenArea() const { return chosen_; }
  const std::string& HitMapName() const { return hitMapName_; }

 private:
  void MovePointerByKeys();

  AdvState& state_;
  CTokenReader& reader_;
  CChoiceHost& host_;
  CImage32 hitMap_;
  std::string hitMapName_;
  std::array<std::array<ClickEntry, kClickEntryCount>, kClickAreaCount> table_{};
  std::array<int32_t, kClickAreaCount> current_{};
  int32_t scopePos_ = 0;
  int32_t chosen_ = 0;
};
