// The rectangle fast paths against the generic triangles, pixel for pixel and depth for depth,
// over the states and texture mappings the engine's tiles, sprites and fades use and their edges.
#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/Gfx.h"
#include "platform/gfx/SoftSurface.h"
#include "platform/gfx/SpanKernels.h"
#include "platform/gfx/VertexPipeline.h"
#include "tests/platform/GfxFixture.h"

namespace velune_test {
namespace {

using namespace platform;

struct StateCase {
  std::string name;
  int textureWidth = 16, textureHeight = 16;  // 0: no texture
  Format textureFormat = Format::A8R8G8B8;
  Filter filter = Filter::Linear;
  Address address = Address::Wrap;
  bool blend = true;
  Blend src = Blend::SrcAlpha, dest = Blend::InvSrcAlpha;
  BlendOp blendOp = BlendOp::Add;
  bool zEnable = true, zWrite = true;
  Cmp zFunc = Cmp::LessEqual;
  bool alphaTest = false;
  Cmp alphaFunc = Cmp::Greater;
  TextureOp colorOp = TextureOp::Modulate, alphaOp = TextureOp::Modulate;
  Arg colorArg1 = Arg::Texture, colorArg2 = Arg::Diffuse;
  uint32_t diffuse = 0xFFFFFFFFu;  // the colour of half the rectangles
  bool textureTarget = false;      // an A8R8G8B8 texture as the target, else the X8R8G8B8 back buffer
  bool mostlyOpaque = false;       // texels opaque but for a few: whole kernel steps skip the blend
  bool mostlyClear = false;        // texels clear but for a few: whole kernel steps keep the target
  Cull cull = Cull::None;          // the scene has rectangles of both windings
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

StateCase Case(std::string name) { return StateCase{std::move(name)}; }

std::vector<StateCase> Cases() {
  std::vector<StateCase> cases;
  cases.push_back(Case("SpriteStates"));
  StateCase c = Case("Point");
  c.filter = Filter::Point;
  cases.push_back(c);
  c = Case("Clamp");
  c.address = Address::Clamp;
  cases.push_back(c);
  c = Case("Mirror");
  c.address = Address::Mirror;
  cases.push_back(c);
  c = Case("BorderPoint");
  c.address = Address::Border;
  c.filter = Filter::Point;
  cases.push_back(c);
  c = Case("NonPowerOfTwoTexture");
  c.textureWidth = 12;
  c.textureHeight = 10;
  cases.push_back(c);
  c = Case("WideTexture");
  c.textureWidth = 64;
  c.textureHeight = 8;
  c.textureFormat = Format::X8R8G8B8;
  cases.push_back(c);
  c = Case("SixteenBitTexture");
  c.textureFormat = Format::A4R4G4B4;
  cases.push_back(c);
  // Every format of other than 32 bits, read through its decoded copy: plain, and tinted with
  // steps no fixed plane holds, clamped at the edges.
  const std::pair<const char*, Format> narrowFormats[] = {{"R5G6B5", Format::R5G6B5},
                                                          {"X1R5G5B5", Format::X1R5G5B5},
                                                          {"A1R5G5B5", Format::A1R5G5B5},
                                                          {"A4R4G4B4", Format::A4R4G4B4},
                                                          {"A8P8", Format::A8P8},
                                                          {"P8", Format::P8}};
  for (const auto& [name, format] : narrowFormats) {
    c = Case(std::string(name) + "Texture");
    c.textureFormat = format;
    cases.push_back(c);
    c = Case(std::string("Tinted") + name + "NonPowerOfTwoClamp");
    c.textureFormat = format;
    c.textureWidth = 12;
    c.textureHeight = 10;
    c.address = Address::Clamp;
    c.diffuse = 0xC0FF8040u;
    cases.push_back(c);
  }
  c = Case("Untextured");
  c.textureWidth = 0;
  cases.push_back(c);
  c = Case("Additive");
  c.src = Blend::SrcAlpha;
  c.dest = Blend::One;
  cases.push_back(c);
  c = Case("NoBlend");
  c.blend = false;
  cases.push_back(c);
  c = Case("DestColor");
  c.src = Blend::DestColor;
  c.dest = Blend::InvSrcColor;
  cases.push_back(c);
  c = Case("Subtract");
  c.src = Blend::One;
  c.dest = Blend::One;
  c.blendOp = BlendOp::RevSubtract;
  cases.push_back(c);
  c = Case("AlphaTest");
  c.alphaTest = true;
  cases.push_back(c);
  c = Case("AlphaTestUntextured");
  c.textureWidth = 0;
  c.alphaTest = true;
  c.alphaFunc = Cmp::Less;
  cases.push_back(c);
  c = Case("DepthGreater");
  c.zFunc = Cmp::Greater;
  cases.push_back(c);
  c = Case("DepthEqualNoWrite");
  c.zFunc = Cmp::Equal;
  c.zWrite = false;
  cases.push_back(c);
  c = Case("NoDepth");
  c.zEnable = false;
  cases.push_back(c);
  c = Case("SelectTexture");
  c.colorOp = TextureOp::SelectArg1;
  c.alphaOp = TextureOp::SelectArg1;
  cases.push_back(c);
  c = Case("AddFactor");
  c.colorOp = TextureOp::Add;
  c.colorArg2 = Arg::TFactor;
  c.alphaOp = TextureOp::Modulate2x;
  cases.push_back(c);
  c = Case("DiffuseOnly");
  c.colorOp = TextureOp::SelectArg2;
  c.alphaOp = TextureOp::SelectArg2;
  cases.push_back(c);
  // Fades and translucent pictures: one tint, the sprites' blends, textured and not.
  struct Blending {
    const char* name;
    bool blend;
    Blend src, dest;
  };
  const Blending blends[] = {{"Over", true, Blend::SrcAlpha, Blend::InvSrcAlpha},
                             {"Erase", true, Blend::Zero, Blend::InvSrcAlpha},
                             {"Additive", true, Blend::SrcAlpha, Blend::One},
                             {"Sum", true, Blend::One, Blend::One},
                             {"Opaque", false, Blend::One, Blend::Zero}};
  struct Tint {
    const char* name;
    uint32_t diffuse;
  };
  const Tint tints[] = {{"Clear", 0x00FFFFFFu},  {"Alpha01", 0x01FFFFFFu}, {"Alpha80", 0x80FFFFFFu},
                        {"AlphaC0", 0xC0FFFFFFu}, {"Coloured", 0xFF8040C0u}, {"ColouredC0", 0xC0FF0001u},
                        {"Black80", 0x80000000u}};
  for (const Blending& b : blends)
    for (const Tint& t : tints)
      for (bool textured : {true, false}) {
        c = Case(std::string(textured ? "Tinted" : "Flat") + t.name + b.name);
        c.blend = b.blend;
        c.src = b.src;
        c.dest = b.dest;
        c.diffuse = t.diffuse;
        if (!textured) c.textureWidth = 0;
        cases.push_back(c);
      }
  c = Case("TintedX8R8G8B8");
  c.textureFormat = Format::X8R8G8B8;
  c.diffuse = 0x80C0FF40u;
  cases.push_back(c);
  c = Case("TintedBorder");
  c.address = Address::Border;
  c.filter = Filter::Point;
  c.diffuse = 0xC0FFFFFFu;
  cases.push_back(c);
  // Texture steps of a twelfth and a tenth, which no binary fraction holds.
  c = Case("TintedNonPowerOfTwo");
  c.textureWidth = 12;
  c.textureHeight = 10;
  c.diffuse = 0xC0FFFFFFu;
  cases.push_back(c);
  c = Case("TintedNonPowerOfTwoClampAdditive");
  c.textureWidth = 12;
  c.textureHeight = 10;
  c.textureFormat = Format::X8R8G8B8;
  c.address = Address::Clamp;
  c.src = Blend::SrcAlpha;
  c.dest = Blend::One;
  c.diffuse = 0x80FF8040u;
  cases.push_back(c);
  c = Case("TintedNonPowerOfTwoBorderPoint");
  c.textureWidth = 10;
  c.textureHeight = 12;
  c.address = Address::Border;
  c.filter = Filter::Point;
  c.diffuse = 0x01FFFFFFu;
  cases.push_back(c);
  c = Case("TintedDepthGreater");
  c.zFunc = Cmp::Greater;
  c.diffuse = 0x80FFFFFFu;
  cases.push_back(c);
  for (Cull cull : {Cull::Cw, Cull::Ccw}) {
    c = Case(cull == Cull::Cw ? "CullClockwise" : "CullCounterClockwise");
    c.cull = cull;
    cases.push_back(c);
    c.name += "Untextured";
    c.textureWidth = c.textureHeight = 0;
    cases.push_back(c);
  }
  c = Case("TintedTextureSecond");
  c.colorArg1 = Arg::Diffuse;
  c.colorArg2 = Arg::Texture;
  c.diffuse = 0xC0408020u;
  cases.push_back(c);
  // Long runs of contiguous texels for the span kernels: texture widths that binary fractions hold
  // and that they do not, by the sprites' states, faded, tinted, under every sprite blend and opaque.
  struct Wide {
    const char* name;
    int width, height;
    Format format;
    Filter filter;
  };
  const Wide wides[] = {{"Wide", 256, 64, Format::A8R8G8B8, Filter::Linear},
                        {"WideX8", 128, 32, Format::X8R8G8B8, Filter::Point},
                        {"WideNonPowerOfTwo", 200, 150, Format::A8R8G8B8, Filter::Linear},
                        {"WideNonPowerOfTwoPoint", 100, 30, Format::A8R8G8B8, Filter::Point}};
  const Tint wideTints[] = {{"White", 0xFFFFFFFFu}, {"Faded", 0xC0FFFFFFu}, {"Tinted", 0xA0FF4080u}};
  for (const Wide& w : wides)
    for (const Tint& t : wideTints)
      for (const Blending& b : blends) {
        c = Case(std::string(w.name) + t.name + b.name);
        c.textureWidth = w.width;
        c.textureHeight = w.height;
        c.textureFormat = w.format;
        c.filter = w.filter;
        c.diffuse = t.diffuse;
        c.blend = b.blend;
        c.src = b.src;
        c.dest = b.dest;
        cases.push_back(c);
      }
  // Whole kernel steps of opaque texels, which blend to themselves, or of clear ones, which keep
  // the target, between translucent ones.
  for (const bool clear : {false, true})
    for (const Tint& t : wideTints)
      for (Filter filter : {Filter::Point, Filter::Linear}) {
        c = Case(std::string(clear ? "WideClear" : "WideOpaque") + t.name +
                 (filter == Filter::Point ? "Point" : "Linear"));
        c.textureWidth = 128;
        c.textureHeight = 64;
        c.filter = filter;
        c.diffuse = t.diffuse;
        c.mostlyOpaque = !clear;
        c.mostlyClear = clear;
        cases.push_back(c);
      }
  // Steps of clear texels under every blend: those that keep the target may skip them, the others
  // must not.
  for (const Blending& b : blends) {
    c = Case(std::string("WideClearTinted") + b.name);
    c.textureWidth = 128;
    c.textureHeight = 64;
    c.diffuse = 0xA0FF4080u;
    c.mostlyClear = true;
    c.blend = b.blend;
    c.src = b.src;
    c.dest = b.dest;
    cases.push_back(c);
  }
  // Every depth test, on the kernels' flat and texel spans.
  struct DepthFunc {
    const char* name;
    Cmp func;
  };
  const DepthFunc depthFuncs[] = {{"Never", Cmp::Never},     {"Less", Cmp::Less},
                                  {"Equal", Cmp::Equal},     {"NotEqual", Cmp::NotEqual},
                                  {"GreaterEqual", Cmp::GreaterEqual}, {"Always", Cmp::Always}};
  for (const DepthFunc& d : depthFuncs)
    for (bool textured : {true, false}) {
      c = Case(std::string(textured ? "WideDepth" : "FlatDepth") + d.name);
      c.zFunc = d.func;
      c.diffuse = 0xC0FFFFFFu;
      if (textured) {
        c.textureWidth = 200;
        c.textureHeight = 150;
      } else {
        c.textureWidth = 0;
      }
      cases.push_back(c);
    }
  // The same on a target with its own alpha.
  const size_t onBackBuffer = cases.size();
  for (size_t i = 0; i < onBackBuffer; ++i) {
    const std::string& name = cases[i].name;
    if (name == "SpriteStates" || name == "Point" || name == "NoBlend" || name == "NoDepth" ||
        name == "DepthGreater" || name == "Untextured" || name.rfind("Wide", 0) == 0 ||
        name.find("C0") != std::string::npos) {
      c = cases[i];
      c.name += "OnTexture";
      c.textureTarget = true;
      cases.push_back(c);
    }
  }
  return cases;
}

int TexelBytes(Format format) {
  switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
      return 4;
    case Format::P8:
      return 1;
    default:
      return 2;
  }
}

// Texels of a width x height texture into the area of a lock (the whole texture without a rect),
// each as many of its low bytes as a texel of the format has.
void WriteTexels(Texture* texture, Format format, int width, const std::vector<uint32_t>& texels,
                 const Rect* rect = nullptr) {
  const int bytes = TexelBytes(format);
  const int left = rect ? rect->left : 0, top = rect ? rect->top : 0;
  const int right = rect ? rect->right : width, bottom = rect ? rect->bottom : static_cast<int>(texels.size()) / width;
  LockedRect locked;
  ASSERT_EQ(texture->LockRect(0, &locked, rect, 0), kOk);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const uint32_t texel = texels[static_cast<size_t>(y) * width + x];
      std::memcpy(static_cast<uint8_t*>(locked.bits) + (y - top) * locked.pitch + (x - left) * bytes, &texel, bytes);
    }
  ASSERT_EQ(texture->UnlockRect(0), kOk);
}

std::vector<uint32_t> RandomTexels(size_t count, uint32_t seed, bool mostlyOpaque = false, bool mostlyClear = false) {
  std::mt19937 random(seed);
  std::vector<uint32_t> texels(count);
  for (uint32_t& t : texels) {
    t = random();
    if (t % 5 == 0 || (mostlyOpaque && t % 29 != 0)) t |= 0xFF000000u;  // opaque and clear texels take shortcuts
    if ((t % 7 == 0 && !mostlyOpaque) || (mostlyClear && t % 29 != 0)) t &= 0x00FFFFFFu;
  }
  return texels;
}

class GfxFastPathTest : public GfxTest, public ::testing::WithParamInterface<StateCase> {
 protected:
  Texture* MakeAnyTexture(const StateCase& c) {
    Texture* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(c.textureWidth, c.textureHeight, 1, 0, c.textureFormat, Pool::Managed, &texture),
              kOk);
    return texture;
  }

