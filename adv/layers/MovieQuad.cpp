#include "adv/layers/MovieQuad.h"

#include "framework/MoviePlayer.h"
#include "framework/MovieTexture.h"
#include "platform/sys/File.h"
#include "platform/text/Text.h"

namespace {

constexpr float kScreenW = 800;
constexpr float kScreenH = 600;

std::wstring Wide(const std::string& sjis) {
  std::wstring wide;
  for (char32_t c : platform::SjisToUtf32(sjis)) wide += static_cast<wchar_t>(c);
  return wide;
}

}  // namespace

CMovieQuad::CMovieQuad(AdvState& state) : state_(state) { Reset(); }

CMovieQuad::~CMovieQuad() = default;

void CMovieQuad::Reset() {
  const float xs[4] = {0, kScreenW, 0, kScreenW};
  const float ys[4] = {0, 0, kScreenH, kScreenH};
  for (int i = 0; i < 4; ++i) {
    quad_[i].x = xs[i];
    quad_[i].y = ys[i];
    quad_[i].z = g_SpriteDepth;
    quad_[i].rhw = 1.0f;
    quad_[i].diffuse = 0xFFFFFFFFu;
    quad_[i].specular = 0;
  }
  SetScale(1, 1);
}

// The movie's rows lie bottom-up in its texture: the quad turns them over.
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

bool CMovieQuad::Play(platform::Device* device, const std::string& path, float volume) {
  if (!platform::OpenFile(path, "rb")) {
    state_.MoviePlaying = false;
    state_.MovieFinished = true;
    return false;
  }
  player_ = std::make_unique<CMoviePlayer>();
  if (platform::Failed(player_->Open(device, Wide(path), true, volume))) {
    player_.reset();
    state_.MoviePlaying = false;
    state_.MovieFinished = true;
    return false;
  }
  float u = 1, v = 1;
  player_->GetScale(&u, &v);
  SetScale(u, v);
  player_->Run();
  state_.MoviePlaying = true;
  state_.MovieFinished = false;
  return true;
}

void CMovieQuad::Draw(platform::Device* device, bool cancel) {
  if (!state_.MoviePlaying || !player_) return;
  CMovieTexture* renderer = player_->Renderer();
  platform::Texture* texture = renderer ? renderer->GetTexture() : nullptr;
  if (texture) {
    for (SpriteVertex& v : quad_) v.z = g_SpriteDepth;
    device->SetTexture(0, texture);
    device->DrawPrimitiveUP(platform::PrimitiveType::TriangleStrip, 2, quad_, sizeof(SpriteVertex));
    // The next sprite must bind its own texture, not draw with the movie's picture.
    g_LastTexture = nullptr;
  }
  if (player_->CheckEvents() < 0 || cancel) Stop();
}

void CMovieQuad::Stop() {
  player_.reset();
  state_.MoviePlaying = false;
  state_.MovieFinished = true;
}
