#pragma once
// The music gallery: the tracks of the music list in a framed list, played on the music channel
// with the bar of four buttons.
#include <cstdint>

#include "adv/galleries/GalleryPictures.h"
#include "adv/galleries/GalleryScreen.h"
#include "adv/galleries/MediaButtons.h"

class CADV;

class CSoundGallery {
 public:
  explicit CSoundGallery(CADV& owner);

  // SOUNDMODE_Init.
  void Enter();
  void Proc();
  void Flip();

  int32_t Track() const { return track_; }
  MediaButton Button() const { return button_; }
  GalleryFocus Focus() const { return focus_; }

 private:
  void Act();
  void StartTrack();
  void Leave();

  CADV& owner_;
  CGalleryScreen screen_;
  CMediaButtons buttons_;
  GalleryFocus focus_ = GalleryFocus::Cell;
  MediaButton button_ = MediaButton::Previous;
  int32_t track_ = 0;
  int32_t barPhase_ = 0;
  CGalleryBackground background_;
};
