/*
 * Starts the opening movie from the set and volume in the settings, draws it each frame, and hands
 * over to the title. Startup_Proc only polls MovieFinished, so the mode stays unchanged until that
 * flag is set.
 */
#include "adv/screens/Opening.h"

#include "adv/Adv.h"
#include "framework/app/SoundChannels.h"
#include "framework/app/SystemSettings.h"

namespace {

// The full movie set, and the smaller one that "-low_movie" chooses.
constexpr char kOpeningFull[] = "DATA\\1\\opening";
constexpr char kOpeningLow[] = "DATA\\2\\opening";

}  // namespace

COpening::COpening(CADV& owner) : owner_(owner) {}

void COpening::PlayOpening() {
  const float volume = static_cast<float>(VolumeForStep(kMovieVolumeTable, g_Settings.movieVolume));
  owner_.Movie().Play(owner_.Device(), g_Settings.movieSet ? kOpeningFull : kOpeningLow, volume);
}

bool COpening::Startup_Proc() {
  AdvState& state = owner_.State();
  if (state.MovieFinished) state.Mode = FrameMode::Title;
  return state.MovieFinished;
}

// The cancel input is read anew each frame and passed on to the movie player.
void COpening::Draw() { owner_.Movie().Draw(owner_.Device(), owner_.IsDecideInput(DecideKind::Cancel)); }
