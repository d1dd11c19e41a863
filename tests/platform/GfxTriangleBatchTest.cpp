// The triangles of one strip, fan or list call against the same triangles drawn a call each, in the
// order and winding the primitive type gives them: strips whose triangles alternate winding and
// turn degenerate, under culling, and calls mixing triangles with and without perspective, where
// one plan serves all of a call's triangles and each is planned itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gfx/Gfx.h"
#include "tests/platform/GfxFixture.h"

namespace velune_test {
namespace {

using namespace platform;

struct BatchCase {
  const char* name;
  PrimitiveType type;
  Cull cull;
  bool textured;
  bool perspective;  // some vertices with another rhw
};

class GfxTriangleBatchTest : public GfxTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(GfxTriangleBatchTest, OneCallEqualsACallATriangle) {
  const BatchCase& c = GetParam();
  UseSpriteStates();
  device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(Blend::One));
  device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(c.cull));
  std::vector<uint32_t> texels(16);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0x80000000u | static_cast<uint32_t>(i * 0x0F1F2F);
  Texture* texture = c.textured ? MakeTexture(4, 4, texels) : nullptr;
  device->SetTexture(0, texture);
  if (!c.textured) {
    device->SetTextureStageState(0, TextureStageState::ColorOp, static_cast<uint32_t>(TextureOp::SelectArg2));
    device->SetTextureStageState(0, TextureStageState::AlphaOp, static_cast<uint32_t>(TextureOp::SelectArg2));
  }
  std::mt19937 random(99);
  std::uniform_real_distribution<float> unit(0, 1);
  constexpr uint32_t kTriangles = 40;
  const uint32_t count = c.type == PrimitiveType::TriangleList ? 3 * kTriangles : kTriangles + 2;
  std::vector<ScreenVertex> v(count);
  for (uint32_t i = 0; i < count; ++i) {
    // A zigzag a few pixels wide whose every fifth vertex repeats the one before it.
    const float x = 100 + 3.5f * static_cast<float>(i) + 4 * unit(random), y = 100 + (i % 2 ? 6 : 0) + 3 * unit(random);
    const float rhw = c.perspective && i % 3 == 0 ? 0.25f + unit(random) : 1;
    v[i] = {x, y, 0.5f, rhw, static_cast<uint32_t>(random()) | 0x40000000u, 0, unit(random), unit(random)};
    if (i % 5 == 4) v[i] = v[i - 1];
  }
  if (c.type == PrimitiveType::TriangleFan) v[0].y = 300;  // the fan's centre below its rim
  device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0, 1.0f, 0);
  device->BeginScene();
  ASSERT_EQ(device->DrawPrimitiveUP(c.type, kTriangles, v.data(), sizeof(ScreenVertex)), kOk);
  const std::vector<uint32_t> oneCall = BackBuffer();

  device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0, 1.0f, 0);
  for (uint32_t t = 0; t < kTriangles; ++t) {
    ScreenVertex triangle[3];
    if (c.type == PrimitiveType::TriangleStrip)  // odd triangles reversed, so that all wind alike
      triangle[0] = v[t % 2 ? t + 1 : t], triangle[1] = v[t % 2 ? t : t + 1], triangle[2] = v[t + 2];
    else if (c.type == PrimitiveType::TriangleFan)
      triangle[0] = v[0], triangle[1] = v[t + 1], triangle[2] = v[t + 2];
    else
      triangle[0] = v[3 * t], triangle[1] = v[3 * t + 1], triangle[2] = v[3 * t + 2];
    ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, triangle, sizeof(ScreenVertex)), kOk);
  }
  device->EndScene();
  const std::vector<uint32_t> eachCall = BackBuffer();
  size_t drawn = 0, differing = 0;
  for (size_t i = 0; i < oneCall.size(); ++i) {
    drawn += eachCall[i] != 0;
    differing += oneCall[i] != eachCall[i];
  }
  EXPECT_GT(drawn, 100u);
  EXPECT_EQ(differing, 0u);
  device->SetTexture(0, nullptr);
  if (texture) texture->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, GfxTriangleBatchTest,
    ::testing::Values(BatchCase{"Strip", PrimitiveType::TriangleStrip, Cull::None, false, false},
                      BatchCase{"StripCulledCw", PrimitiveType::TriangleStrip, Cull::Cw, false, false},
                      BatchCase{"StripCulledCcw", PrimitiveType::TriangleStrip, Cull::Ccw, true, false},
                      BatchCase{"StripMixedPerspective", PrimitiveType::TriangleStrip, Cull::None, false, true},
                      BatchCase{"TexturedStripMixedPerspective", PrimitiveType::TriangleStrip, Cull::Ccw, true, true},
                      BatchCase{"Fan", PrimitiveType::TriangleFan, Cull::Cw, false, true},
                      BatchCase{"List", PrimitiveType::TriangleList, Cull::Ccw, true, false}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velune_test
