#pragma once
// The memories gallery: pages of replayable scenes as thumbnails, at most two page tabs, and
// the replay of a chosen memory's script, which comes back here at its end.
#include <cstdint>

#include "adv/galleries/GalleryConfig.h"
#include "adv/galleries/GalleryPictures.h"
#include "adv/galleries/GalleryScreen.h"
#include "framework/Sprite.h"

class CADV;

// The locked picture and the memories' thumbnails, made at every entry.
constexpr int kMemoryThumbnails = kMemoryThumbnailLimit + 1;
constexpr int kMemoryThumbnailAtlases = 7;

class CMemoriesGallery {
 public:
  explicit CMemoriesGallery(CADV& owner);

  // OMOIDEMODE_Init.
  void Enter();
  void Proc();
  void Flip();

  int32_t Page() const { return page_; }
  int32_t SelectedCell() const { return selectedCell_; }
  GalleryFocus Focus() const { return focus_; }

 private:
  bool CellExists(int k) const;
  // The memory cell k of the page shows, from 1.
  int MemoryOf(int k) const;
  void Leave();
  void StartReplay();

  CADV& owner_;
  CGalleryScreen screen_;
  int32_t page_ = 0;
  int32_t selectedCell_ = 1;
  int32_t hoveredTab_ = 0;  // kept from one entry to the next
  GalleryFocus focus_ = GalleryFocus::Cell;
  CThumbnailSet thumbnails_{kMemoryThumbnails, kMemoryThumbnailAtlases};
  CGalleryBackground background_;
  CSprite tabs_[kMemoryTabSprites];
  CSprite backdrop_;
};
