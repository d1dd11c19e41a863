#pragma once
// A pre-transformed textured quad with a colour and an alpha per vertex and four blend modes:
// every picture, tile, button, glyph and cursor of the game is drawn as one.
#include <cstdint>

#include "platform/gfx/Gfx.h"

class CTexture;

// The holder whose texture sprite drawing bound to stage 0 last (nullptr after an untextured
// draw). Code that binds or unbinds stage 0 otherwise clears it before the next sprite draw.
extern CTexture* g_LastTexture;
// The depth the engine writes into the quads it builds itself.
extern float g_SpriteDepth;

// One vertex of the position-with-rhw, diffuse, specular, one-texture-coordinate layout.
struct SpriteVertex {
  float x, y, z, rhw;
  uint32_t diffuse;
  uint32_t specular;
  float u, v;
};
static_assert(sizeof(SpriteVertex) == 32);

class CSprite {
 public:
  CSprite() = default;

  int Setup(float x, float y, float width, float height, float left, float top, float right, float bottom,
            CTexture* texture);
  bool SetupUntextured(float x, float y, float width, float height);
  int SetPos(float x, float y);
  void SetUV(float left, float top, float right, float bottom);
  void SetTexture(CTexture* texture) { texture_ = texture; }
  void SetZ(float z) { z_ = z; }
  void SetDevice(platform::Device* device) { device_ = device; }
  void SetBlendMode(int mode) { blendMode_ = mode; }
  int SetAlpha(int a);
  void SetVertexAlpha(int index, int a);
  int AddAlpha(int delta);
  void SetColor(uint32_t rgb);

  bool Draw(platform::Device* device, float x, float y, float width, float height);
  bool DrawRotated(platform::Device* device, float x, float y, float width, float height, float degrees);
  bool DrawQuad(platform::Device* device, float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                float y3);
  bool DrawAt() { return Draw(device_, x_, y_, width_, height_); }

  int GetAlpha(int index) const { return alpha_[index]; }
  uint32_t GetColor(int index) const { return rgb_[index]; }
  const SpriteVertex* GetVertices() const { return vertices_; }
  CTexture* GetTexture() const { return texture_; }
  int GetBlendMode() const { return blendMode_; }
  float GetX() const { return x_; }
  float GetY() const { return y_; }
  float GetWidth() const { return width_; }
  float GetHeight() const { return height_; }
  float GetZ() const { return z_; }

 private:
  // Steps shared by every draw: colours, binding, blend factors, the strip.
  platform::HResult Submit(platform::Device* device);

  int alpha_[4] = {255, 255, 255, 255};
  float x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  float left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  float z_ = 0;
  SpriteVertex vertices_[4] = {};
  CTexture* texture_ = nullptr;
  int blendMode_ = 0;
  platform::Device* device_ = nullptr;
  uint32_t rgb_[4] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
};
