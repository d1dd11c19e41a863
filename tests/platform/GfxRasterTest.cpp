// Golden pixels of the software device: the rules of Direct3D 9 that the game's drawing relies on.
#include <algorithm>
#include <cmath>
#include <random>

#include "platform/gfx/Gfx.h"
#include "platform/gfx/Rasterizer.h"
#include "tests/platform/GfxFixture.h"

namespace velune_test {
namespace {

using namespace platform;

TEST_F(GfxTest, SpriteOffsetMapsTexelsOneToOne) {
  UseSpriteStates();
  std::vector<uint32_t> texels(4 * 4);
  // Gives the 16 texels different colours, so a swapped, shifted or blended texel cannot pass for
  // its neighbour. The alpha is 255, which makes SRCALPHA blending replace the background.
  for (int i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 16) << 16 | (255 - i * 16) << 8 | (i * 7);
  Texture* texture = MakeTexture(4, 4, texels);
  device->SetTexture(0, texture);
  ASSERT_EQ(device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0), kOk);
  ASSERT_EQ(device->BeginScene(), kOk);
  ScreenVertex v[4];
  // The quad's edges lie at 9.5 and 13.5 across, 19.5 and 23.5 down. Each pixel then samples the
  // exact centre of a texel, so even LINEAR filtering must return it unchanged and the comparison
  // below can be exact.
  SpriteQuad(v, 10, 20, 4, 4, 0xFFFFFFFFu);
  ASSERT_EQ(DrawStrip(v), kOk);
  device->EndScene();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(BackBufferPixel(10 + x, 20 + y), texels[y * 4 + x]) << x << "," << y;
  // Nothing outside the quad.
  EXPECT_EQ(BackBufferPixel(9, 20), 0xFF000000u);
  // The right edge at 13.5 stops short of this centre, so a sprite of width 4 ends at column 13.
  EXPECT_EQ(BackBufferPixel(14, 20), 0xFF000000u);
  EXPECT_EQ(BackBufferPixel(10, 19), 0xFF000000u);
  EXPECT_EQ(BackBufferPixel(10, 24), 0xFF000000u);
  device->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(GfxTest, FullScreenSpriteCoversEveryPixelOnce) {
  UseSpriteStates();
  device->SetTexture(0, nullptr);
  device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
  // ONE / ONE adds each write to what is there. Over the black clear, one write leaves the quad's
  // own colour and a second would leave 0xFF204060.
  device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(Blend::One));
  device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(Blend::One));
  device->SetRenderState(RenderState::ZEnable, 0);
  device->BeginScene();
  ScreenVertex v[4];
  SpriteQuad(v, 0, 0, 800, 600, 0xFF102030u);
  DrawStrip(v);
  device->EndScene();
  // Additive: a pixel drawn twice (on the diagonal) would show twice the colour.
  for (uint32_t pixel : BackBuffer()) ASSERT_EQ(pixel, 0xFF102030u);
}

struct BlendCase {
  const char* name;
  Blend src, dest;
  // For SrcAlpha/InvSrcAlpha the red channel is 192 * 128 / 255 + 64 * 127 / 255, about 96.4 +
  // 31.9 = 128, or 0x80. For One/One it is 0xC0 + 0x40 = 0x100, which saturates to 0xFF. The alpha
  // byte is 0xFF throughout because the X8 back buffer reads it so.
  uint32_t expected;  // over 0xFF406080 with colour 0x80C0A020 (alpha 0x80)
};

class GfxBlendTest : public GfxTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(GfxBlendTest, BlendsOverKnownBackground) {
  const BlendCase& c = GetParam();
  UseSpriteStates();
  device->SetTexture(0, nullptr);
  // Set after UseSpriteStates, which would put the sprite blending back.
  device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(c.src));
  device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(c.dest));
  device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF406080u, 1.0f, 0);
  device->BeginScene();
  ScreenVertex v[4];
  SpriteQuad(v, 100, 100, 8, 8, 0x80C0A020u);
  DrawStrip(v);
  device->EndScene();
  // One step of tolerance allows for the rounding of the 8-bit products; the case name tells which
  // factors failed.
  EXPECT_TRUE(NearColor(BackBufferPixel(103, 103), c.expected)) << c.name;
}

