#pragma once
// The program's own video renderer: every decoded frame of a movie is copied into one of two
// textures, which the engine draws while the other one is written.
#include <atomic>
#include <cstdint>

#include "platform/gfx/Gfx.h"
#include "platform/movie/Movie.h"

// {71771540-2017-11CF-AE26-0020AFD79767}
constexpr platform::Guid kClsidTextureRenderer{
    0x71771540, 0x2017, 0x11CF, {0xAE, 0x26, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x67}};

class CMovieTexture : public platform::BaseVideoRenderer {
 public:
  CMovieTexture(void* outer, platform::HResult* result);
  ~CMovieTexture() override;

  platform::HResult SetMediaType(const platform::MediaType* type) override;
  // On the graph's streaming thread.
  platform::HResult DoRenderSample(platform::MediaSample* sample) override;
  // Only 24-bit RGB video in a video-info format.
  platform::HResult CheckMediaType(const platform::MediaType* type) override;

  // The last completed frame; no reference added.
  platform::Texture* GetTexture();
  void GetVideoSize(int32_t* width, int32_t* height, int32_t* pitch);
  // Holds a reference to the device.
  void SetDevice(platform::Device* device);

 private:
  platform::Device* m_pDevice = nullptr;
  platform::Texture* m_pTextures[2] = {nullptr, nullptr};
  platform::Format m_TextureFormat = platform::Format::Unknown;
  int32_t m_VideoWidth = 0;
  int32_t m_VideoHeight = 0;
  int32_t m_SourcePitch = 0;
  int32_t m_TextureWidth = 0;
  int32_t m_TextureHeight = 0;
  // The streaming thread writes textures[write index], then turns it; the main thread reads it.
  std::atomic<int32_t> m_WriteIndex{0};
};
