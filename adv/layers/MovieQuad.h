#pragma once
// The movie that covers the whole screen while it plays: its player and the quad its current
// frame is drawn on. The opening, the movie commands and the movie gallery start one; it is
// drawn until it ends or is cancelled, and then its player is destroyed.
#include <memory>
#include <string>

#include "adv/AdvState.h"
#include "framework/Sprite.h"
#include "platform/gfx/Gfx.h"

class CMoviePlayer;

class CMovieQuad {
 public:
  explicit CMovieQuad(AdvState& state);
  ~CMovieQuad();
  CMovieQuad(const CMovieQuad&) = delete;
  CMovieQuad& operator=(const CMovieQuad&) = delete;

  // The quad's start values: the whole texture over the whole screen.
  void Reset();
  // Opens the movie (a Windows-form path, Shift-JIS) with its sound at the volume (a
  // percentage), runs it and marks it playing. False, with the movie marked finished, when the
  // file cannot be opened for reading or the player refuses it.
  bool Play(platform::Device* device, const std::string& path, float volume);
  // One frame while a movie plays: the quad with the movie's current picture; then the end the
  // player reports, or the cancel given, destroys the player and marks the movie finished.
  void Draw(platform::Device* device, bool cancel);
  void Stop();

  CMoviePlayer* Player() const { return player_.get(); }
  const SpriteVertex* Vertices() const { return quad_; }
  // The script's movie commands prepare, start and drop the player themselves.
  std::unique_ptr<CMoviePlayer>& PlayerSlot() { return player_; }
  // The part of the movie's texture spread over the screen, its rows turned over.
  void SetScale(float u, float v);

 private:

  AdvState& state_;
  std::unique_ptr<CMoviePlayer> player_;
  SpriteVertex quad_[4] = {};
};