  void UseStates(const StateCase& c) {
    UseSpriteStates();
    device->SetRenderState(RenderState::AlphaBlendEnable, c.blend);
    device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(c.src));
    device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(c.dest));
    device->SetRenderState(RenderState::BlendOp, static_cast<uint32_t>(c.blendOp));
    device->SetRenderState(RenderState::ZEnable, c.zEnable);
    device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(c.cull));
    device->SetRenderState(RenderState::ZWriteEnable, c.zWrite);
    device->SetRenderState(RenderState::ZFunc, static_cast<uint32_t>(c.zFunc));
    device->SetRenderState(RenderState::AlphaTestEnable, c.alphaTest);
    device->SetRenderState(RenderState::AlphaFunc, static_cast<uint32_t>(c.alphaFunc));
    device->SetRenderState(RenderState::AlphaRef, 0x70);
    device->SetRenderState(RenderState::TextureFactor, 0x90305070u);
    device->SetTextureStageState(0, TextureStageState::ColorOp, static_cast<uint32_t>(c.colorOp));
    device->SetTextureStageState(0, TextureStageState::ColorArg1, static_cast<uint32_t>(c.colorArg1));
    device->SetTextureStageState(0, TextureStageState::ColorArg2, static_cast<uint32_t>(c.colorArg2));
    device->SetTextureStageState(0, TextureStageState::AlphaOp, static_cast<uint32_t>(c.alphaOp));
    device->SetSamplerState(0, SamplerState::MagFilter, static_cast<uint32_t>(c.filter));
    device->SetSamplerState(0, SamplerState::MinFilter, static_cast<uint32_t>(c.filter));
    device->SetSamplerState(0, SamplerState::AddressU, static_cast<uint32_t>(c.address));
    device->SetSamplerState(0, SamplerState::AddressV, static_cast<uint32_t>(c.address));
    device->SetSamplerState(0, SamplerState::BorderColor, 0x80FF00FFu);
  }

  // Rectangles whose texture coordinates step in whole, half or quarter texels, or twice or
  // four times a texel, a pixel: the mappings the fast paths take; a third more or less than a
  // texel, as sprites drawn larger or smaller than their cells, which no fixed plane holds; some
  // random ones.
  void DrawScene(const StateCase& c, std::mt19937& random, int count) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    const int tw = c.textureWidth ? c.textureWidth : 16, th = c.textureHeight ? c.textureHeight : 16;
    const float steps[] = {1, 1, 1, 0.5f, 0.25f, 2, 4, -1, 4.0f / 3, 0.75f};
    const float positions[] = {0, 0, 0, 0.5f, 0.25f, 0.75f};
    const float depths[] = {0.5f, 0.25f, 0.6f, 0.0f, 1.0f};
    for (int i = 0; i < count; ++i) {
      const float x = static_cast<float>(pick(840) - 20) + positions[pick(6)];
      const float y = static_cast<float>(pick(640) - 20) + positions[pick(6)];
      // Some wide rectangles for long spans.
      float w = static_cast<float>(1 + pick(pick(8) == 0 ? 300 : 40)), h = static_cast<float>(1 + pick(40));
      if (pick(6) == 0) w = pick(2) == 0 ? 16.0f : 32.0f;  // the cells of tiles and glyphs
      const float su = steps[pick(10)] / static_cast<float>(tw), sv = steps[pick(10)] / static_cast<float>(th);
      float u0 = static_cast<float>(pick(2 * tw) - tw) / static_cast<float>(tw);
      float v0 = static_cast<float>(pick(2 * th) - th) / static_cast<float>(th);
      if (pick(4) == 0) u0 += 0.5f / static_cast<float>(tw);  // between texel centres
      if (pick(4) == 0) v0 += 0.5f / static_cast<float>(th);
      uint32_t diffuse = c.diffuse;
      switch (pick(4)) {
        case 0:
          diffuse = random();
          break;
        case 1:
          diffuse = 0x00FFFFFFu | (random() & 0xFF000000u);
          break;
        default:
          break;
      }
      ScreenVertex v[4];
      SpriteQuad(v, x, y, w, h, diffuse, depths[pick(5)], u0, v0, u0 + su * w, v0 + sv * h);
      switch (pick(10)) {
        case 0:  // u along y and v along x
          std::swap(v[1].u, v[2].u);
          std::swap(v[1].v, v[2].v);
          break;
        case 1:  // depth sloping across the rectangle
          v[1].z = 0.1f;
          v[3].z = 0.9f;
          break;
        case 2:  // colours differing at the corners
          for (ScreenVertex& vertex : v) vertex.diffuse = random();
          break;
        case 4:  // the two triangles mapped differently, each still in whole texels
          v[3].u += 3.0f / static_cast<float>(tw);
          break;
        case 5:  // the two triangles at different depths
          v[3].z = 0.25f;
          break;
        case 3:  // any mapping at all
          for (ScreenVertex& vertex : v) {
            vertex.u = std::uniform_real_distribution<float>(-2, 2)(random);
            vertex.v = std::uniform_real_distribution<float>(-2, 2)(random);
          }
          break;
        default:
          break;
      }
      if (pick(7) == 0) std::swap(v[0], v[3]);  // the other winding of the same rectangle
      ASSERT_EQ(DrawStrip(v), kOk);
    }
  }

  // The scene draw draws, from the random seed over the texture's first texels, on the generic path
  // (pass 0) and on the fast paths (the pipeline cache among them) with the span kernels on AVX2
  // (where the processor has it) and on SSE2: the same colours and depths. The scene covers more
  // than one pixel of every minCoverage.
  void ExpectFastPathsEqualGeneric(const StateCase& c, uint32_t seed, size_t minCoverage,
                                   const std::function<void(std::mt19937&, Texture*)>& draw) {
    const size_t texelCount = static_cast<size_t>(c.textureWidth) * c.textureHeight;
    Texture* texture = c.textureWidth ? MakeAnyTexture(c) : nullptr;
    Surface* depth = nullptr;
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), kOk);
    Texture* targetTexture = nullptr;
    Surface* target = nullptr;
    if (c.textureTarget) {
      ASSERT_EQ(
          device->CreateTexture(800, 600, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, &targetTexture),
          kOk);
      ASSERT_EQ(targetTexture->GetSurfaceLevel(0, &target), kOk);
      ASSERT_EQ(device->SetRenderTarget(0, target), kOk);
    } else {
      ASSERT_EQ(device->GetRenderTarget(0, &target), kOk);
    }
    const uint32_t clearColor = c.textureTarget ? 0x80203040u : 0xFF203040u;
    constexpr int kPasses = 3;
    std::vector<uint32_t> colors[kPasses], depths[kPasses];
    for (int pass = 0; pass < kPasses; ++pass) {
      GfxTestHooks hooks;
      hooks.rectangleFastPath = pass != 0;
      hooks.triangleFastPath = pass != 0;
      hooks.pipelineCache = pass != 0;
      SetGfxTestHooks(hooks);
      SetSpanKernelsAvx2(pass == 1);
      UseStates(c);
      if (texture)
        WriteTexels(texture, c.textureFormat, c.textureWidth,
                    RandomTexels(texelCount, 2024, c.mostlyOpaque, c.mostlyClear));
      device->SetTexture(0, texture);
      device->Clear(0, nullptr, kClearTarget | kClearZBuffer, clearColor, 0.6f, 0);
      device->BeginScene();
      std::mt19937 random(seed);
      draw(random, texture);
      device->EndScene();
      colors[pass] = ReadSurfacePixels(target);
      depths[pass] = ReadSurfacePixels(depth);
    }
    SetGfxTestHooks({});
    SetSpanKernelsAvx2(true);
    size_t drawn = 0;
    for (size_t i = 0; i < colors[0].size(); ++i) drawn += colors[0][i] != clearColor || depths[0][i] != depths[0][0];
    if (c.zFunc != Cmp::Never) {
      EXPECT_GT(drawn, colors[0].size() / minCoverage);  // the scene is not empty
    }
    for (int pass = 1; pass < kPasses; ++pass) {
      size_t differing = 0;
      for (size_t i = 0; i < colors[0].size(); ++i) differing += colors[pass][i] != colors[0][i];
      EXPECT_EQ(differing, 0u) << "pass " << pass;
      EXPECT_EQ(depths[pass], depths[0]) << "pass " << pass;
    }
    device->SetTexture(0, nullptr);
    if (c.textureTarget) {
      Surface* backBuffer = nullptr;
      ASSERT_EQ(device->GetBackBuffer(0, 0, 0, &backBuffer), kOk);
      device->SetRenderTarget(0, backBuffer);
      backBuffer->Release();
      targetTexture->Release();
    }
    target->Release();
    depth->Release();
    if (texture) texture->Release();
  }
};

