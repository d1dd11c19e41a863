/*
 * Draws a movie player's current picture over an 800 x 600 quad, frame by frame. Init sets the
 * corners, Start takes ownership of a player and fits the texture coordinates to its scale, and
 * Draw goes on until the player reports a negative event or cancel is set; End then destroys the
 * player.
 */
#include "adv/layers/MovieQuad.h"

#include "framework/MoviePlayer.h"

CMovieQuad::CMovieQuad() = default;
CMovieQuad::~CMovieQuad() = default;

void CMovieQuad::Init() {
  const float xs[4] = {0, 800, 0, 800};
  const float ys[4] = {0, 0, 600, 600};
  for (int i = 0; i < 4; ++i) quad_[i] = {xs[i], ys[i], g_SpriteDepth, 1.0f, 0xFFFFFFFFu, 0, 0, 0};
  SetScale(1, 1);
}

void CMovieQuad::SetScale(float u, float v) {
  quad_[0].u = 0;
  quad_[0].v = v;
  quad_[1].u = u;
  quad_[1].v = v;
  quad_[2].u = 0;
  quad_[2].v = 0;
  quad_[3].u = u;
  quad_[3].v = 0;
}

void CMovieQuad::Start(std::unique_ptr<CMoviePlayer> player) {
  player_ = std::move(player);
  float u = 1, v = 1;
  if (player_) player_->GetScale(&u, &v);
  SetScale(u, v);
  playing = player_ != nullptr;
  finished = false;
}

void CMovieQuad::Draw(platform::Device* device, bool cancel) {
  if (!playing || !player_) return;
  CMovieTexture* renderer = player_->Renderer();
  platform::Texture* frame = renderer ? renderer->GetTexture() : nullptr;
  if (frame != nullptr && device != nullptr) {
    device->SetTexture(0, frame);
    device->DrawPrimitiveUP(platform::PrimitiveType::TriangleStrip, 2, quad_, sizeof(SpriteVertex));
    // Stage 0 now holds the movie's texture: the next sprite must bind its own.
    g_LastTexture = nullptr;
  }
  // Checked after drawing, so the frame that ends the movie still shows its picture. End destroys
  // the player, so renderer and frame must not be used after this.
  if (player_->CheckEvents() < 0 || cancel) End();
}

void CMovieQuad::End() {
  player_.reset();
  playing = false;
  finished = true;
}
