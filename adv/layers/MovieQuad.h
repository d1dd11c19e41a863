#pragma once
// The quad that covers the screen with the playing movie's current frame, and the movie's
// player from its start to its end or cancel.
#include <memory>

#include "framework/Sprite.h"

// Held by pointer: the movie headers and the picture headers cannot meet in one file.
class CMoviePlayer;

class CMovieQuad {
 public:
  CMovieQuad();
  ~CMovieQuad();
  CMovieQuad(const CMovieQuad&) = delete;
  CMovieQuad& operator=(const CMovieQuad&) = delete;

  // The corners over the screen, the texture's rows reversed, the whole texture used.
  void Init();
  // Takes the opened player; the quad then uses only the part of the texture the movie fills.
  void Start(std::unique_ptr<CMoviePlayer> player);
  // Draws the current frame, then ends the movie when the player reports its end or when
  // cancel is set. Without a frame texture the quad is skipped for the frame.
  void Draw(platform::Device* device, bool cancel);
  // Destroys the player: playing off, finished on.
  void End();

  bool playing = false;
  bool finished = false;
  const SpriteVertex* Vertices() const { return quad_; }

 private:
  void SetScale(float u, float v);

  std::unique_ptr<CMoviePlayer> player_;
  SpriteVertex quad_[4] = {};
};