// A third of the scene is drawn with each of three contents of the texture: the first, then
// part of it rewritten under a lock of a rect, then all of it rewritten, so that texels kept
// from before a lock would show.
TEST_P(GfxFastPathTest, EqualsGenericPath) {
  const StateCase& c = GetParam();
  const size_t texelCount = static_cast<size_t>(c.textureWidth) * c.textureHeight;
  const std::vector<uint32_t> rewritten = RandomTexels(texelCount, 99, c.mostlyOpaque, c.mostlyClear),
                              last = RandomTexels(texelCount, 5, c.mostlyOpaque, c.mostlyClear);
  const Rect part{c.textureWidth / 4, c.textureHeight / 3, c.textureWidth / 4 + 5, c.textureHeight / 3 + 4};
  ExpectFastPathsEqualGeneric(c, 777, 40, [&](std::mt19937& random, Texture* texture) {
    DrawScene(c, random, 100);
    if (texture) WriteTexels(texture, c.textureFormat, c.textureWidth, rewritten, &part);
    DrawScene(c, random, 100);
    if (texture) WriteTexels(texture, c.textureFormat, c.textureWidth, last);
    DrawScene(c, random, 100);
  });
}

INSTANTIATE_TEST_SUITE_P(States, GfxFastPathTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// Unlit triangles of any shape and mapping (shards, rotated sprites, trails) on their fast spans
// against the generic span, over the same states: one colour a triangle mostly (half of the
// untextured ones shaded), depth sloping across it, texture coordinates rotated and scaled, far
// outside the texture and some huge.
class GfxTriangleFastPathTest : public GfxFastPathTest {
 protected:
  void DrawTriangles(const StateCase& c, std::mt19937& random, int count) {
    std::uniform_real_distribution<float> unit(0, 1);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    for (int i = 0; i < count; ++i) {
      const float cx = static_cast<float>(pick(860) - 30), cy = static_cast<float>(pick(660) - 30);
      const float size = static_cast<float>(pick(6) == 0 ? 300 : 50);
      const float angle = unit(random) * 6.2831853f, scale = 0.25f + 3 * unit(random);
      const float du = std::cos(angle) * scale / 64, dv = std::sin(angle) * scale / 64;
      const float offsets[] = {0, 0, 0.5f, -3, 1000.25f, 3e9f, -3e9f};
      const float u0 = offsets[pick(7)] + unit(random), v0 = offsets[pick(5)] + unit(random);
      const uint32_t flat = pick(3) == 0 ? static_cast<uint32_t>(random()) : c.diffuse;
      const bool perspective = pick(10) == 0, shaded = (c.textureWidth == 0 && pick(2) == 0) || pick(10) == 0,
                 atClearDepth = pick(4) == 0;
      ScreenVertex v[3];
      for (ScreenVertex& vertex : v) {
        const float x = cx + (unit(random) - 0.5f) * size, y = cy + (unit(random) - 0.5f) * size;
        const float z = atClearDepth ? 0.6f : pick(8) == 0 ? 1.4f * unit(random) - 0.2f : unit(random);
        vertex = {x, y, z, perspective ? 0.5f + unit(random) : 1.0f, shaded ? static_cast<uint32_t>(random()) : flat,
                  0, u0 + du * (x - cx) - dv * (y - cy), v0 + dv * (x - cx) + du * (y - cy)};
      }
      ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, v, sizeof(ScreenVertex)), kOk);
    }
  }
};

