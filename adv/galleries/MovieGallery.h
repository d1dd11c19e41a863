#pragma once
// The movie gallery: nine movies in a framed list, the titles of those seen, and the chosen one
// played over the whole screen until its end or a cancel.
#include <cstdint>
#include <string>

#include "adv/galleries/GalleryConfig.h"
#include "adv/galleries/GalleryScreen.h"
#include "adv/galleries/MediaButtons.h"

class CADV;

class CMovieGallery {
 public:
  explicit CMovieGallery(CADV& owner);

  // MOVIEMODE_Init.
  void Enter();
  void Proc();
  void Flip();

  int32_t Selection() const { return selection_; }
  MediaButton Button() const { return button_; }
  // The list's display title of row i, Shift-JIS; empty outside the list.
  static std::string DisplayTitle(int row);
  // "DATA\1\<name>" with the full movie set, else "DATA\2\<name>".
  static std::string MoviePath(int row);

 private:
  void Act();
  void PlaySelected();
  void Leave();

  CADV& owner_;
  CGalleryScreen screen_;
  CMediaButtons buttons_;
  GalleryFocus focus_ = GalleryFocus::Cell;
  MediaButton button_ = MediaButton::Previous;
  int32_t selection_ = 0;
  int32_t barPhase_ = 0;
};