// s = (C0, A0, 20) with alpha a = 128/255; d = (40, 60, 80).
INSTANTIATE_TEST_SUITE_P(SpriteBlendModes, GfxBlendTest,
                         ::testing::Values(
                             // mode 0: s a + d (1 - a)
                             BlendCase{"SrcAlpha/InvSrcAlpha", Blend::SrcAlpha, Blend::InvSrcAlpha, 0xFF808050u},
                             // mode 1: d (1 - a)
                             BlendCase{"Zero/InvSrcAlpha", Blend::Zero, Blend::InvSrcAlpha, 0xFF203040u},
                             // mode 2: s a + d
                             BlendCase{"SrcAlpha/One", Blend::SrcAlpha, Blend::One, 0xFFA0B090u},
                             // mode 3: s + d, saturated
                             BlendCase{"One/One", Blend::One, Blend::One, 0xFFFFFFA0u},
                             BlendCase{"DestColor/Zero", Blend::DestColor, Blend::Zero, 0xFF303C10u},
                             BlendCase{"One/Zero", Blend::One, Blend::Zero, 0xFFC0A020u}),
                         [](const ::testing::TestParamInfo<BlendCase>& info) {
                           // GoogleTest accepts letters, digits and underscores in a parameter's
                           // name, so "SrcAlpha/One" becomes "SrcAlpha_One".
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '/') ch = '_';
                           return name;
                         });

