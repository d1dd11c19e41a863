/*
 * Builds four screen-space vertices for a quad and draws them as a two-triangle strip. Each draw
 * method places the corners in its own way, then hands over to Submit, which fills in depth,
 * colour, alpha and texture coordinates, binds the texture, sets the blend factors and issues the
 * call. The sprites share g_LastTexture, which lets a run of quads with the same texture skip the
 * rebinding.
 */
#include "framework/Sprite.h"

#include <cmath>

#include "framework/ErrorReport.h"
#include "framework/Texture.h"

CTexture* g_LastTexture = nullptr;
float g_SpriteDepth = 0.9f;

namespace {

// Pi / 180, so 180 degrees come to about 3.14159.
constexpr float kDegreesToRadians = 0.01745328f;

int Clamp(int a) { return a < 0 ? 0 : (a > 255 ? 255 : a); }

void SetBlend(platform::Device* device, platform::RenderState state, platform::Blend blend) {
  device->SetRenderState(state, static_cast<uint32_t>(blend));
}

}  // namespace

int CSprite::Setup(float x, float y, float width, float height, float left, float top, float right, float bottom,
                   CTexture* texture) {
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  SetUV(left, top, right, bottom);
  texture_ = texture;
  SetColor(0xFFFFFF);
  SetAlpha(255);
  blendMode_ = 0;
  return 1;
}

// Unlike Setup, this leaves the blend mode as it was, so a reused sprite keeps its earlier one.
bool CSprite::SetupUntextured(float x, float y, float width, float height) {
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  SetUV(0, 0, 1, 1);
  texture_ = nullptr;
  SetColor(0xFFFFFF);
  SetAlpha(255);
  return true;
}

int CSprite::SetPos(float x, float y) {
  x_ = x;
  y_ = y;
  return 0;
}

void CSprite::SetUV(float left, float top, float right, float bottom) {
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
}

int CSprite::SetAlpha(int a) {
  for (int& v : alpha_) v = Clamp(a);
  return alpha_[0];
}

void CSprite::SetVertexAlpha(int index, int a) {
  if (index >= 0 && index < 4) alpha_[index] = Clamp(a);
}

// Each vertex is clamped by itself, so a gradient can flatten for good: 250 and 100 plus 10 give
// 255 and 110, and minus 10 then gives 245 and 100. The result is vertex 0's alpha.
int CSprite::AddAlpha(int delta) {
  for (int& v : alpha_) v = Clamp(v + delta);
  return alpha_[0];
}

void CSprite::SetColor(uint32_t rgb) {
  for (uint32_t& c : rgb_) c = rgb & 0xFFFFFF;
}

platform::HResult CSprite::Submit(platform::Device* device) {
  // The vertices are complete even without a device, so that what would be drawn can be seen.
  for (int i = 0; i < 4; ++i) {
    vertices_[i].z = z_;
    vertices_[i].rhw = 1.0f;
    vertices_[i].specular = 0;
    // Alpha goes in the top byte: 128 with 0xFF0000 gives 0x80FF0000. The setters keep alpha in
    // 0..255 and the colour in 24 bits, so neither spills into the other.
    vertices_[i].diffuse = static_cast<uint32_t>(alpha_[i]) << 24 | rgb_[i];
  }
  if (texture_) {
    // Strip order: top left, top right, bottom left, bottom right. The draw methods have to place
    // their corners in the same order.
    vertices_[0].u = left_;
    vertices_[0].v = top_;
    vertices_[1].u = right_;
    vertices_[1].v = top_;
    vertices_[2].u = left_;
    vertices_[2].v = bottom_;
    vertices_[3].u = right_;
    vertices_[3].v = bottom_;
  }
  if (!device) return platform::kOk;
  if (texture_) {
    // This compares holders, not device textures: a holder that gets a new texture while it is the
    // last one is rebound only after g_LastTexture has been cleared.
    if (texture_ != g_LastTexture) {
      device->SetTexture(0, texture_->GetTexture());
      g_LastTexture = texture_;
    }
  } else {
    device->SetTexture(0, nullptr);
    g_LastTexture = nullptr;
  }
  switch (blendMode_) {
    case 0:
      SetBlend(device, platform::RenderState::SrcBlend, platform::Blend::SrcAlpha);
      SetBlend(device, platform::RenderState::DestBlend, platform::Blend::InvSrcAlpha);
      break;
    // The quad's own colour is dropped and the background is scaled by 1 - alpha, so alpha 255
    // gives black.
    case 1:
      SetBlend(device, platform::RenderState::SrcBlend, platform::Blend::Zero);
      SetBlend(device, platform::RenderState::DestBlend, platform::Blend::InvSrcAlpha);
      break;
    // Adds the source scaled by its alpha, so a fade to alpha 0 fades the glow out.
    case 2:
      SetBlend(device, platform::RenderState::SrcBlend, platform::Blend::SrcAlpha);
      SetBlend(device, platform::RenderState::DestBlend, platform::Blend::One);
      break;
    // Adds the source unscaled; here alpha does not weaken it.
    case 3:
      SetBlend(device, platform::RenderState::SrcBlend, platform::Blend::One);
      SetBlend(device, platform::RenderState::DestBlend, platform::Blend::One);
      break;
    // Any other mode draws with the factors the device already has.
    default: break;
  }
  return device->DrawPrimitiveUP(platform::PrimitiveType::TriangleStrip, 2, vertices_, sizeof(SpriteVertex));
}

bool CSprite::Draw(platform::Device* device, float x, float y, float width, float height) {
  // Direct3D 9 has pixel centres at whole coordinates, so the half-pixel shift lines texels up
  // with pixels.
  const float l = x - 0.5f, t = y - 0.5f;
  vertices_[0].x = l;
  vertices_[0].y = t;
  vertices_[1].x = l + width;
  vertices_[1].y = t;
  vertices_[2].x = l;
  vertices_[2].y = t + height;
  vertices_[3].x = l + width;
  vertices_[3].y = t + height;
  // CheckHR only names failures.
  if (const platform::HResult hr = Submit(device); platform::Failed(hr)) CheckHR(hr);
  return true;
}

bool CSprite::DrawRotated(platform::Device* device, float x, float y, float width, float height, float degrees) {
  const float hw = width / 2, hh = height / 2;
  const float cx = x - 0.5f + hw, cy = y - 0.5f + hh;
  const float a = degrees * kDegreesToRadians;
  const float c = std::cos(a), s = std::sin(a);
  const float dx[4] = {-hw, hw, -hw, hw};
  const float dy[4] = {-hh, -hh, hh, hh};
  for (int i = 0; i < 4; ++i) {
    // Rotation about the quad's centre. As y grows downwards, positive angles turn clockwise: at
    // 90 degrees the top left corner of a 100 x 50 quad goes from (-50, -25) to (25, -50).
    vertices_[i].x = cx + (dx[i] * c - dy[i] * s);
    vertices_[i].y = cy + (dx[i] * s + dy[i] * c);
  }
  Submit(device);
  return true;
}

bool CSprite::DrawQuad(platform::Device* device, float x0, float y0, float x1, float y1, float x2, float y2,
                       float x3, float y3) {
  // The corners come in strip order, so the third is the bottom left; going round the outline
  // instead would cross the quad.
  const float xs[4] = {x0, x1, x2, x3};
  const float ys[4] = {y0, y1, y2, y3};
  for (int i = 0; i < 4; ++i) {
    vertices_[i].x = xs[i] - 0.5f;
    vertices_[i].y = ys[i] - 0.5f;
  }
  Submit(device);
  return true;
}
