/*
 * Lists the movies, lets the button bar move the selection and hands the chosen file to the movie
 * player. Proc and Flip both split on MoviePlaying: while a movie runs, input serves just to
 * cancel it and the screen shows nothing but the movie. Otherwise ReadInput decides between
 * leaving and Act, which works on the current button. Enter must run first, since it sets up the
 * button sprites and resets the selection.
 */
#include "adv/galleries/MovieGallery.h"

#include "adv/Adv.h"
#include "adv/galleries/GalleryTexts.h"
#include "adv/script/ScriptMessage.h"
#include "framework/Log.h"
#include "framework/PictureLoader.h"
#include "framework/app/SoundChannels.h"
#include "framework/app/SystemSettings.h"
#include "platform/sys/File.h"

namespace {

constexpr char kProcTag[] = "CADV::MOVIEMODE_Proc";
constexpr uint32_t kBarColour = 0xA0A0FF;
constexpr uint32_t kTitleColour = 0xFFFFFFFF;
constexpr int kRowPitch = 22;
constexpr int kListTop = 68;
constexpr int kFrameTileColumns = 25;
constexpr int kFrameTileRows = 19;
constexpr float kFrameTileSide = 32;
constexpr int kTitleEntryPicture = 4;

// ムービー１ to ムービー９: the rows by their number.
constexpr const char* kDisplayTitles[kMovieCount] = {
    "\x83\x80\x81[\x83r\x81[\x82P", "\x83\x80\x81[\x83r\x81[\x82Q", "\x83\x80\x81[\x83r\x81[\x82R",
    "\x83\x80\x81[\x83r\x81[\x82S", "\x83\x80\x81[\x83r\x81[\x82T", "\x83\x80\x81[\x83r\x81[\x82U",
    "\x83\x80\x81[\x83r\x81[\x82V", "\x83\x80\x81[\x83r\x81[\x82W", "\x83\x80\x81[\x83r\x81[\x82X"};

}  // namespace

CMovieGallery::CMovieGallery(CADV& owner) : owner_(owner), screen_(owner), buttons_(owner) {}

// An index outside the table gives an empty string instead of reading past it.
std::string CMovieGallery::DisplayTitle(int row) {
  if (row < 0 || row >= kMovieCount) return {};
  return kDisplayTitles[row];
}

// Any nonzero movieSet chooses folder 1. The row is passed on without a range check here, so
// callers keep it within the list.
std::string CMovieGallery::MoviePath(int row) {
  return std::string("DATA\\") + (g_Settings.movieSet != 0 ? "1" : "2") + "\\" + CGalleryConfig::MovieBaseName(row);
}

void CMovieGallery::Enter() {
  buttons_.Setup();
  focus_ = GalleryFocus::Cell;
  button_ = MediaButton::Previous;
  selection_ = 0;
  barPhase_ = 0;
}

void CMovieGallery::Proc() {
  if (owner_.State().MoviePlaying) {
    // A cancel during play stops the movie and stays in the gallery; the return keeps the same
    // input from also leaving it.
    if (screen_.IsCancel()) owner_.Movie().Stop();
    return;
  }
  switch (buttons_.ReadInput(screen_, focus_, button_)) {
    case MediaInput::None:
      break;
    case MediaInput::Leave:
      Leave();
      break;
    case MediaInput::Act:
      Act();
      break;
  }
}

// Previous and Next wrap round: from row 0, Previous goes to row 8, and Next from row 8 goes to
// row 0. Unseen movies are not skipped.
void CMovieGallery::Act() {
  switch (button_) {
    case MediaButton::Previous: selection_ = selection_ == 0 ? kMovieCount - 1 : selection_ - 1; break;
    case MediaButton::Next: selection_ = selection_ == kMovieCount - 1 ? 0 : selection_ + 1; break;
    case MediaButton::Play: PlaySelected(); break;
    case MediaButton::Stop:
      if (owner_.State().MoviePlaying) owner_.Movie().Stop();
      break;
  }
}

void CMovieGallery::PlaySelected() {
  // An unseen movie can be selected, but Play then does nothing and logs nothing.
  if (!CGalleryConfig::IsMovieSeen(selection_, g_UnlockData)) return;
  const std::string path = MoviePath(selection_);
  // Opened just to find out whether the file is there; the player gets the path, not this handle.
  if (!platform::OpenFile(path, "rb")) {
    LogAt(2, FormatScriptMessage(kTextMovieFileMissing, path.c_str()), kProcTag, 0);
    return;
  }
  const float volume = static_cast<float>(VolumeForStep(kMovieVolumeTable, g_Settings.movieVolume));
  owner_.Movie().Play(owner_.Device(), path, volume);
}

void CMovieGallery::Leave() {
  screen_.Leave();
  g_Bgm.Stop();
}

void CMovieGallery::Flip() {
  platform::Device* device = owner_.Device();
  if (owner_.State().MoviePlaying) {
    owner_.DrawMovie();
    return;
  }
  CSprite& frameTile = owner_.Interface().corner;
  for (int row = 0; row < kFrameTileRows; ++row)
    for (int column = 0; column < kFrameTileColumns; ++column)
      frameTile.Draw(device, kFrameTileSide * static_cast<float>(column), kFrameTileSide * static_cast<float>(row),
                     kFrameTileSide, kFrameTileSide);
  for (int c = 0; c < kTitleEntryColumns; ++c)
    for (int r = 0; r < kTitleEntryRows; ++r) {
      // Tiles are numbered down the columns, so the index is the column times the rows in a
      // column, plus the row.
      CSprite& tile = owner_.Title().EntryTile(kTitleEntryPicture, c * kTitleEntryRows + r);
      // The tile belongs to the title screen, so its colour is set here instead of relying on what
      // was last left in it.
      tile.SetColor(0xFFFFFF);
      tile.Draw(device, static_cast<float>(kTileSize * c), static_cast<float>(kTileSize * r), kTileSize, kTileSize);
    }
  owner_.DrawFrame2(64, 64, 670, 440, 0x333333, 0xA0A0FF);
  screen_.DrawBackButton(focus_ == GalleryFocus::Back);
  buttons_.Draw(button_);
  // Row 3 puts the bar at 68 + 22 * 3 = 134, the same top as that row's title.
  buttons_.DrawBar(barPhase_, kBarColour, 70, static_cast<float>(kListTop + kRowPitch * selection_), 664);
  CFont& font = owner_.Interface().font14;
  for (int i = 0; i < kMovieCount; ++i) {
    // An unseen movie leaves its row blank; the rows below do not move up, so the bar and the
    // titles stay in line.
    if (!CGalleryConfig::IsMovieSeen(i, g_UnlockData)) continue;
    const int top = kListTop + kRowPitch * i;
    platform::Rect rect{70, top, 422, top + 22};
    font.DrawText(kDisplayTitles[i], &rect, kTitleColour, 0);
  }
}