TEST_F(GfxTest, BilinearAtHalfTexelAndWrapAtTheEdge) {
  UseSpriteStates();
  // The two texels are 0 and 200 in each colour channel, so an even mix is 100, or 0x64. With a
  // height of one texel, filtering along v meets the same row and changes nothing.
  Texture* texture = MakeTexture(2, 1, {0xFF000000u, 0xFFC8C8C8u});
  device->SetTexture(0, texture);
  ScreenVertex v[4];
  // Corners on whole pixels: pixel centres fall on texel edges.
  v[0] = {10, 10, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0};
  // The quad is two pixels wide and one high. Its right edge lies on the centre of pixel 12 and
  // its bottom edge on row 11, and neither is filled under the top-left rule.
  v[1] = {12, 10, 0.5f, 1, 0xFFFFFFFFu, 0, 1, 0};
  v[2] = {10, 11, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 1};
  v[3] = {12, 11, 0.5f, 1, 0xFFFFFFFFu, 0, 1, 1};
  device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  DrawStrip(v);
  // The same with CLAMP a row lower.
  device->SetSamplerState(0, SamplerState::AddressU, static_cast<uint32_t>(Address::Clamp));
  // Moves the quad from row 10 to row 12, so both results can be read after the scene. The address
  // mode applies to draws made after it is set and leaves the first quad as it was.
  for (ScreenVertex& vertex : v) vertex.y += 2;
  DrawStrip(v);
  device->EndScene();
  // Pixel 10 samples u = 0: halfway between texel 1 (wrapped) and texel 0.
  EXPECT_TRUE(NearColor(BackBufferPixel(10, 10), 0xFF646464u));
  // Pixel 11 samples u = 0.5: halfway between texels 0 and 1.
  EXPECT_TRUE(NearColor(BackBufferPixel(11, 10), 0xFF646464u));
  // Clamped, the edge reads texel 0 alone.
  EXPECT_EQ(BackBufferPixel(10, 12), 0xFF000000u);
  // At u = 0.5 both texels lie inside the texture, so clamping makes no difference here.
  EXPECT_TRUE(NearColor(BackBufferPixel(11, 12), 0xFF646464u));
  device->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(GfxTest, PointFilterPicksTheTexelUnderThePixelCentre) {
  UseSpriteStates();
  // The quad enlarges the texture, so the magnification filter is the one that counts.
  // UseSpriteStates sets it to LINEAR and so has to come first.
  device->SetSamplerState(0, SamplerState::MagFilter, static_cast<uint32_t>(Filter::Point));
  Texture* texture = MakeTexture(2, 1, {0xFF000000u, 0xFFC8C8C8u});
  device->SetTexture(0, texture);
  device->BeginScene();
  ScreenVertex v[4];
  SpriteQuad(v, 0, 0, 8, 1, 0xFFFFFFFFu);  // 4 pixels a texel
  DrawStrip(v);
  device->EndScene();
  // Pixel 3 samples at 3.5 / 8 * 2 = 0.875, inside texel 0, and pixel 4 at 1.125, inside texel 1.
  // POINT must switch there at once, without a mixed pixel.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(BackBufferPixel(x, 0), x < 4 ? 0xFF000000u : 0xFFC8C8C8u) << x;
  device->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(GfxTest, RotatedQuadTurnsClockwise) {
  UseSpriteStates();
  std::vector<uint32_t> texels(16);
  for (int i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 15) << 16 | (i * 5) << 8 | 0x40;
  Texture* texture = MakeTexture(4, 4, texels);
  device->SetTexture(0, texture);
  // The sprite's rotation about its centre, 90 degrees.
  const float hw = 2, hh = 2, cx = 50 - 0.5f + hw, cy = 60 - 0.5f + hh, a = 90 * 0.01745328f;
  const float offsets[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  ScreenVertex v[4];
  // Rotates each corner's offset and then adds the centre. With y pointing down a positive angle
  // turns clockwise: the top-left offset (-2, -2) becomes (2, -2), the top right. The texture
  // coordinates stay with their corners.
  for (int i = 0; i < 4; ++i) {
    const float dx = offsets[i][0], dy = offsets[i][1];
    v[i] = {cx + dx * std::cos(a) - dy * std::sin(a),
            cy + dx * std::sin(a) + dy * std::cos(a),
            0.5f,
            1,
            0xFFFFFFFFu,
            0,
            uv[i][0],
            uv[i][1]};
  }
  device->BeginScene();
  DrawStrip(v);
  device->EndScene();
  // After the turn a texel's row counts leftwards and its column counts downwards. Texel (0, 0)
  // lands on pixel (53, 60), and texel (3, 0) on pixel (53, 63).
  for (int ty = 0; ty < 4; ++ty)
    for (int tx = 0; tx < 4; ++tx)
      EXPECT_EQ(BackBufferPixel(50 + 3 - ty, 60 + tx), texels[ty * 4 + tx]) << tx << "," << ty;
  device->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(GfxTest, UntexturedQuadShowsTheDiffuseColour) {
  UseSpriteStates();
  // With no texture bound the MODULATE stage must give the plain diffuse colour, which many tests
  // here rely on when they draw single-colour quads.
  device->SetTexture(0, nullptr);
  device->BeginScene();
  ScreenVertex v[4];
  SpriteQuad(v, 5, 5, 3, 3, 0xFFCC3300u);
  DrawStrip(v);
  device->EndScene();
  EXPECT_EQ(BackBufferPixel(6, 6), 0xFFCC3300u);
}

TEST_F(GfxTest, DepthTestKeepsTheNearerQuad) {
  UseSpriteStates();
  device->SetTexture(0, nullptr);
  // Both orders must give the same picture. Drawn first, the near quad has to block the far one;
  // drawn second, it has to replace it. The quads overlap in pixels 5 to 9 both ways.
  for (bool nearFirst : {true, false}) {
    device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    ScreenVertex nearQuad[4], farQuad[4];
    SpriteQuad(nearQuad, 0, 0, 10, 10, 0xFFFF0000u, 0.5f);
    SpriteQuad(farQuad, 5, 5, 10, 10, 0xFF00FF00u, 0.8f);
    if (nearFirst) {
      DrawStrip(nearQuad);
      DrawStrip(farQuad);
    } else {
      DrawStrip(farQuad);
      DrawStrip(nearQuad);
    }
    device->EndScene();
    EXPECT_EQ(BackBufferPixel(7, 7), 0xFFFF0000u) << nearFirst;
    // Lies outside the near quad, so it proves that the far quad was drawn at all.
    EXPECT_EQ(BackBufferPixel(12, 12), 0xFF00FF00u) << nearFirst;
  }
  // Equal depth passes (LESSEQUAL): the later quad shows.
  device->BeginScene();
  ScreenVertex same[4];
  // No clear has run since the last pass, so the near quad's depth 0.5 is still stored under these
  // pixels and the new quad meets an equal value.
  SpriteQuad(same, 0, 0, 4, 4, 0xFF0000FFu, 0.5f);
  DrawStrip(same);
  // With the depth test off everything draws.
  device->SetRenderState(RenderState::ZEnable, 0);
  SpriteQuad(same, 20, 20, 4, 4, 0xFFFFFFFFu, 1.0f);
  DrawStrip(same);
  SpriteQuad(same, 20, 20, 4, 4, 0xFF123456u, 0.9f);
  DrawStrip(same);
  device->EndScene();
  EXPECT_EQ(BackBufferPixel(1, 1), 0xFF0000FFu);
  EXPECT_EQ(BackBufferPixel(21, 21), 0xFF123456u);
}

TEST_F(GfxTest, AlphaTestDiscardsPixels) {
  UseSpriteStates();
  device->SetTexture(0, nullptr);
  device->SetRenderState(RenderState::AlphaTestEnable, 1);
  device->SetRenderState(RenderState::AlphaRef, 0x80);
  // GREATER is strict: alpha 0x80 equals the reference and is dropped, while 0x81 passes.
  device->SetRenderState(RenderState::AlphaFunc, static_cast<uint32_t>(Cmp::Greater));
  // ONE / ZERO writes the colour unscaled, so a pixel that passes reads full white and not white
  // weighted by its alpha.
  device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(Blend::One));
  device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(Blend::Zero));
  device->BeginScene();
  ScreenVertex v[4];
  SpriteQuad(v, 0, 0, 2, 2, 0x80FFFFFFu);
  DrawStrip(v);
  SpriteQuad(v, 4, 0, 2, 2, 0x81FFFFFFu);
  DrawStrip(v);
  device->EndScene();
  // No Clear runs in this test, so the expected black is what a new device's back buffer holds.
  EXPECT_EQ(BackBufferPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(BackBufferPixel(4, 0), 0xFFFFFFFFu);
}

TEST_F(GfxTest, TextureStageSelectsAndFactors) {
  UseSpriteStates();
  Texture* texture = MakeTexture(1, 1, {0xFF808080u});
  device->SetTexture(0, texture);
  device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(Blend::One));
  device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(Blend::Zero));
  device->BeginScene();
  ScreenVertex v[4];
  // The four operations draw one pixel each, in columns 0 to 3, so all the results can be read
  // together after the scene.
  SpriteQuad(v, 0, 0, 1, 1, 0xFF4080C0u);
  DrawStrip(v);  // modulate: texel 0x80 times the diffuse
  device->SetTextureStageState(0, TextureStageState::ColorOp, static_cast<uint32_t>(TextureOp::SelectArg1));
  SpriteQuad(v, 1, 0, 1, 1, 0xFF4080C0u);
  DrawStrip(v);
  device->SetTextureStageState(0, TextureStageState::ColorOp, static_cast<uint32_t>(TextureOp::SelectArg2));
  SpriteQuad(v, 2, 0, 1, 1, 0xFF4080C0u);
  DrawStrip(v);
  device->SetTextureStageState(0, TextureStageState::ColorOp, static_cast<uint32_t>(TextureOp::Add));
  SpriteQuad(v, 3, 0, 1, 1, 0xFF4080C0u);
  DrawStrip(v);
  device->EndScene();
  // Red is 0x80 * 0x40 / 255, about 32, or 0x20.
  EXPECT_TRUE(NearColor(BackBufferPixel(0, 0), 0xFF204060u));
  EXPECT_EQ(BackBufferPixel(1, 0), 0xFF808080u);
  EXPECT_EQ(BackBufferPixel(2, 0), 0xFF4080C0u);
  // ADD saturates per channel: 0x80 + 0x40 = 0xC0, while 0x80 + 0x80 and 0x80 + 0xC0 both stop at
  // 0xFF without carrying into the next channel.
  EXPECT_EQ(BackBufferPixel(3, 0), 0xFFC0FFFFu);
  device->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(GfxTest, SixteenBitFormatsExpandToEightBits) {
  UseSpriteStates();
  device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(Blend::One));
  device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(Blend::Zero));
  // Narrow channels are widened so that full stays full. The four-bit value 8 becomes 0x88 and 0xC
  // becomes 0xCC, and a five-bit 31 becomes 0xFF. The single alpha bit gives 0x00 or 0xFF.
  struct Case {
    Format format;
    uint16_t texel;
    uint32_t expected;
  } cases[] = {{Format::A4R4G4B4, 0xF84Cu, 0xFF8844CCu},
               {Format::R5G6B5, 0xF800u, 0xFFFF0000u},
               {Format::A1R5G5B5, 0x801Fu, 0xFF0000FFu},
               {Format::A1R5G5B5, 0x7FE0u, 0x00FFFF00u}};
  int x = 0;
  for (const Case& c : cases) {
    // MakeTexture writes four bytes per texel, so these two-byte formats are created and filled by
    // hand.
    Texture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, c.format, Pool::Managed, &texture), kOk);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), kOk);
    // One texel of two bytes and no padding after it.
    EXPECT_EQ(locked.pitch, 2);
    *static_cast<uint16_t*>(locked.bits) = c.texel;
    texture->UnlockRect(0);
    device->SetTexture(0, texture);
    device->BeginScene();
    ScreenVertex v[4];
    SpriteQuad(v, static_cast<float>(x), 0, 1, 1, 0xFFFFFFFFu);
    DrawStrip(v);
    device->EndScene();
    // The X8 back buffer reads 0xFF for alpha, so the last case's zero alpha cannot show here. Its
    // colour still does, because ONE / ZERO ignores alpha.
    EXPECT_EQ(BackBufferPixel(x, 0), c.expected | 0xFF000000u) << x;
    device->SetTexture(0, nullptr);
    texture->Release();
    ++x;
  }
}

