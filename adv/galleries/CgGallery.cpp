/*
 * Runs the CG gallery: a page of thumbnails, one tab per page and a back button. Enter loads the
 * pictures and the seen counts, Proc turns input into page_, hoveredTab_, selectedCell_ and
 * focus_, and Flip draws from those fields. Cells are counted from 0, but selectedCell_, the
 * thumbnails and the replay scripts count from 1, which leaves 0 for "no cell" and for the locked
 * picture. Leaving and starting a replay both release the background that Enter builds.
 */
#include "adv/galleries/CgGallery.h"

#include <cstdio>
#include <string>

#include "adv/Adv.h"
#include "adv/scene/UnlockData.h"
#include "framework/PackFile.h"

namespace {

constexpr char kLockedPicture[] = "CONFIG\\no_release.png";
constexpr char kThumbnailPicture[] = "THUMB\\CGMODE\\%02d.png";
constexpr char kBackgroundPicture[] = "CONFIG\\CGMODE.png";
constexpr char kReplayScript[] = "SCP\\CG\\%02d.scp";
constexpr char kInitTag[] = "CADV::CGMODE_Init";
constexpr uint32_t kBackdropColour = 0x944FEF;
constexpr int kBackdropAlpha = 0x99;
constexpr uint32_t kHaloColour = 0x88FFFFFF;
constexpr uint32_t kCountColour = 0xFF000000;
constexpr uint32_t kRightAligned = 2;

}  // namespace

CCgGallery::CCgGallery(CADV& owner) : owner_(owner), screen_(owner) {}

void CCgGallery::Enter() {
  page_ = hoveredTab_ = selectedCell_ = 0;
  focus_ = GalleryFocus::Cell;
  Init();
  screen_.SetupTabs(tabs_, kGalleryTabSprites);
  owner_.Characters().position.fill(0);
  // Counted once on entry and then indexed by group while drawing, so it needs an entry for each
  // group below GroupCount.
  seen_ = owner_.Galleries().SeenCounts(g_UnlockData);
  background_.Build(owner_.Device(), kBackgroundPicture, g_SystemPack, owner_.Scratch());
  backdrop_.SetupUntextured(0, 0, 160, 120);
  backdrop_.SetColor(kBackdropColour);
  backdrop_.SetAlpha(kBackdropAlpha);
}

void CCgGallery::Init() {
  thumbnails_.CreateAtlases(owner_.Device(), kInitTag);
  // Picture 0 is the locked one, from the system pack; picture 7 is THUMB\CGMODE\07.png from the
  // thumbnail pack. A negative load result is passed on as false.
  thumbnails_.Tile(owner_.Scratch(), [](int n, CImage32& work) {
    if (n == 0) return work.LoadPNG(kLockedPicture, g_SystemPack) >= 0;
    char name[64];
    std::snprintf(name, sizeof name, kThumbnailPicture, n);
    return work.LoadPNG(name, g_ThumbPack) >= 0;
  });
}

bool CCgGallery::CellExists(int k) const {
  // The second test cuts the last page short. Existing cells run from 0 without gaps, which lets
  // Flip stop at the first one missing.
  return k < kCgGroupsPerPage && page_ * kCgGroupsPerPage + k < owner_.Galleries().GroupCount();
}

bool CCgGallery::IsUnlocked(int group) const { return owner_.Galleries().IsGroupUnlocked(group, g_UnlockData); }

