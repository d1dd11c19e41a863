#include "framework/Texture.h"

#include <cstring>

#include "framework/Sprite.h"
#include "platform/window/Window.h"

namespace {

int BytesPerTexel(platform::Format format) {
  using platform::Format;
  switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8: return 4;
    case Format::R5G6B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::A8P8: return 2;
    case Format::P8: return 1;
    default: return 0;
  }
}

// The title of the box shown for a failed creation, or nullptr for a failure shown to nobody.
const char* FailureTitle(platform::HResult hr) {
  switch (hr) {
    case platform::kErrOutOfVideoMemory: return "\x83\x72\x83\x66\x83\x49\x83\x81\x83\x82\x83\x8a\x81\x5b\x82\xaa\x91\xab\x82\xe8\x82\xc8\x82\xa2";  // ビデオメモリーが足りない
    case platform::kErrOutOfMemory: return "\x83\x81\x83\x82\x83\x8a\x95\x73\x91\xab";  // メモリ不足
    case platform::kErrNotAvailable: return "\x83\x65\x83\x4e\x83\x58\x83\x60\x83\x83\x81\x5b\x83\x66\x81\x5b\x83\x5e\x82\xc5\x82\xcd\x82\xc8\x82\xa2";  // テクスチャーデータではない
    case platform::kErrInvalidCall: return "\x93\xc7\x82\xdd\x8d\x9e\x82\xdf\x82\xe9\x83\x74\x83\x48\x81\x5b\x83\x7d\x83\x62\x83\x67\x82\xc5\x82\xcd\x82\xc8\x82\xa2";  // 読み込めるフォーマットではない
    case platform::kErrInvalidData: return "\x83\x65\x83\x4e\x83\x58\x83\x60\x83\x83\x81\x5b\x83\x66\x81\x5b\x83\x5e\x82\xaa\x89\xf3\x82\xea\x82\xc4\x82\xa2\x82\xe9";  // テクスチャーデータが壊れている
    default: return nullptr;
  }
}

}  // namespace

bool CTexture::Create(platform::Device* device, int width, int height, platform::Format format) {
  // The sprites remember holders, not textures: a holder made anew must be bound anew.
  if (g_LastTexture == this) g_LastTexture = nullptr;
  // A format without a texel size is refused before a texture is made for it.
  const int bytesPerTexel = BytesPerTexel(format);
  if (!device || bytesPerTexel == 0 || width <= 0 || height <= 0) return false;
  platform::Texture* texture = nullptr;
  const platform::HResult hr = device->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0, format,
                                                   platform::Pool::Managed, &texture);
  if (hr != platform::kOk || !texture) {
    if (const char* title = FailureTitle(hr)) platform::MessageBox(nullptr, "", title, platform::kMbOk);
    return false;
  }
  texture_ = texture;
  width_ = width;
  height_ = height;
  bytesPerTexel_ = bytesPerTexel;
  created_ = 1;
  return true;
}

int CTexture::Upload(const void* pixels) {
  if (!created_ || !texture_) return -1;
  platform::LockedRect locked;
  if (texture_->LockRect(0, &locked, nullptr, 0) != platform::kOk) return 0;
  // Row by row, so that a pitch wider than the image's rows never reads past the image.
  const size_t row = static_cast<size_t>(width_) * bytesPerTexel_;
  const size_t copy = row < static_cast<size_t>(locked.pitch) ? row : static_cast<size_t>(locked.pitch);
  for (int y = 0; y < height_; ++y)
    std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                static_cast<const uint8_t*>(pixels) + y * row, copy);
  texture_->UnlockRect(0);
  return 0;
}

int CTexture::UploadRect(const void* pixels, int x, int y, int width, int height) {
  if (!created_ || !texture_) return -1;
  // Rectangles outside the texture would write past the locked surface.
  if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > width_ || y + height > height_) return 0;
  platform::LockedRect locked;
  if (texture_->LockRect(0, &locked, nullptr, 0) != platform::kOk) return 0;
  const size_t row = static_cast<size_t>(width) * bytesPerTexel_;
  for (int i = 0; i < height; ++i)
    std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y + i) * locked.pitch +
                    static_cast<size_t>(x) * bytesPerTexel_,
                static_cast<const uint8_t*>(pixels) + i * row, row);
  texture_->UnlockRect(0);
  return 0;
}

void CTexture::ReleaseInterface() {
  if (g_LastTexture == this) g_LastTexture = nullptr;
  if (texture_) texture_->Release();
  texture_ = nullptr;
  created_ = 0;
}