// The fast path for axis-aligned quads against the generic triangles, pixel for pixel.
TEST_F(GfxTest, RectangleFastPathEqualsGenericPath) {
  std::mt19937 random(12345);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  std::vector<uint32_t> texels(16 * 16);
  for (uint32_t& t : texels) t = random();
  Texture* texture = MakeTexture(16, 16, texels);

  std::vector<uint32_t> results[2];
  for (int pass = 0; pass < 2; ++pass) {
    GfxTestHooks hooks;
    // Pass 0 runs with the fast path and pass 1 without it; everything else must be the same in
    // both.
    hooks.rectangleFastPath = pass == 0;
    SetGfxTestHooks(hooks);
    // Restarts the sequence, so both passes draw the same 400 quads. The texels were drawn from
    // the earlier seed and are shared.
    random.seed(777);
    UseSpriteStates();
    device->SetTexture(0, texture);
    device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF203040u, 1.0f, 0);
    device->BeginScene();
    for (int i = 0; i < 400; ++i) {
      // The ranges let quads hang over the left and top edges, and over the right and bottom ones,
      // so clipping is compared too. Sizes from 0.2 include quads that may cover no pixel centre.
      const float x = uniform(-20, 780), y = uniform(-20, 580), w = uniform(0.2f, 60), h = uniform(0.2f, 60);
      ScreenVertex v[4];
      SpriteQuad(v, x, y, w, h, 0, uniform(0, 1), uniform(-1, 1), uniform(-1, 1), uniform(-2, 2), uniform(-2, 2));
      // Gives the corners different colours and alphas, so the interpolation of the diffuse colour
      // is compared as well as the texture's.
      for (ScreenVertex& vertex : v) vertex.diffuse = random();
      if (i % 3 == 0) {  // whole and half pixels, as sprites and tiles have
        const float fx = std::floor(x), fy = std::floor(y);
        SpriteQuad(v, fx, fy, std::floor(w) + 1, std::floor(h) + 1, random(), 0.5f);
      }
      if (i % 7 == 0) std::swap(v[0], v[3]);  // the other winding of the same rectangle
      // The states change at different periods, 2, 5 and 4, so the two paths meet under mixed
      // combinations. They are set before each draw, so nothing left over from pass 0 can affect
      // pass 1.
      device->SetRenderState(RenderState::ZEnable, i % 2);
      device->SetSamplerState(0, SamplerState::MagFilter,
                              static_cast<uint32_t>(i % 5 ? Filter::Linear : Filter::Point));
      device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(i % 4 ? Blend::InvSrcAlpha : Blend::One));
      ASSERT_EQ(DrawStrip(v), kOk);
    }
    device->EndScene();
    results[pass] = BackBuffer();
  }
  SetGfxTestHooks({});
  // The loop below indexes both results by the first one's size.
  ASSERT_EQ(results[0].size(), results[1].size());
  size_t differing = 0;
  // Counts the differences instead of stopping at one, so a failure shows how far the paths have
  // drifted apart.
  for (size_t i = 0; i < results[0].size(); ++i) differing += results[0][i] != results[1][i];
  EXPECT_EQ(differing, 0u);
  // The scene is not empty: most pixels were drawn.
  size_t untouched = 0;
  for (uint32_t p : results[0]) untouched += p == 0xFF203040u;
  // Two empty pictures would also be equal. Fewer than half the pixels may still hold the clear
  // colour.
  EXPECT_LT(untouched, results[0].size() / 2);
  device->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(GfxTest, TransformedTrianglesMapWorldPixelsToScreenPixels) {
  // The cover shards' set-up: look-at from (400, 300, 1) with y down, orthographic 800 x 600.
  Matrix view, projection, world;
  // Looking along -z with up at -y keeps x to the right and turns y downwards, with world (400,
  // 300) at the middle of the view. World (100, 100) is then 300 left of and 200 above the centre,
  // which the 800 x 600 projection puts on screen pixel (100, 100).
  const Vec3 eye{400, 300, 1}, at{400, 300, 0}, up{0, -1, 0};
  MatrixLookAtLH(&view, &eye, &at, &up);
  MatrixOrthoLH(&projection, 800, 600, -3000, 3000);
  MatrixIdentity(&world);
  device->SetTransform(TransformState::View, view);
  device->SetTransform(TransformState::Projection, projection);
  device->SetTransform(TransformState::World, world);
  device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::None));
  // With lighting off the vertices' diffuse colour is used directly; left on, it would be replaced
  // by ambient and material.
  device->SetRenderState(RenderState::Lighting, 0);
  device->SetTexture(0, nullptr);
  ASSERT_EQ(device->SetFVF(kFvfWorldVertex), kOk);
  // The corners fall exactly on pixel centres, so the checks below depend on the fill rule and not
  // just on position. The long edge runs along x + y = 240.
  const WorldVertex triangle[3] = {{100, 100, 0.1f, 0xFFFFFFFFu, 0, 0, 0},
                                   {100, 140, 0.1f, 0xFFFFFFFFu, 0, 0, 0},
                                   {140, 100, 0.1f, 0xFFFFFFFFu, 0, 0, 0}};
  device->BeginScene();
  ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, triangle, sizeof(WorldVertex)), kOk);
  device->EndScene();
  EXPECT_EQ(BackBufferPixel(100, 100), 0xFFFFFFFFu);  // top-left corner: on a top and a left edge
  EXPECT_EQ(BackBufferPixel(139, 100), 0xFFFFFFFFu);
  EXPECT_EQ(BackBufferPixel(140, 100), 0xFF000000u);  // right corner
  EXPECT_EQ(BackBufferPixel(100, 140), 0xFF000000u);  // bottom corner
  EXPECT_EQ(BackBufferPixel(99, 110), 0xFF000000u);
  EXPECT_EQ(BackBufferPixel(120, 119), 0xFFFFFFFFu);  // x + y = 239 lies inside
  EXPECT_EQ(BackBufferPixel(120, 120), 0xFF000000u);  // on the long edge, a right edge
}