void CCgGallery::Proc() {
  // True only if the pointer is on something during this call; focus_ keeps its last value when
  // the pointer moves off. The tests run back button, cell, tab, and a later hit replaces the
  // focus of an earlier one.
  bool onItem = false;
  if (screen_.IsUnderPointer(kGalleryBackRect)) {
    focus_ = GalleryFocus::Back;
    selectedCell_ = 0;
    onItem = true;
  }
  const int cell = screen_.CellUnderPointer([this](int k) { return CellExists(k); },
                                            [this](int k) { return IsUnlocked(page_ * kCgGroupsPerPage + k); });
  if (cell >= 0) {
    selectedCell_ = cell + 1;
    focus_ = GalleryFocus::Cell;
    onItem = true;
  }
  if (const int tab = screen_.TabUnderPointer(owner_.Galleries().CgTabCount()); tab >= 0) {
    // Hovering only marks the tab; page_ changes when the tab is decided on.
    hoveredTab_ = tab;
    focus_ = GalleryFocus::Tab;
    onItem = true;
  }
  // Tested before the decision, so a cancel wins when both arrive together, and the return keeps a
  // replay from starting on a screen already left.
  if (screen_.IsCancel()) {
    screen_.PlaySound(GallerySound::Cancel);
    Leave();
    return;
  }
  if (!screen_.IsDecide(onItem)) return;
  switch (focus_) {
    case GalleryFocus::Cell: StartReplay(); break;
    case GalleryFocus::Tab:
      page_ = hoveredTab_;
      screen_.PlaySound(GallerySound::Ok);
      break;
    case GalleryFocus::Back:
      screen_.PlaySound(GallerySound::Cancel);
      Leave();
      break;
  }
}

void CCgGallery::Leave() {
  background_.Release();
  screen_.Leave();
}

void CCgGallery::StartReplay() {
  char name[64];
  // The same number as the group's thumbnail: on page 0 the fifth cell has selectedCell_ 5 and
  // starts SCP\CG\05.scp.
  std::snprintf(name, sizeof name, kReplayScript, page_ * kCgGroupsPerPage + selectedCell_);
  background_.Release();
  screen_.StartReplay(name, false);
}

void CCgGallery::Flip() {
  background_.Draw(owner_.Device());
  for (int k = 0; CellExists(k); ++k) DrawCell(k);
  const int tabs = owner_.Galleries().CgTabCount();
  screen_.DrawTabs(tabs_, tabs, page_, hoveredTab_);
  screen_.DrawBackButton(focus_ == GalleryFocus::Back);
}

void CCgGallery::DrawCell(int k) {
  platform::Device* device = owner_.Device();
  const int r = k / kGalleryCellColumns;
  const int c = k % kGalleryCellColumns;
  const int group = page_ * kCgGroupsPerPage + k;
  // The cell's number from 1, or 0 while its group is locked. On page 1 an unlocked fifth cell
  // gives t 5 and picture kCgGroupsPerPage + 5; a locked one gives picture 0 on any page.
  const int t = IsUnlocked(group) ? k + 1 : 0;
  const int picture = t > 0 ? page_ * kCgGroupsPerPage + t : 0;
  backdrop_.Draw(device, static_cast<float>(60 + kGalleryCellPitchX * c), static_cast<float>(150 + kGalleryCellPitchY * r),
                 160, 120);
  thumbnails_.Draw(device, picture, static_cast<float>(kGalleryCellLeft + kGalleryCellPitchX * c),
                   static_cast<float>(kGalleryCellTop + kGalleryCellPitchY * r));

  CFont& font = owner_.Interface().arial12;
  const std::string count = std::to_string(seen_[static_cast<size_t>(group)]) + "/" +
                            std::to_string(owner_.Galleries().GroupSize(group));
  const int x = 51 + kGalleryCellPitchX * c;
  const int y = kGalleryCellTop + kGalleryCellPitchY * r;
  const int bottom = 264 + 168 * r;
  auto text = [&](int dx, int dy, uint32_t colour) {
    platform::Rect rect{x + dx, y + dy, x + dx + 156, bottom + dy};
    font.DrawText(count, &rect, colour, kRightAligned);
  };
  // Four halo copies lie 2 pixels left, above, right and below the final offset of 2, 0. The count
  // itself is drawn last so that it stays on top.
  text(0, 0, kHaloColour);
  text(2, -2, kHaloColour);
  text(4, 0, kHaloColour);
  text(2, 2, kHaloColour);
  text(2, 0, kCountColour);
  // Without the t > 0 test a selectedCell_ of 0 would match the locked cells, whose t is 0 too.
  if (t > 0 && t == selectedCell_ && focus_ == GalleryFocus::Cell) screen_.DrawSelectionFrame(r, c);
}
