#pragma once
// A held Direct3D texture of one level in the managed pool, filled from pictures in memory.
#include <cstdint>

#include "platform/gfx/Gfx.h"

class CTexture {
 public:
  CTexture() = default;
  ~CTexture() { ReleaseInterface(); }
  CTexture(const CTexture&) = delete;
  CTexture& operator=(const CTexture&) = delete;

  // One level, usage 0, managed pool. Does not release a texture already held.
  bool Create(platform::Device* device, int width, int height, platform::Format format);
  // Copies a whole image of the texture's size (rows of width texels); 0, or -1 when nothing
  // was created.
  int Upload(const void* pixels);
  // Copies a tightly packed width x height block to (x, y); 0, or -1 when nothing was created.
  int UploadRect(const void* pixels, int x, int y, int width, int height);
  // Releases the held texture and clears the pointer.
  void ReleaseInterface();

  platform::Texture* GetTexture() const { return texture_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetBytesPerTexel() const { return bytesPerTexel_; }
  bool IsCreated() const { return created_ != 0; }

 private:
  platform::Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  uint8_t created_ = 0;
  int bytesPerTexel_ = 0;
};