TEST_P(GfxTriangleFastPathTest, EqualsGenericPath) {
  const StateCase& c = GetParam();
  ExpectFastPathsEqualGeneric(c, 4242, 20, [&](std::mt19937& random, Texture*) { DrawTriangles(c, random, 150); });
}

std::vector<StateCase> TexturedCases() {
  std::vector<StateCase> cases = Cases();
  std::erase_if(cases, [](const StateCase& c) { return c.textureWidth == 0; });
  return cases;
}

INSTANTIATE_TEST_SUITE_P(States, GfxTriangleFastPathTest, ::testing::ValuesIn(TexturedCases()),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// Untextured triangles whose colour and alpha vary from corner to corner on their rows: the
// triangles above, and strips as the boss's trails draw them, long and thin, narrowing to
// slivers, in segments of a fraction of a pixel to a few at any angle (along the axes too), their
// colour and alpha changing along and across, some crossing the target's edges; and a few huge
// shaded triangles whose long rows the clip cuts on every side.
class GfxShadedTriangleTest : public GfxTriangleFastPathTest {
 protected:
  void DrawStrips(std::mt19937& random, int count) {
    std::uniform_real_distribution<float> unit(0, 1);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    const auto mix = [](uint32_t from, uint32_t to, float f) {
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((from >> shift) & 255), b = static_cast<float>((to >> shift) & 255);
        out |= static_cast<uint32_t>(a + (b - a) * f) << shift;
      }
      return out;
    };
    const float fractions[] = {0, 0.5f, 0.25f};
    for (int i = 0; i < count; ++i) {
      if (i % 8 == 7) {
        ScreenVertex v[3];
        for (ScreenVertex& vertex : v)
          vertex = {static_cast<float>(pick(7000) - 3100), static_cast<float>(pick(6000) - 2700), unit(random), 1,
                    static_cast<uint32_t>(random()), 0, 0, 0};
        ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, v, sizeof(ScreenVertex)), kOk);
        continue;
      }
      float x = static_cast<float>(pick(880) - 40) + (pick(2) ? fractions[pick(3)] : unit(random));
      float y = static_cast<float>(pick(680) - 40) + (pick(2) ? fractions[pick(3)] : unit(random));
      const float step = pick(3) == 0 ? 0.3f : 0.5f + 2.5f * unit(random);
      float dx, dy;
      if (pick(4) == 0) {
        const int axis = pick(4);
        dx = axis == 0 ? step : axis == 1 ? -step : 0;
        dy = axis == 2 ? step : axis == 3 ? -step : 0;
      } else {
        const float angle = unit(random) * 6.2831853f;
        dx = std::cos(angle) * step;
        dy = std::sin(angle) * step;
      }
      const float nx = -dy / step, ny = dx / step;
      const float width = pick(5) == 0 ? 0.2f * unit(random) : 1 + 7 * unit(random);
      const int segments = 4 + pick(40);
      const uint32_t head = random(), tail = random(), across = pick(3) == 0 ? random() & 0xFF7F7F7Fu : 0;
      const float z0 = unit(random), z1 = pick(2) == 0 ? z0 : unit(random);
      std::vector<ScreenVertex> strip;
      for (int j = 0; j <= segments; ++j) {
        const float f = static_cast<float>(j) / static_cast<float>(segments), w = width * (1 - f);
        const uint32_t colour = mix(head, tail, f);
        const float z = z0 + (z1 - z0) * f;
        strip.push_back({x - nx * w, y - ny * w, z, 1, colour, 0, 0, 0});
        strip.push_back({x + nx * w, y + ny * w, z, 1, colour ^ across, 0, 0, 0});
        x += dx;
        y += dy;
      }
      ASSERT_EQ(DrawStrip(strip.data(), static_cast<uint32_t>(strip.size() - 2)), kOk);
    }
  }
};