TEST_F(GfxTest, LightingAppliesToTransformedVerticesOnly) {
  device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::None));
  // Lighting itself is never set here: the test relies on its being on by default.
  device->SetRenderState(RenderState::Ambient, 0xFF333333u);
  Material material;
  material.ambient = {1, 1, 1, 1};
  device->SetMaterial(material);
  device->SetTexture(0, nullptr);
  device->BeginScene();
  // Without normals the lights add nothing: ambient times the material's ambient, and the
  // diffuse colour's alpha.
  device->SetFVF(kFvfWorldVertex);
  // No matrices are set, so the default identity ones leave these as clip coordinates. The
  // triangle covers the screen's upper left half, away from the quad drawn at (700, 500).
  const WorldVertex triangle[3] = {
      {-1, 1, 0.5f, 0xFFFF0000u, 0, 0, 0}, {1, 1, 0.5f, 0xFFFF0000u, 0, 0, 0}, {-1, -1, 0.5f, 0xFFFF0000u, 0, 0, 0}};
  device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, triangle, sizeof(WorldVertex));
  // The vertex format must change together with the vertex type, or the next draw would read
  // ScreenVertex data with the wrong layout.
  device->SetFVF(kFvfScreenVertex);
  ScreenVertex v[4];
  SpriteQuad(v, 700, 500, 4, 4, 0xFFFF0000u);
  DrawStrip(v);
  device->EndScene();
  // Ambient 0x33 times a material of 1 gives 0x33 in all channels. The red diffuse colour does not
  // enter.
  EXPECT_EQ(BackBufferPixel(10, 10), 0xFF333333u);
  EXPECT_EQ(BackBufferPixel(701, 501), 0xFFFF0000u);
}

