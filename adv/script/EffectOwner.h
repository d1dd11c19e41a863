#pragma once
// What the effect, sound and movie commands ask of the engine that owns them: the background
// channels, the load stamps and the movie player that the layers hold.
#include <cstdint>
#include <memory>

#include "platform/gfx/Gfx.h"

class CMoviePlayer;

class CEffectOwner {
 public:
  virtual ~CEffectOwner() = default;

  // The hidden background channel comes to the front; answers the channel now in front.
  virtual int SwitchFrontChannel() = 0;
  // Channel 0's tiles to 255, channel 1's to a.
  virtual void SetTileAlpha(int a) = 0;
  // The read pair of the load stamps, which the picture loads' log lines show as well.
  virtual uint32_t& ReadStart() = 0;
  virtual uint32_t& ReadEnd() = 0;

  // The device a movie is opened on, and the player the movie quad draws: created and
  // destroyed by the commands, destroyed by the quad at the movie's end or cancel.
  virtual platform::Device* MovieDevice() = 0;
  virtual std::unique_ptr<CMoviePlayer>& MoviePlayer() = 0;
  // The part of the movie's texture that the quad spreads over the screen.
  virtual void SetMovieScale(float u, float v) = 0;
};
