// The message window with the real font on the software device: a page of Japanese text typed to
// its pause, drawn over a grey back buffer and written under the build folder for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "framework/DeviceGlobal.h"
#include "framework/PackFile.h"
#include "framework/TextBox.h"
#include "platform/gfx/Gfx.h"
#include "platform/sys/Path.h"
#include "support/PackBuilder.h"
#include "support/PngWriter.h"
#include "support/TempDir.h"

namespace {

TEST(TextBoxCaptureTest, JapanesePageOnTheSoftwareDevice) {
  platform::Direct3D* d3d = platform::CreateDirect3D(32);
  ASSERT_NE(d3d, nullptr);
  platform::PresentParameters pp;
  pp.backBufferWidth = 800;
  pp.backBufferHeight = 600;
  pp.flags = platform::kPresentFlagLockableBackBuffer;
  platform::Device* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, platform::DeviceType::Hal, nullptr, platform::kCreateHardwareVertexProcessing, &pp,
                              &device),
            platform::kOk);
  // The application's fixed states for 2D drawing.
  device->SetFVF(platform::kFvfScreenVertex);
  device->SetRenderState(platform::RenderState::AlphaBlendEnable, 1);
  device->SetRenderState(platform::RenderState::ZEnable, 0);
  device->SetRenderState(platform::RenderState::Lighting, 0);
  using TSS = platform::TextureStageState;
  device->SetTextureStageState(0, TSS::ColorOp, static_cast<uint32_t>(platform::TextureOp::Modulate));
  device->SetTextureStageState(0, TSS::ColorArg1, static_cast<uint32_t>(platform::Arg::Texture));
  device->SetTextureStageState(0, TSS::ColorArg2, static_cast<uint32_t>(platform::Arg::Diffuse));
  device->SetTextureStageState(0, TSS::AlphaOp, static_cast<uint32_t>(platform::TextureOp::Modulate));
  device->SetTextureStageState(0, TSS::AlphaArg1, static_cast<uint32_t>(platform::Arg::Texture));
  device->SetTextureStageState(0, TSS::AlphaArg2, static_cast<uint32_t>(platform::Arg::Diffuse));
  g_Device = device;
  g_LastTexture = nullptr;

  // No panel pictures: the panel textures stay empty and only the text shows.
  TempDir dir;
  WriteFileBytes(dir.path() / "system.pkd", BuildPackage({}));
  ASSERT_TRUE(g_SystemPack.Open(platform::FromHostPath(dir / "system.pkd")));
  {
    CTEXTBOX box;
    ASSERT_TRUE(box.Create());
    box.SetPos(0, 472);
    box.SetColor(0xFFFF);
    box.Advance(-1);
    // 「今日は、いい天気ですね。」▽ / 明日も晴れるでしょう。
    box.SetLine(0, "\x81\x75\x8d\xa1\x93\xfa\x82\xcd\x81\x41\x82\xa2\x82\xa2\x93\x56\x8b\x43\x82\xc5\x82\xb7\x82\xcb\x81\x42\x81\x76\x81\xa4");
    box.SetLine(1, "\x96\xbe\x93\xfa\x82\xe0\x90\xb0\x82\xea\x82\xe9\x82\xc5\x82\xb5\x82\xe5\x82\xa4\x81\x42");
    EXPECT_EQ(box.Advance(1), 2);
    EXPECT_EQ(box.GetTypedCount(), 15);
    ASSERT_EQ(device->Clear(0, nullptr, platform::kClearTarget, 0xFF808080, 1.0f, 0), platform::kOk);
    ASSERT_EQ(device->BeginScene(), platform::kOk);
    box.Draw(16);
    device->EndScene();
  }
  platform::Surface* back = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, 0, &back), platform::kOk);
  const std::vector<uint32_t> pixels = platform::ReadSurfacePixels(back);
  platform::SafeRelease(back);
  ASSERT_EQ(pixels.size(), 800u * 600u);

  std::vector<uint8_t> rgb;
  for (uint32_t p : pixels) {
    rgb.push_back(static_cast<uint8_t>(p >> 16));
    rgb.push_back(static_cast<uint8_t>(p >> 8));
    rgb.push_back(static_cast<uint8_t>(p));
  }
  const auto captures = std::filesystem::path(VELUNE_BIN_DIR) / ".." / "captures";
  std::filesystem::create_directories(captures);
  WriteFileBytes(captures / "textbox-real-font.png", velune_test::MakePng(800, 600, PNG_COLOR_TYPE_RGB, 8, rgb));

  // Each typed cell (24 pixels apart from x 28, y 484) holds white ink and its darker drop shadow;
  // the blank cell of the pause mark and everything outside the text stay grey.
  auto cellStats = [&](int left, int top, int* bright, int* dark) {
    *bright = *dark = 0;
    for (int y = top; y < top + 32; ++y)
      for (int x = left; x < left + 26; ++x) {
        const uint32_t g = pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)] & 0xFF;
        if (g > 0xC0) ++*bright;
        if (g < 0x60) ++*dark;
      }
  };
  for (int i = 0; i < 14; ++i) {
    int bright = 0, dark = 0;
    cellStats(28 + 24 * i, 484, &bright, &dark);
    EXPECT_GT(bright, 3) << "glyph " << i;
    EXPECT_GT(dark, 3) << "shadow of glyph " << i;
  }
  int bright = 0, dark = 0;
  cellStats(28 + 24 * 14, 484, &bright, &dark);
  EXPECT_EQ(bright + dark, 0) << "the pause mark types as a blank";
  for (int y = 0; y < 470; y += 7)
    for (int x = 0; x < 800; x += 7) ASSERT_EQ(pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)] & 0xFFFFFF, 0x808080u);

  g_Device = nullptr;
  g_LastTexture = nullptr;
  g_SystemPack.Open("");
  platform::SafeRelease(device);
  platform::SafeRelease(d3d);
}

}  // namespace