TEST_F(GfxTest, TableFogOnTransformedVerticesOnly) {
  device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::None));
  device->SetRenderState(RenderState::Lighting, 0);
  device->SetRenderState(RenderState::FogEnable, 1);
  device->SetRenderState(RenderState::FogTableMode, static_cast<uint32_t>(FogMode::Linear));
  // Render states are 32-bit integers, so float values travel as their bit patterns; a plain
  // conversion would pass 1.0 as the integer 1.
  device->SetRenderState(RenderState::FogStart, FloatBits(0.0f));
  device->SetRenderState(RenderState::FogEnd, FloatBits(1.0f));
  device->SetRenderState(RenderState::FogColor, 0xFF0000FFu);
  device->SetTexture(0, nullptr);
  device->BeginScene();
  device->SetFVF(kFvfWorldVertex);
  const WorldVertex triangle[3] = {
      {-1, 1, 0.5f, 0xFFFF0000u, 0, 0, 0}, {1, 1, 0.5f, 0xFFFF0000u, 0, 0, 0}, {-1, -1, 0.5f, 0xFFFF0000u, 0, 0, 0}};
  device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, triangle, sizeof(WorldVertex));
  device->SetFVF(kFvfScreenVertex);
  ScreenVertex v[4];
  SpriteQuad(v, 700, 500, 4, 4, 0xFFFF0000u);
  DrawStrip(v);
  device->EndScene();
  // Depth 0.5 between start 0 and end 1: half fog.
  EXPECT_TRUE(NearColor(BackBufferPixel(10, 10), 0xFF800080u));
  EXPECT_EQ(BackBufferPixel(701, 501), 0xFFFF0000u);
}

TEST_F(GfxTest, CullModesFollowScreenWinding) {
  device->SetTexture(0, nullptr);
  device->SetFVF(kFvfScreenVertex);
  // Clockwise on the screen (y down).
  const ScreenVertex clockwise[3] = {{0, 0, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0},
                                     {10, 0, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0},
                                     {0, 10, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0}};
  // Exchanging two corners reverses the winding and leaves the covered area as it was.
  const ScreenVertex counter[3] = {clockwise[0], clockwise[2], clockwise[1]};
  // The mode names the winding that is dropped, so Ccw shows the clockwise triangle and hides the
  // other.
  struct Case {
    Cull cull;
    bool clockwiseShown, counterShown;
  } cases[] = {{Cull::Ccw, true, false}, {Cull::Cw, false, true}, {Cull::None, true, true}};
  for (const Case& c : cases) {
    device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(c.cull));
    for (int which = 0; which < 2; ++which) {
      // Clears before each draw, or a triangle shown earlier would still be there when the next
      // one is culled.
      device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
      device->BeginScene();
      device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, which ? counter : clockwise, sizeof(ScreenVertex));
      device->EndScene();
      EXPECT_EQ(BackBufferPixel(2, 2) == 0xFFFFFFFFu, which ? c.counterShown : c.clockwiseShown)
          << static_cast<int>(c.cull) << " " << which;
    }
  }
}