TEST_P(GfxShadedTriangleTest, EqualsGenericPath) {
  const StateCase& c = GetParam();
  ExpectFastPathsEqualGeneric(c, 4242, 40, [&](std::mt19937& random, Texture*) {
    DrawTriangles(c, random, 100);
    DrawStrips(random, 120);
  });
}

// The untextured cases, and without their texture those of the stages, blends and depth states
// that only textured cases have.
std::vector<StateCase> UntexturedCases() {
  const std::string others[] = {"DestColor",  "Subtract",         "AddFactor",     "DiffuseOnly",
                                "NoDepth",    "NoDepthOnTexture", "DepthEqualNoWrite", "NoBlend",
                                "NoBlendOnTexture", "Additive",   "AlphaTest",     "DepthGreaterOnTexture"};
  std::vector<StateCase> cases;
  for (StateCase c : Cases()) {
    if (c.textureWidth != 0 && std::find(std::begin(others), std::end(others), c.name) == std::end(others)) continue;
    if (c.textureWidth != 0) c.name = "Untextured" + c.name;
    c.textureWidth = 0;
    cases.push_back(c);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(States, GfxShadedTriangleTest, ::testing::ValuesIn(UntexturedCases()),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// A state changed between draws reaches the draws after it while the device keeps its pipeline
// from one draw to the next: the same pixels as a device reading every state at every draw, and
// others than without the change.
struct StateChange {
  std::string name;
  std::function<void(Device*)> before;  // the states of the whole scene besides the sprites'
  std::function<void(Device*, Texture* other, Surface* target)> change;
};

void PrintTo(const StateChange& c, std::ostream* os) { *os << c.name; }

template <typename E>
uint32_t U(E e) {
  return static_cast<uint32_t>(e);
}

std::function<void(Device*, Texture*, Surface*)> RenderStateChange(RenderState state, uint32_t value) {
  return [state, value](Device* d, Texture*, Surface*) { d->SetRenderState(state, value); };
}

std::vector<StateChange> StateChanges() {
  const auto none = [](Device*) {};
  Matrix ortho, perspective;
  MatrixOrthoLH(&ortho, 2, 2, 0, 20);
  MatrixPerspectiveFovLH(&perspective, 1.6f, 1, 0.5f, 20);
  const auto fog = [ortho](Device* d) {
    d->SetRenderState(RenderState::Lighting, 0);
    d->SetRenderState(RenderState::FogEnable, 1);
    d->SetRenderState(RenderState::FogTableMode, U(FogMode::Linear));
    d->SetRenderState(RenderState::FogStart, FloatBits(0.0f));
    d->SetRenderState(RenderState::FogEnd, FloatBits(12.0f));
    d->SetRenderState(RenderState::FogColor, 0xFF00FF00u);
    d->SetTransform(TransformState::Projection, ortho);
  };
  return {
      {"BlendOff", none, RenderStateChange(RenderState::AlphaBlendEnable, 0)},
      {"SrcBlend", none, RenderStateChange(RenderState::SrcBlend, U(Blend::One))},
      {"DestBlend", none, RenderStateChange(RenderState::DestBlend, U(Blend::One))},
      {"BlendOp", none, RenderStateChange(RenderState::BlendOp, U(BlendOp::RevSubtract))},
      {"DepthOff", none, RenderStateChange(RenderState::ZEnable, 0)},
      {"DepthWriteOff", none, RenderStateChange(RenderState::ZWriteEnable, 0)},
      {"DepthFunc", none, RenderStateChange(RenderState::ZFunc, U(Cmp::Greater))},
      {"AlphaTestOn",
       [](Device* d) {
         d->SetRenderState(RenderState::AlphaFunc, U(Cmp::Greater));
         d->SetRenderState(RenderState::AlphaRef, 0x80);
       },
       RenderStateChange(RenderState::AlphaTestEnable, 1)},
      {"AlphaRef",
       [](Device* d) {
         d->SetRenderState(RenderState::AlphaTestEnable, 1);
         d->SetRenderState(RenderState::AlphaFunc, U(Cmp::Greater));
         d->SetRenderState(RenderState::AlphaRef, 0x20);
       },
       RenderStateChange(RenderState::AlphaRef, 0xC0)},
      {"Cull", none, RenderStateChange(RenderState::CullMode, U(Cull::Cw))},
      {"TextureFactor",
       [](Device* d) {
         d->SetRenderState(RenderState::TextureFactor, 0xFF204080u);
         d->SetTextureStageState(0, TextureStageState::ColorArg2, U(Arg::TFactor));
       },
       RenderStateChange(RenderState::TextureFactor, 0x80F0A010u)},
      {"Specular", none, RenderStateChange(RenderState::SpecularEnable, 1)},
      {"ColorOp", none,
       [](Device* d, Texture*, Surface*) {
         d->SetTextureStageState(0, TextureStageState::ColorOp, U(TextureOp::SelectArg2));
       }},
      {"ColorArg", none,
       [](Device* d, Texture*, Surface*) {
         d->SetTextureStageState(0, TextureStageState::ColorArg2, U(Arg::TFactor));
       }},
      {"AlphaOp", none,
       [](Device* d, Texture*, Surface*) {
         d->SetTextureStageState(0, TextureStageState::AlphaOp, U(TextureOp::SelectArg1));
       }},
      {"MagFilter", none,
       [](Device* d, Texture*, Surface*) { d->SetSamplerState(0, SamplerState::MagFilter, U(Filter::Point)); }},
      {"MinFilter", none,
       [](Device* d, Texture*, Surface*) { d->SetSamplerState(0, SamplerState::MinFilter, U(Filter::Point)); }},
      {"Address", none,
       [](Device* d, Texture*, Surface*) { d->SetSamplerState(0, SamplerState::AddressU, U(Address::Clamp)); }},
      {"BorderColor",
       [](Device* d) {
         d->SetSamplerState(0, SamplerState::AddressU, U(Address::Border));
         d->SetSamplerState(0, SamplerState::BorderColor, 0xFF0000FFu);
       },
       [](Device* d, Texture*, Surface*) { d->SetSamplerState(0, SamplerState::BorderColor, 0x80FFFF00u); }},
      {"OtherTexture", none, [](Device* d, Texture* other, Surface*) { d->SetTexture(0, other); }},
      {"NoTexture", none, [](Device* d, Texture*, Surface*) { d->SetTexture(0, nullptr); }},
      {"Viewport", none,
       [](Device* d, Texture*, Surface*) {
         ASSERT_EQ(d->SetViewport(Viewport{100, 50, 500, 400, 0.0f, 1.0f}), kOk);
       }},
      {"RenderTarget", none,
       [](Device* d, Texture*, Surface* target) { ASSERT_EQ(d->SetRenderTarget(0, target), kOk); }},
      {"NoDepthSurface", none,
       [](Device* d, Texture*, Surface*) { ASSERT_EQ(d->SetDepthStencilSurface(nullptr), kOk); }},
      // Fog applies to transformed vertices only, and by eye depth under a perspective projection.
      {"TransformedVertices", fog, [](Device* d, Texture*, Surface*) { d->SetFVF(kFvfWorldVertex); }},
      {"Projection",
       [fog](Device* d) {
         fog(d);
         d->SetFVF(kFvfWorldVertex);
       },
       [perspective](Device* d, Texture*, Surface*) { d->SetTransform(TransformState::Projection, perspective); }},
  };
}

class GfxPipelineCacheTest : public GfxTest, public ::testing::WithParamInterface<StateChange> {
 protected:
  // Sprites at three depths, magnified and minified, partly outside the texture, some wound the
  // other way; triangles in front of the camera when the layout is the world's.
  void DrawThings(std::mt19937& random, int count) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    uint32_t fvf = 0;
    device->GetFVF(&fvf);
    for (int i = 0; i < count; ++i) {
      const uint32_t diffuse = random(), specular = random();
      if (fvf == kFvfWorldVertex) {
        std::uniform_real_distribution<float> across(-1, 1);
        WorldVertex t[3];
        for (WorldVertex& v : t)
          v = {across(random), across(random), static_cast<float>(1 + pick(10)), diffuse, specular, 0, 0};
        ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, t, sizeof(WorldVertex)), kOk);
        continue;
      }
      const float x = static_cast<float>(pick(760)), y = static_cast<float>(pick(560));
      const float w = static_cast<float>(8 + pick(52)), h = static_cast<float>(8 + pick(52));
      const float u0 = static_cast<float>(pick(32) - 16) / 16 + 0.25f * static_cast<float>(pick(2)) / 16;
      const float v0 = static_cast<float>(pick(32) - 16) / 16;
      const float du = static_cast<float>(1 + pick(4)) / 32, dv = static_cast<float>(1 + pick(4)) / 32;
      ScreenVertex v[4];
      SpriteQuad(v, x, y, w, h, diffuse, 0.2f + 0.3f * static_cast<float>(pick(3)), u0, v0, u0 + du * w, v0 + dv * h);
      for (ScreenVertex& vertex : v) vertex.specular = specular;
      if (pick(3) == 0) std::swap(v[0], v[3]);
      ASSERT_EQ(DrawStrip(v), kOk);
    }
  }
};

