/*
 * Shows pages of memory thumbnails and starts the replay script of the one chosen. Enter builds
 * the pictures, Proc moves the focus and acts on it, and Flip draws the page; leaving or starting
 * a replay releases the pictures, so Enter must run again before the next Flip. Cells count from 0
 * within a page, while memories and the selected cell count from 1, and CellExists and MemoryOf
 * translate between them. The unlock data decides what can be selected, replayed or shown with its
 * own picture.
 */
#include "adv/galleries/MemoriesGallery.h"

#include <cstdio>

#include "adv/Adv.h"
#include "adv/screens/Title.h"
#include "adv/scene/UnlockData.h"
#include "framework/PackFile.h"

namespace {

constexpr char kLockedPicture[] = "CONFIG\\no_release.png";
// Two digits at least: memory 7 reads 07.png.
constexpr char kThumbnailPicture[] = "THUMB\\OMOIDEMODE\\%02d.png";
constexpr char kBackgroundPicture[] = "CONFIG\\OMOIDEMODE.png";
constexpr char kReplayScript[] = "SCP\\OMOIDE\\%02d.scp";
constexpr char kInitTag[] = "CADV::OMOIDEMODE_Init";
constexpr uint32_t kBackdropColour = 0xEF4141;
constexpr int kBackdropAlpha = 0x99;

}  // namespace

CMemoriesGallery::CMemoriesGallery(CADV& owner) : owner_(owner), screen_(owner) {}

void CMemoriesGallery::Enter() {
  page_ = 0;
  selectedCell_ = 1;
  focus_ = GalleryFocus::Cell;
  screen_.SetupTabs(tabs_, kMemoryTabSprites);
  thumbnails_.Release();
  thumbnails_.CreateAtlases(owner_.Device(), kInitTag);
  const int total = owner_.Galleries().MemoriesTotal();
  // Slot 0 takes the picture for locked memories, so slot n is the thumbnail of memory n and Flip
  // needs no offset. Slots past the configured total load nothing.
  thumbnails_.Tile(owner_.Scratch(), [total](int n, CImage32& work) {
    if (n == 0) return work.LoadPNG(kLockedPicture, g_SystemPack) >= 0;
    if (n > total) return false;
    char name[64];
    std::snprintf(name, sizeof name, kThumbnailPicture, n);
    return work.LoadPNG(name, g_ThumbPack) >= 0;
  });
  owner_.Characters().position.fill(0);
  background_.Build(owner_.Device(), kBackgroundPicture, g_SystemPack, owner_.Scratch());
  backdrop_.SetupUntextured(0, 0, 160, 120);
  backdrop_.SetColor(kBackdropColour);
  backdrop_.SetAlpha(kBackdropAlpha);
}

// With 12 a page and 20 in all, page 1 has cells 0 to 7, as 12 + 7 is below 20 and 12 + 8 is not.
bool CMemoriesGallery::CellExists(int k) const {
  const CGalleryConfig& config = owner_.Galleries();
  return k < config.MemoriesPerPage() && page_ * config.MemoriesPerPage() + k < config.MemoriesTotal();
}

// At 12 a page, cell 0 of page 1 is memory 13.
int CMemoriesGallery::MemoryOf(int k) const { return page_ * owner_.Galleries().MemoriesPerPage() + k + 1; }

// The pointer tests run from cells to tabs to the back button, and a later hit takes the focus
// from an earlier one. Cancel is handled before decide and ends the frame's input.
void CMemoriesGallery::Proc() {
  bool onItem = false;
  const int cell = screen_.CellUnderPointer(
      [this](int k) { return CellExists(k); },
      [this](int k) { return CGalleryConfig::IsMemoryUnlocked(MemoryOf(k), g_UnlockData); });
  if (cell >= 0) {
    selectedCell_ = cell + 1;
    focus_ = GalleryFocus::Cell;
    onItem = true;
  }
  const int tabs = owner_.Galleries().MemoryTabCount();
  if (const int tab = screen_.TabUnderPointer(tabs); tab >= 0) {
    hoveredTab_ = tab;
    focus_ = GalleryFocus::Tab;
    onItem = true;
  }
  if (screen_.IsUnderPointer(kGalleryBackRect)) {
    focus_ = GalleryFocus::Back;
    onItem = true;
  }
  if (screen_.IsCancel()) {
    screen_.PlaySound(GallerySound::Cancel);
    Leave();
    return;
  }
  if (!screen_.IsDecide(onItem)) return;
  switch (focus_) {
    case GalleryFocus::Cell: StartReplay(); break;
    case GalleryFocus::Tab:
      // The hovered tab outlives a visit, so it is checked against the present tab count before it
      // becomes the page.
      if (hoveredTab_ < tabs) page_ = hoveredTab_;
      screen_.PlaySound(GallerySound::Ok);
      break;
    case GalleryFocus::Back:
      screen_.PlaySound(GallerySound::Cancel);
      // Brings the title back at its music entry; a cancel leaves TitleState as it was.
      owner_.State().TitleState = static_cast<int32_t>(TitleStep::Music);
      Leave();
      break;
  }
}

void CMemoriesGallery::Leave() {
  thumbnails_.Release();
  background_.Release();
  screen_.Leave();
}

// Only a memory that has been unlocked replays: the decide button right after entry would
// otherwise play the first memory's scene before the story has reached it.
void CMemoriesGallery::StartReplay() {
  const int memory = MemoryOf(selectedCell_ - 1);
  // Enter selects cell 1 even when no memories are configured; CellExists then fails and nothing
  // starts.
  if (!CellExists(selectedCell_ - 1) || !CGalleryConfig::IsMemoryUnlocked(memory, g_UnlockData)) return;
  char name[64];
  std::snprintf(name, sizeof name, kReplayScript, memory);
  thumbnails_.Release();
  background_.Release();
  screen_.StartReplay(name, true);
}

void CMemoriesGallery::Flip() {
  platform::Device* device = owner_.Device();
  background_.Draw(device);
  // The cells of a page have no gaps, so the first missing one ends the loop.
  for (int k = 0; CellExists(k); ++k) {
    const int r = k / kGalleryCellColumns;
    const int c = k % kGalleryCellColumns;
    const bool unlocked = CGalleryConfig::IsMemoryUnlocked(MemoryOf(k), g_UnlockData);
    backdrop_.Draw(device, static_cast<float>(60 + kGalleryCellPitchX * c), static_cast<float>(150 + kGalleryCellPitchY * r),
                   160, 120);
    // A locked memory keeps its cell but shows slot 0.
    thumbnails_.Draw(device, unlocked ? MemoryOf(k) : 0, static_cast<float>(kGalleryCellLeft + kGalleryCellPitchX * c),
                     static_cast<float>(kGalleryCellTop + kGalleryCellPitchY * r));
    if (unlocked && k + 1 == selectedCell_ && focus_ == GalleryFocus::Cell) screen_.DrawSelectionFrame(r, c);
  }
  const int tabs = owner_.Galleries().MemoryTabCount();
  if (tabs > 0) screen_.DrawTabs(tabs_, tabs, page_, hoveredTab_);
  screen_.DrawBackButton(focus_ == GalleryFocus::Back);
}