TEST_F(GfxTest, RenderTargetTextureWithItsDepthSurface) {
  Texture* target = nullptr;
  Surface* depth = nullptr;
  // A render target has to be in the default pool, which is why the lock below must fail and the
  // pixels are read through its surface.
  ASSERT_EQ(device->CreateTexture(1024, 1024, 1, kUsageRenderTarget, Format::X8R8G8B8, Pool::Default, &target), kOk);
  ASSERT_EQ(device->CreateDepthStencilSurface(1024, 1024, Format::D16, 0, 0, false, &depth), kOk);
  Surface* level = nullptr;
  ASSERT_EQ(target->GetSurfaceLevel(0, &level), kOk);
  LockedRect locked;
  EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), kErrInvalidCall);  // default pool

  Surface* backBuffer = nullptr;
  // Keeps a reference to the back buffer so that it can be set as the target again at the end.
  device->GetRenderTarget(0, &backBuffer);
  ASSERT_EQ(device->SetRenderTarget(0, level), kOk);
  // The automatic depth buffer is just 800 x 600, and a depth surface must be at least as large as
  // the target it serves.
  ASSERT_EQ(device->SetDepthStencilSurface(depth), kOk);
  // The viewport was not set by hand: SetRenderTarget has to stretch it over the whole new target.
  Viewport vp;
  device->GetViewport(&vp);
  EXPECT_EQ(vp.width, 1024u);
  EXPECT_EQ(vp.height, 1024u);

  UseSpriteStates();
  device->SetTexture(0, nullptr);
  device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  ScreenVertex v[4];
  // Depth 0 makes this quad a mask: the later one at 0.8 fails here and passes where the clear
  // left 1.0.
  SpriteQuad(v, 900, 900, 10, 10, 0xFFCCCC55u, 0.0f);
  DrawStrip(v);
  SpriteQuad(v, 0, 0, 1024, 1024, 0xFF0000FFu, 0.8f);  // lets through only where nothing was drawn
  DrawStrip(v);
  device->EndScene();
  EXPECT_EQ(ReadSurfacePixel(level, 905, 905), 0xFFCCCC55u);
  EXPECT_EQ(ReadSurfacePixel(level, 100, 100), 0xFF0000FFu);
  EXPECT_EQ(ReadSurfacePixel(depth, 905, 905), 0u);
  // 0.8 * 65535 = 52428, the depth of the large quad. Its failed pixels at (905, 905) left the
  // stored 0 unchanged.
  EXPECT_EQ(ReadSurfacePixel(depth, 100, 100), 52428u);

  device->SetRenderTarget(0, backBuffer);
  Surface* autoDepth = nullptr;
  // Setting the back buffer again does not bring back the automatic depth surface, and with none
  // bound the query reports kErrNotFound.
  device->SetDepthStencilSurface(nullptr);
  EXPECT_EQ(device->GetDepthStencilSurface(&autoDepth), kErrNotFound);
  device->GetViewport(&vp);
  EXPECT_EQ(vp.width, 800u);
  // Drops the references this test was given, after the device has been switched away from the
  // texture and its depth surface.
  backBuffer->Release();
  level->Release();
  depth->Release();
  target->Release();
}

TEST_F(GfxTest, ClearFillsTheViewportOnly) {
  // Starts at (10, 20) and measures 30 x 40, so it covers columns 10 to 39 and rows 20 to 59. The
  // checks take both end corners and a pixel just outside each.
  Viewport vp{10, 20, 30, 40, 0, 1};
  ASSERT_EQ(device->SetViewport(vp), kOk);
  ASSERT_EQ(device->Clear(0, nullptr, kClearTarget, 0x00ABCDEFu, 1.0f, 0), kOk);
  EXPECT_EQ(BackBufferPixel(10, 20), 0xFFABCDEFu);  // X8: the unused byte reads 0xFF
  EXPECT_EQ(BackBufferPixel(39, 59), 0xFFABCDEFu);
  EXPECT_EQ(BackBufferPixel(40, 59), 0xFF000000u);
  EXPECT_EQ(BackBufferPixel(9, 20), 0xFF000000u);
  // 10 + 800 = 810 passes the target's width of 800.
  vp.width = 800;
  EXPECT_EQ(device->SetViewport(vp), kErrInvalidCall);  // past the render target
  // The D16 depth buffer has no stencil bits to clear.
  EXPECT_EQ(device->Clear(0, nullptr, kClearStencil, 0, 1.0f, 0), kErrInvalidCall);
}

}  // namespace
}  // namespace velune_test

