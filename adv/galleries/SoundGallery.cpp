/*
 * Lists the configured tracks and plays the selected one on the music channel under control of the
 * button bar. Enter sets up the buttons, volume and background; Proc passes a request from
 * ReadInput to Leave or Act, and Flip draws from the same track index that Act changes. The track
 * list is owned by the gallery configuration and is read afresh wherever it is needed.
 */
#include "adv/galleries/SoundGallery.h"

#include "adv/Adv.h"
#include "framework/PackFile.h"
#include "framework/app/SoundChannels.h"
#include "framework/app/SystemSettings.h"

namespace {

constexpr char kBackgroundPicture[] = "CONFIG\\SOUNDMODE.png";
constexpr char kMusicFolder[] = "SOUND\\BGM\\";
constexpr uint32_t kBarColour = 0xCC3300;
constexpr uint32_t kTitleColour = 0xFFFFFFFF;
constexpr int kRowPitch = 17;
constexpr int kListTop = 270;

}  // namespace

CSoundGallery::CSoundGallery(CADV& owner) : owner_(owner), screen_(owner), buttons_(owner) {}

void CSoundGallery::Enter() {
  buttons_.Setup();
  focus_ = GalleryFocus::Cell;
  button_ = MediaButton::Previous;
  track_ = 0;
  barPhase_ = 0;
  // Set before any track can start, so the first one plays at the player's chosen volume.
  g_Bgm.SetVolume(VolumeForStep(kMusicVolumeTable, g_Settings.musicVolume));
  background_.Build(owner_.Device(), kBackgroundPicture, g_SystemPack, owner_.Scratch());
}

void CSoundGallery::Proc() {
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

// With an empty list every button leaves the track at 0 and nothing is opened.
void CSoundGallery::Act() {
  const int count = static_cast<int>(owner_.Galleries().SoundEntries().size());
  switch (button_) {
    case MediaButton::Previous:
    case MediaButton::Next:
      // Also keeps the remainders below from dividing by zero.
      if (count == 0) return;
      // Adding count - 1 steps back without going negative: with 10 tracks, track 0 goes to 9.
      track_ = button_ == MediaButton::Next ? (track_ + 1) % count : (track_ + count - 1) % count;
      // Moving through the list changes the music only while something plays; in silence it just
      // moves the bar.
      if (g_Bgm.IsPlaying()) {
        g_Bgm.Stop();
        StartTrack();
      }
      break;
    case MediaButton::Play: StartTrack(); break;
    case MediaButton::Stop: g_Bgm.Stop(); break;
  }
}

void CSoundGallery::StartTrack() {
  const auto& entries = owner_.Galleries().SoundEntries();
  // Covers the empty list, where track 0 has no entry.
  if (track_ < 0 || track_ >= static_cast<int>(entries.size())) return;
  // A file that cannot be opened is passed over and Play is not called.
  if (g_Bgm.Open(kMusicFolder + entries[static_cast<size_t>(track_)].file) >= 0) g_Bgm.Play(true);
}

// Stops the music as well, so a track started here does not play on after the gallery.
void CSoundGallery::Leave() {
  background_.Release();
  screen_.Leave();
  g_Bgm.Stop();
}

void CSoundGallery::Flip() {
  background_.Draw(owner_.Device());
  owner_.DrawFrame2(64, 270, 670, 170, 0x333333, 0xA0A0FF);
  screen_.DrawBackButton(focus_ == GalleryFocus::Back);
  owner_.DrawFrame2(272, 528, 256, 72, 0xDBDBDB, 0x6D6D6D);
  buttons_.Draw(button_);
  buttons_.DrawBar(barPhase_, kBarColour, 64, static_cast<float>(kListTop + kRowPitch * track_), 670);
  CFont& font = owner_.Interface().font14;
  const auto& entries = owner_.Galleries().SoundEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    // Rows lie 17 apart while the text boxes are 22 high, so neighbouring boxes overlap by 5. The
    // frame's height of 170 has room for ten rows.
    const int top = kListTop + kRowPitch * static_cast<int>(i);
    platform::Rect rect{70, top, 422, top + 22};
    font.DrawText(entries[i].title, &rect, kTitleColour, 0);
  }
}