TEST_P(GfxPipelineCacheTest, StateChangesBetweenDrawsTakeEffect) {
  const StateChange& c = GetParam();
  Texture* texture = MakeTexture(16, 16, RandomTexels(256, 1));
  Texture* other = nullptr;
  ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, Format::A4R4G4B4, Pool::Managed, &other), kOk);
  WriteTexels(other, Format::A4R4G4B4, 16, RandomTexels(256, 2));
  std::vector<uint32_t> pixels[3];
  for (int pass = 0; pass < 3; ++pass) {
    GfxTestHooks hooks;
    hooks.pipelineCache = pass == 0;
    SetGfxTestHooks(hooks);
    ASSERT_EQ(device->Reset(&params), kOk);
    Texture* targetTexture = nullptr;
    ASSERT_EQ(device->CreateTexture(800, 600, 1, kUsageRenderTarget, Format::X8R8G8B8, Pool::Default, &targetTexture),
              kOk);
    Surface* target = nullptr;
    ASSERT_EQ(targetTexture->GetSurfaceLevel(0, &target), kOk);
    UseSpriteStates();
    c.before(device);
    device->SetTexture(0, texture);
    device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF203040u, 1.0f, 0);
    device->BeginScene();
    std::mt19937 random(31);
    DrawThings(random, 40);
    if (pass < 2) c.change(device, other, target);
    DrawThings(random, 40);
    device->EndScene();
    pixels[pass] = BackBuffer();
    device->SetTexture(0, nullptr);
    Surface* backBuffer = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, 0, &backBuffer), kOk);
    ASSERT_EQ(device->SetRenderTarget(0, backBuffer), kOk);
    backBuffer->Release();
    target->Release();
    targetTexture->Release();
  }
  SetGfxTestHooks({});
  EXPECT_TRUE(pixels[0] == pixels[1]) << "a state change missed by the kept pipeline";
  EXPECT_FALSE(pixels[1] == pixels[2]) << "the change shows in no pixel";
  texture->Release();
  other->Release();
}

