#pragma once
// The message history: the last fifty pages with their speakers and the scene record taken when
// each began, and the screen that shows them one at a time in the message window over the scene,
// pages through them and jumps back to the scene of the page shown.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "adv/scene/FixedText.h"
#include "adv/scene/SceneRecord.h"
#include "framework/Sprite.h"
#include "framework/TextBox.h"

class CADV;
class CTexture;

// A page beyond them shifts the oldest out.
constexpr int kBacklogEntries = 50;
constexpr size_t kBacklogLineSize = 62;
// A longer line is stored as the window's overflow text.
constexpr size_t kBacklogLineText = 60;
// A longer name is cut to 15 bytes at a character boundary.
constexpr size_t kBacklogNameSize = 16;

struct BacklogEntry {
  std::array<FixedText<kBacklogLineSize>, kTextBoxLines> lines{};
  FixedText<kBacklogNameSize> name{};
  uint8_t nameShown = 0;
};

// What the pointer is on; kept from frame to frame.
enum class BacklogHover : int32_t { None = 0, Jump = 1, Close = 2, UpArrow = 3, DownArrow = 4, ScrollBar = 5 };

class CBacklog {
 public:
  explicit CBacklog(CADV& engine)
      : engine_(engine), snapshots_(std::make_unique<std::array<SceneRecord, kBacklogEntries>>()) {}
  CBacklog(const CBacklog&) = delete;
  CBacklog& operator=(const CBacklog&) = delete;

  // The arrow and knob sprites from the first system texture, and an empty history.
  void Init(CTexture& systemTexture);
  // No entries; the first byte of every stored line cleared.
  void Clear();
  // The scene as the snapshot of the entry about to be written; a full store shifts first.
  void Snapshot(const SceneRecord& scene);
  // Line -1 starts the entry with the speaker's name (a full store shifts first), 0..2 store
  // its lines; other lines are ignored.
  void Push(int line, const std::string& text);

  // Over the running page: the window's page kept, the page before it shown, the mode kept.
  void Open();
  // One frame of the screen, input and drawing.
  void Flip();

  const BacklogEntry& Entry(int i) const { return entries_[static_cast<size_t>(i)]; }
  const SceneRecord& SnapshotOf(int i) const { return (*snapshots_)[static_cast<size_t>(i)]; }
  int32_t Cursor() const { return cursor_; }
  BacklogHover Hover() const { return hover_; }
  int32_t Phase() const { return phase_; }
  float JumpX() const { return jumpX_; }
  float CloseX() const { return closeX_; }

 private:
  int32_t& Count();
  // The entry's page revealed in the window at once, pause marks included.
  void Show(int entry);
  bool JumpAllowed() const;
  // The frame's mouse hits over the buttons and arrows; true when one was hit.
  bool TakeHover();
  // The pointer on the scroll bar (true) lights the knob; dragged with the left button held it
  // picks the entry under it.
  bool DragKnob();
  void PageBack();
  // False when the newest entry was shown: the screen is left.
  bool PageOn();
  void Decide();
  void JumpBack();
  void Leave();
  void Draw(bool knobLit);

  CADV& engine_;
  std::array<BacklogEntry, kBacklogEntries> entries_{};
  // A third of a megabyte, made with the engine, so that the engine object itself stays small.
  std::unique_ptr<std::array<SceneRecord, kBacklogEntries>> snapshots_;
  int32_t cursor_ = 0;
  int32_t phase_ = 0;  // 1 buttons sliding in, 0 settled
  float jumpX_ = 0;
  float closeX_ = 0;
  BacklogHover hover_ = BacklogHover::None;
  CSprite arrow_;
  CSprite knob_;
};
