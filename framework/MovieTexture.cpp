#include "framework/MovieTexture.h"

#include <cstdio>

#include "framework/ErrorReport.h"
#include "framework/Log.h"
#include "framework/MovieRowCopy.h"

using platform::HResult;

namespace {

// Starts at 2, so 0 and 1 also give 2; an exact power stays as it is. A 640 x 480 movie gets 1024
// x 512.
int32_t PowerOfTwoAtLeast(int32_t n) {
  int32_t size = 2;
  while (size < n) size *= 2;
  return size;
}

// Keeps the top five bits of each colour and sets the alpha bit. Bytes B=255, G=128, R=8 give
// 0x8000 | 0x0400 | 0x0200 | 0x001F = 0x861F.
void CopyRowToA1R5G5B5(const uint8_t* source, uint16_t* texels, int32_t width) {
  for (int32_t x = 0; x < width; ++x) {
    texels[x] = static_cast<uint16_t>(0x8000 | (source[2] >> 3) << 10 | (source[1] >> 3) << 5 | (source[0] >> 3));
    source += 3;
  }
}

}  // namespace

CMovieTexture::CMovieTexture(void* outer, HResult* result)
    : platform::BaseVideoRenderer(kClsidTextureRenderer, nullptr, outer, result) {
  if (result) *result = platform::kHrOk;
}

CMovieTexture::~CMovieTexture() {
  platform::SafeRelease(m_pTextures[0]);
  platform::SafeRelease(m_pTextures[1]);
  platform::SafeRelease(m_pDevice);
}

void CMovieTexture::SetDevice(platform::Device* device) {
  // The new reference is taken before the old one is dropped, so passing the device already held
  // cannot free it in between.
  if (device) device->AddRef();
  platform::SafeRelease(m_pDevice);
  m_pDevice = device;
}

HResult CMovieTexture::CheckMediaType(const platform::MediaType* type) {
  if (type == nullptr) return platform::kHrPointer;
  if (!(type->formatType == platform::kFormatVideoInfo)) return platform::kHrInvalidArg;
  if (!(type->majorType == platform::kMediaTypeVideo) || !(type->subType == platform::kMediaSubtypeRgb24))
    return platform::kHrFail;
  return platform::kHrOk;
}

HResult CMovieTexture::SetMediaType(const platform::MediaType* type) {
  const platform::VideoBitmapHeader& bmi = type->videoInfo.bmiHeader;
  m_VideoWidth = bmi.width;
  m_VideoHeight = bmi.height < 0 ? -bmi.height : bmi.height;
  m_SourcePitch = (m_VideoWidth * 3 + 3) & ~3;

  m_TextureWidth = PowerOfTwoAtLeast(m_VideoWidth);
  m_TextureHeight = PowerOfTwoAtLeast(m_VideoHeight);
  char line[64];
  std::snprintf(line, sizeof line, "movie texture size(%d x %d)", m_TextureWidth, m_TextureHeight);
  LogAt(0, line, "CMovieTexture::SetMediaType", 0);

  for (platform::Texture*& texture : m_pTextures) {
    platform::SafeRelease(texture);
    HResult hr = m_pDevice ? m_pDevice->CreateTexture(static_cast<uint32_t>(m_TextureWidth),
                                                      static_cast<uint32_t>(m_TextureHeight), 1, 0,
                                                      platform::Format::X8R8G8B8, platform::Pool::Managed, &texture)
                           : platform::kErrInvalidCall;
    if (platform::HrFailed(hr)) {
      ErrorBox("Could not create the D3DX texture!  hr=0x%x", static_cast<unsigned>(hr));
      return hr;
    }
  }

  platform::SurfaceDesc desc;
  HResult hr = m_pTextures[0]->GetLevelDesc(0, &desc);
  if (platform::HrFailed(hr)) {
    ErrorBox("Could not get level Description of D3DX texture! hr = 0x%x", static_cast<unsigned>(hr));
    return hr;
  }
  m_TextureFormat = desc.format;
  if (m_TextureFormat != platform::Format::X8R8G8B8 && m_TextureFormat != platform::Format::A1R5G5B5) {
    ErrorBox("Texture is format we can't handle! Format = 0x%x", static_cast<unsigned>(m_TextureFormat));
    return platform::kHrTypeNotAccepted;
  }
  return platform::kHrOk;
}

HResult CMovieTexture::DoRenderSample(platform::MediaSample* sample) {
  if (sample == nullptr) return platform::kHrPointer;
  uint8_t* source = nullptr;
  sample->GetPointer(&source);
  // A sample shorter than the agreed frame is not read past its end.
  if (source == nullptr ||
      sample->GetActualDataLength() < static_cast<int64_t>(m_SourcePitch) * m_VideoHeight)
    return platform::kHrFail;

  int32_t index = m_WriteIndex.load();
  platform::Texture* texture = m_pTextures[index];
  platform::LockedRect locked;
  if (texture == nullptr || platform::HrFailed(texture->LockRect(0, &locked, nullptr, 0))) return platform::kHrFail;

  auto* row = static_cast<uint8_t*>(locked.bits);
  if (row == nullptr) {
    texture->UnlockRect(0);
    return platform::kHrFail;
  }
  const RowCopyPath path = BestRowCopyPath();
  for (int32_t y = 0; y < m_VideoHeight; ++y) {
    if (m_TextureFormat == platform::Format::X8R8G8B8) {
      CopyRowToX8R8G8B8(path, source, reinterpret_cast<uint32_t*>(row), m_VideoWidth);
    } else {
      CopyRowToA1R5G5B5(source, reinterpret_cast<uint16_t*>(row), m_VideoWidth);
    }
    // The two pitches differ: a 640-pixel row advances the source by 1920 bytes, while the
    // 1024-texel X8R8G8B8 row takes at least 4096.
    source += m_SourcePitch;
    row += locked.pitch;
  }

  if (platform::HrFailed(texture->UnlockRect(0))) return platform::kHrFail;
  // Turned only after a successful unlock. On each earlier failure the index stays, so the next
  // sample reuses this texture and the reader keeps the previous frame.
  m_WriteIndex.store(1 - index);
  return platform::kHrOk;
}

// Null until SetMediaType has created the textures; from then until the first sample is done, this
// is a texture with no frame in it.
platform::Texture* CMovieTexture::GetTexture() { return m_pTextures[1 - m_WriteIndex.load()]; }

void CMovieTexture::GetVideoSize(int32_t* width, int32_t* height, int32_t* pitch) {
  if (width) *width = m_VideoWidth;
  if (height) *height = m_VideoHeight;
  if (pitch) *pitch = m_SourcePitch;
}