namespace velune_test {
namespace {

// Blending four channels at once gives what blending each by itself does.
TEST(GfxBlendMath, PackedChannelsEqualChannelByChannel) {
  using namespace platform;
  std::mt19937 random(99);
  const std::pair<Blend, Blend> factors[] = {{Blend::SrcAlpha, Blend::InvSrcAlpha},
                                             {Blend::Zero, Blend::InvSrcAlpha},
                                             {Blend::One, Blend::Zero},
                                             {Blend::SrcAlpha, Blend::One},
                                             {Blend::One, Blend::One},
                                             {Blend::InvDestAlpha, Blend::DestAlpha}};
  for (const auto& [src, dest] : factors) {
    // BlendPixel is called directly, without a device, so its full 32-bit result, alpha included,
    // can be compared.
    PixelPipeline p;
    p.blend = true;
    p.srcBlend = src;
    p.destBlend = dest;
    for (int i = 0; i < 20000; ++i) {
      const uint32_t s = random(), d = random();
      const uint32_t sa = s >> 24, da = d >> 24;
      // The plain reference: a factor from 0 to 255 taken from the alphas of the two pixels. The
      // default branch serves InvDestAlpha, the one remaining factor in the table.
      auto factor = [&](Blend b) -> uint32_t {
        switch (b) {
          case Blend::Zero:
            return 0;
          case Blend::One:
            return 255;
          case Blend::SrcAlpha:
            return sa;
          case Blend::InvSrcAlpha:
            return 255 - sa;
          case Blend::DestAlpha:
            return da;
          default:
            return 255 - da;
        }
      };
      uint32_t expected = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        // The two products are summed before one division, and 127 rounds to the nearest step.
        // Rounding each product by itself could end one step away, and the comparison below allows
        // no tolerance.
        const uint32_t v = (((s >> shift) & 255) * factor(src) + ((d >> shift) & 255) * factor(dest) + 127) / 255;
        // Saturates: with ONE / ONE, 200 and 100 give 300, which is stored as 255 and must not
        // carry into the next channel.
        expected |= std::min<uint32_t>(v, 255) << shift;
      }
      ASSERT_EQ(BlendPixel(p, s, d), expected) << std::hex << s << " " << d;
    }
  }
}

}  // namespace
}  // namespace velune_test

namespace velune_test {
namespace {

using namespace platform;

// A ribbon of six vertices: a strip keeps one winding along its triangles, so culling treats
// them alike; a fan of the same outline fills it too.
TEST_F(GfxTest, StripsAndFansKeepTheirWinding) {
  // The cull mode is left at the device's default. UseSpriteStates would turn culling off, and a
  // triangle with the wrong winding would go unnoticed.
  device->SetTexture(0, nullptr);
  device->SetFVF(kFvfScreenVertex);
  device->SetRenderState(RenderState::AlphaBlendEnable, 1);
  device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(Blend::SrcAlpha));
  device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(Blend::One));
  const uint32_t c = 0xFF204080u;
  // Four triangles from six vertices. Taken in plain order, vertices 0, 1, 2 run clockwise but 1,
  // 2, 3 run counter-clockwise, so the device has to turn every second triangle round for culling.
  const ScreenVertex ribbon[6] = {{0, 0, 0.5f, 1, c, 0, 0, 0},  {10, 0, 0.5f, 1, c, 0, 0, 0},
                                  {0, 10, 0.5f, 1, c, 0, 0, 0}, {10, 10, 0.5f, 1, c, 0, 0, 0},
                                  {0, 20, 0.5f, 1, c, 0, 0, 0}, {10, 20, 0.5f, 1, c, 0, 0, 0}};
  device->BeginScene();
  ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 4, ribbon, sizeof(ScreenVertex)), kOk);
  // A fan takes its corners around the outline: 0, 1, 2 and 0, 2, 3 are both clockwise without any
  // exchange. A strip would need the last two corners the other way round.
  const ScreenVertex fan[4] = {{20, 0, 0.5f, 1, c, 0, 0, 0},
                               {30, 0, 0.5f, 1, c, 0, 0, 0},
                               {30, 10, 0.5f, 1, c, 0, 0, 0},
                               {20, 10, 0.5f, 1, c, 0, 0, 0}};
  ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, fan, sizeof(ScreenVertex)), kOk);
  device->EndScene();
  // Every pixel of the ribbon once (additive: twice would double it), none culled.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(BackBufferPixel(x, y), 0xFF204080u) << x << "," << y;
  // The diagonal lies on pixel centres, so this also checks that the two triangles neither share
  // those pixels nor leave them out.
  for (int y = 0; y < 10; ++y)
    for (int x = 20; x < 30; ++x) ASSERT_EQ(BackBufferPixel(x, y), 0xFF204080u) << x << "," << y;
  // The ribbon's right edge runs through this pixel centre, and a right edge is not filled.
  EXPECT_EQ(BackBufferPixel(10, 5), 0xFF000000u);
}

}  // namespace
}  // namespace velune_test