// Only stage 0 draws: a texture bound to another stage in mid-scene changes no pixel, and stage
// 0's texture bound again in place of itself neither.
TEST_F(GfxPipelineCacheTest, TexturesThatDrawNothingNewChangeNoPixel) {
  Texture* texture = MakeTexture(16, 16, RandomTexels(256, 1));
  Texture* other = MakeTexture(16, 16, RandomTexels(256, 2));
  std::vector<uint32_t> pixels[2];
  for (int pass = 0; pass < 2; ++pass) {
    UseSpriteStates();
    device->SetTexture(0, texture);
    device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF203040u, 1.0f, 0);
    device->BeginScene();
    std::mt19937 random(31);
    DrawThings(random, 40);
    if (pass == 1) {
      ASSERT_EQ(device->SetTexture(0, texture), kOk);
      ASSERT_EQ(device->SetTexture(1, other), kOk);
    }
    DrawThings(random, 40);
    device->EndScene();
    pixels[pass] = BackBuffer();
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
  }
  EXPECT_TRUE(pixels[0] == pixels[1]);
  texture->Release();
  other->Release();
}

// A texture of a narrow format rewritten between two draws of one colour shows its new texels in
// the second: the same pixels as the generic path, which decodes the texels afresh.
TEST_F(GfxPipelineCacheTest, NarrowTextureRewrittenBetweenDrawsShowsItsNewTexels) {
  Texture* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, Format::A4R4G4B4, Pool::Managed, &texture), kOk);
  const std::vector<uint32_t> before = RandomTexels(256, 3), after = RandomTexels(256, 4);
  ScreenVertex v[4];
  SpriteQuad(v, 100, 100, 16, 16, 0xFFFFFFFFu);
  std::vector<uint32_t> pixels[2];
  for (int pass = 0; pass < 2; ++pass) {
    GfxTestHooks hooks;
    hooks.rectangleFastPath = pass == 0;
    SetGfxTestHooks(hooks);
    UseSpriteStates();
    WriteTexels(texture, Format::A4R4G4B4, 16, before);
    device->SetTexture(0, texture);
    device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF203040u, 1.0f, 0);
    device->BeginScene();
    ASSERT_EQ(DrawStrip(v), kOk);
    WriteTexels(texture, Format::A4R4G4B4, 16, after);
    ASSERT_EQ(DrawStrip(v), kOk);
    device->EndScene();
    pixels[pass] = BackBuffer();
    device->SetTexture(0, nullptr);
  }
  SetGfxTestHooks({});
  EXPECT_TRUE(pixels[0] == pixels[1]);
  texture->Release();
}

INSTANTIATE_TEST_SUITE_P(Changes, GfxPipelineCacheTest, ::testing::ValuesIn(StateChanges()),
                         [](const ::testing::TestParamInfo<StateChange>& info) { return info.param.name; });

// The decoded copy the rectangle spans read holds DecodeTexel's value of every texel, for every
// value of every narrow format and for rows of no multiple of a block, after the first lock and
// after a lock of a rect rewrote part.
TEST(SoftSurfaceDecodedTest, HoldsDecodeTexelOfEveryTexelAfterEveryLock) {
  for (const Format format : {Format::R5G6B5, Format::X1R5G5B5, Format::A1R5G5B5, Format::A4R4G4B4, Format::A8P8,
                              Format::P8})
    for (const bool everyValue : {true, false}) {
      SCOPED_TRACE(::testing::Message() << static_cast<int>(format) << (everyValue ? " every value" : " odd size"));
      const int bytes = TexelBytes(format);
      const int width = everyValue ? (bytes == 1 ? 16 : 256) : 13, height = everyValue ? width : 7;
      SoftSurface* surface = SoftSurface::Create(format, 0, Pool::Managed, width, height, true, nullptr);
      const auto write = [&](const Rect* rect, uint32_t salt) {
        LockedRect locked;
        ASSERT_EQ(surface->LockRect(&locked, rect, 0), kOk);
        EXPECT_EQ(surface->Decoded(), nullptr);  // not while the texels may change
        const int left = rect ? rect->left : 0, top = rect ? rect->top : 0;
        const int right = rect ? rect->right : width, bottom = rect ? rect->bottom : height;
        for (int y = top; y < bottom; ++y)
          for (int x = left; x < right; ++x) {
            const uint32_t index = static_cast<uint32_t>(y * width + x);
            const uint32_t value = (everyValue ? index : (index + 1) * 2654435761u >> 13) ^ salt;
            std::memcpy(static_cast<uint8_t*>(locked.bits) + (y - top) * locked.pitch + (x - left) * bytes, &value,
                        bytes);
          }
        ASSERT_EQ(surface->UnlockRect(), kOk);
      };
      const auto check = [&] {
        const SoftSurface* decoded = surface->Decoded();
        ASSERT_NE(decoded, nullptr);
        int wrong = 0;
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x)
            wrong += decoded->Texel(x, y) != DecodeTexel(format, surface->Row(y) + x * bytes);
        EXPECT_EQ(wrong, 0);
      };
      check();  // never locked: the texels the surface was made with
      write(nullptr, 0);
      check();
      const Rect part{3, 2, 11, 6};
      write(&part, 0xA5C3u);
      check();
      surface->Release();
    }
  for (const Format format : {Format::A8R8G8B8, Format::X8R8G8B8}) {
    SoftSurface* surface = SoftSurface::Create(format, 0, Pool::Managed, 4, 4, true, nullptr);
    EXPECT_EQ(surface->Decoded(), nullptr);  // read as they are
    surface->Release();
  }
}

// The sprites' layout read straight into the rasteriser's vertex gives what decoding the layout
// gives, bit for bit: every byte value in every colour channel, and positions and texture
// coordinates of every kind of float.
TEST(ScreenVertexTest, ReadEqualsDecode) {
  const float inf = std::numeric_limits<float>::infinity();
  const float floats[] = {0.0f,   -0.0f, 0.5f,  -0.5f, 799.5f, 1e-40f, -3.25e7f, 1.0f / 3.0f,
                          inf,    -inf,  std::numeric_limits<float>::quiet_NaN(), 0.9f};
  std::mt19937 random(11);
  for (uint32_t i = 0; i < 256 * 4; ++i) {
    const auto pick = [&] { return floats[random() % std::size(floats)]; };
    ScreenVertex v{pick(), pick(), pick(), pick(), 0, 0, pick(), pick()};
    // Byte i of the 32 bits of one colour, the others random.
    const uint32_t byte = i & 255, shift = 8 * (i >> 8);
    v.diffuse = (static_cast<uint32_t>(random()) & ~(255u << shift)) | byte << shift;
    v.specular = (static_cast<uint32_t>(random()) & ~(255u << (24 - shift))) | byte << (24 - shift);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&v);
    RasterVertex read, decoded;
    std::memset(static_cast<void*>(&read), 0xA5, sizeof read);  // every field written
    std::memset(static_cast<void*>(&decoded), 0x5A, sizeof decoded);
    ReadScreenVertex(bytes, read);
    DecodeScreenVertex(kFvfScreenVertex, bytes, decoded);
    ASSERT_EQ(std::memcmp(&read, &decoded, sizeof read), 0) << "vertex " << i;
  }
}

// Golden pixels of the commonest fast spans: a black fade of alpha 0x80 over the clear colour, and LINEAR
// magnifying twice, where pixel centres fall a quarter texel off the texel centres.
TEST_F(GfxTest, FadeAndTwiceMagnifiedTexels) {
  UseSpriteStates();
  device->SetSamplerState(0, SamplerState::AddressU, static_cast<uint32_t>(Address::Clamp));
  Texture* texture = MakeTexture(2, 1, {0xFF000000u, 0xFFC8C8C8u});
  device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF406080u, 1.0f, 0);
  device->BeginScene();
  device->SetTexture(0, texture);
  ScreenVertex v[4];
  SpriteQuad(v, 20, 10, 4, 1, 0xFFFFFFFFu, 0.5f, 0, 0, 1, 1);
  DrawStrip(v);
  device->SetTexture(0, nullptr);
  SpriteQuad(v, 0, 0, 10, 4, 0x80000000u, 0.5f);
  DrawStrip(v);
  device->EndScene();
  // Texel coordinates -0.25 (clamped), 0.25, 0.75 and 1.25 (clamped): 0, 200 / 4, 200 * 3 / 4, 200.
  EXPECT_EQ(BackBufferPixel(20, 10), 0xFF000000u);
  EXPECT_EQ(BackBufferPixel(21, 10), 0xFF323232u);
  EXPECT_EQ(BackBufferPixel(22, 10), 0xFF969696u);
  EXPECT_EQ(BackBufferPixel(23, 10), 0xFFC8C8C8u);
  // d (1 - 128 / 255) rounded: 0x40 -> 0x20, 0x60 -> 0x30, 0x80 -> 0x40.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(BackBufferPixel(x, y), 0xFF203040u) << x << "," << y;
  EXPECT_EQ(BackBufferPixel(10, 0), 0xFF406080u);
  texture->Release();
}

}  // namespace
}  // namespace velune_test
