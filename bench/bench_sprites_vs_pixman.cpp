// Our sprites on the software device against pixman compositing the same pixels, and a full
// screen against a plain frame copy (the memory bound). Before timing, each case draws once on
// both sides and compares every pixel, so that a fast but wrong side is never timed. A summary of
// the ratios follows the table.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Sprite.h"
#include "framework/Texture.h"
#include "platform/gfx/Gfx.h"

namespace {

using namespace platform;

// Draws three scenes, a full-screen picture, a screen of tiles and a page of glyphs, with sprites
// on a headless device and with pixman, and times both. Each scene is a Case type that holds its
// pixels, textures and images, and the templates reach it through DrawOurs, DrawPixman,
// kPixmanVariants and kItems. The sprite and pixman benchmarks first ask Agrees, which compares
// the pixels once per Case and skips the timing on a mismatch. RatioReporter keeps the times by
// name, and main prints the ratios after the last run.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr uint32_t kBackground = 0xFF304860u;
// Leaves room for the two sides to round a blend differently by one level of 255.
constexpr int kTolerance = 1;  // per channel

// The product wraps at 32 bits and the shift keeps its upper 24, so the alpha byte is 0 and
// callers add their own: Noise(1) is 0x9E3779. The same index gives the same value, so two objects
// of one Case hold equal pixels.
uint32_t Noise(uint32_t i) { return i * 2654435761u >> 8; }

template <typename E>
uint32_t U(E e) {
  return static_cast<uint32_t>(e);
}

// A headless device with the states the engine sets for its 2D drawing.
struct OurScreen {
  OurScreen() {
    d3d = CreateDirect3D(32);
    PresentParameters pp;
    pp.backBufferWidth = kScreenWidth;
    pp.backBufferHeight = kScreenHeight;
    pp.enableAutoDepthStencil = true;
    pp.autoDepthStencilFormat = Format::D16;
    d3d->CreateDevice(0, DeviceType::Hal, nullptr, kCreateHardwareVertexProcessing, &pp, &device);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::CullMode, U(Cull::None));
    // Modulate multiplies texture by diffuse, here for colour and, below, for alpha. This is how a
    // sprite's alpha fades even opaque texels.
    device->SetTextureStageState(0, TextureStageState::ColorOp, U(TextureOp::Modulate));
    device->SetTextureStageState(0, TextureStageState::ColorArg1, U(Arg::Texture));
    device->SetTextureStageState(0, TextureStageState::ColorArg2, U(Arg::Diffuse));
    device->SetTextureStageState(0, TextureStageState::AlphaOp, U(TextureOp::Modulate));
    device->SetTextureStageState(0, TextureStageState::AlphaArg1, U(Arg::Texture));
    device->SetTextureStageState(0, TextureStageState::AlphaArg2, U(Arg::Diffuse));
    device->SetSamplerState(0, SamplerState::AddressU, U(Address::Wrap));
    device->SetSamplerState(0, SamplerState::AddressV, U(Address::Wrap));
    device->SetSamplerState(0, SamplerState::MagFilter, U(Filter::Linear));
    device->SetSamplerState(0, SamplerState::MinFilter, U(Filter::Linear));
    device->SetFVF(kFvfScreenVertex);
    // A texture holder of an earlier device may sit at the same address.
    g_LastTexture = nullptr;
    Clear();
  }
  // The Case objects below are declared after their screen and so destroyed before it, while the
  // device and the global g_LastTexture may still refer to their textures. Both references are
  // cleared before the device is released.
  ~OurScreen() {
    device->SetTexture(0, nullptr);
    g_LastTexture = nullptr;
    device->Release();
    d3d->Release();
  }
  // A copy would release the same device twice.
  OurScreen(const OurScreen&) = delete;
  OurScreen& operator=(const OurScreen&) = delete;

  void Clear() { device->Clear(0, nullptr, kClearTarget | kClearZBuffer, kBackground, 1.0f, 0); }
  std::vector<uint32_t> Pixels() const {
    Surface* backBuffer = nullptr;
    device->GetBackBuffer(0, 0, 0, &backBuffer);
    std::vector<uint32_t> pixels = ReadSurfacePixels(backBuffer);
    // GetBackBuffer hands out a reference, which has to be given back once the pixels are copied
    // out.
    if (backBuffer) backBuffer->Release();
    return pixels;
  }

  Direct3D* d3d = nullptr;
  Device* device = nullptr;
};

struct PixmanImageDeleter {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageDeleter>;

// Pixman works directly in the caller's memory and does not free it, so the buffer must outlive
// the image and must not be reallocated. The stride is in bytes: 800 pixels of 4 bytes make 3200.
PixmanImage Bits(pixman_format_code_t format, int width, int height, void* bits, int strideBytes) {
  return PixmanImage(pixman_image_create_bits(format, width, height, static_cast<uint32_t*>(bits), strideBytes));
}

PixmanImage SolidMask(int alpha) {
  // Widens 8 bits to pixman's 16: 255 * 257 = 65535 and 0xC0 becomes 0xC0C0. The colour stays 0
  // because an ordinary mask acts through its alpha alone.
  const pixman_color_t colour{0, 0, 0, static_cast<uint16_t>(alpha * 257)};
  return PixmanImage(pixman_image_create_solid_fill(&colour));
}

// The image draws straight into pixels. That vector is declared first, so it is filled before the
// image is made and freed after the image is released.
struct PixmanScreen {
  PixmanScreen() : pixels(kScreenWidth * kScreenHeight, kBackground) {
    image = Bits(PIXMAN_x8r8g8b8, kScreenWidth, kScreenHeight, pixels.data(), kScreenWidth * 4);
  }
  std::vector<uint32_t> pixels;
  PixmanImage image;
};

void Over(pixman_image_t* source, pixman_image_t* mask, PixmanScreen& screen, int sx, int sy, int dx, int dy,
          int width, int height) {
  // OVER expects a premultiplied source: the result is source * mask + target * (1 - source alpha
  // * mask alpha). The mask origin stays at 0, 0 because the masks used here are solid fills.
  pixman_image_composite32(PIXMAN_OP_OVER, source, mask, screen.image.get(), sx, sy, 0, 0, dx, dy, width, height);
}

// a. One full-screen picture, opaque texels, faded by a uniform vertex alpha.
struct FullScreenCase {
  static constexpr int kAlpha = 0xC0;

  // One array feeds both the texture and the pixman image, so the two sides start from equal
  // texels. It is a member because the image goes on reading from it after the constructor.
  explicit FullScreenCase(Device* device) : texels(kScreenWidth * kScreenHeight) {
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | Noise(static_cast<uint32_t>(i));
    texture.Create(device, kScreenWidth, kScreenHeight, Format::A8R8G8B8);
    texture.Upload(texels.data());
    sprite.Setup(0, 0, kScreenWidth, kScreenHeight, 0, 0, 1, 1, &texture);
    sprite.SetColor(0xFFFFFF);
    sprite.SetAlpha(kAlpha);
    sprite.SetBlendMode(0);
    // Opaque texels are their own premultiplied form.
    source = Bits(PIXMAN_a8r8g8b8, kScreenWidth, kScreenHeight, texels.data(), kScreenWidth * 4);
    mask = SolidMask(kAlpha);
  }
  void DrawOurs(Device* device) {
    device->BeginScene();
    sprite.Draw(device, 0, 0, kScreenWidth, kScreenHeight);
    device->EndScene();
  }
  void DrawPixman(PixmanScreen& screen, int /*variant*/) {
    Over(source.get(), mask.get(), screen, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
  }
  // The number of pixman source formats to check. kItems is what one iteration draws, for the
  // items-per-second figure.
  static constexpr int kPixmanVariants = 1;
  static constexpr int kItems = 1;

  std::vector<uint32_t> texels;
  CTexture texture;
  CSprite sprite;
  PixmanImage source, mask;
};

// b. One background screen of 16 x 16 tiles from a 256 x 256 atlas, as the picture layers draw it.
struct TilesCase {
  // 50 columns of 16 fill the 800 pixels, but 38 rows make 608, so the last row starts at 592 and
  // loses its lower 8 lines at the screen edge.
  static constexpr int kColumns = 50, kRows = 38, kTile = 16, kAtlas = 256;
  static constexpr int kTiles = kColumns * kRows;

  explicit TilesCase(Device* device) : texels(kAtlas * kAtlas), sprites(kTiles) {
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | Noise(static_cast<uint32_t>(i) + 7);
    texture.Create(device, kAtlas, kAtlas, Format::A8R8G8B8);
    texture.Upload(texels.data());
    // 16 / 256 = 0.0625 of the texture, so cell 17, in column 1 of row 1, starts at u = v =
    // 0.0625.
    const float cellUv = static_cast<float>(kTile) / kAtlas;
    for (int t = 0; t < kTiles; ++t) {
      const int cell = Cell(t);
      const float u = static_cast<float>(cell % kCellsPerRow) * cellUv;
      const float v = static_cast<float>(cell / kCellsPerRow) * cellUv;
      sprites[t].Setup(0, 0, kTile, kTile, u, v, u + cellUv, v + cellUv, &texture);
    }
    source = Bits(PIXMAN_a8r8g8b8, kAtlas, kAtlas, texels.data(), kAtlas * 4);
    // A full mask leaves the tiles unchanged.
    mask = SolidMask(255);
  }
  static constexpr int kCellsPerRow = kAtlas / kTile;
  // The atlas has 16 * 16 = 256 cells, so tile 256 starts again at cell 0. Tile 300 takes cell 44,
  // at (192, 32) in the atlas, and lands at (0, 96) on the screen.
  static int Cell(int t) { return t & 255; }
  void DrawOurs(Device* device) {
    device->BeginScene();
    for (int t = 0; t < kTiles; ++t)
      sprites[t].Draw(device, static_cast<float>(kTile * (t % kColumns)), static_cast<float>(kTile * (t / kColumns)),
                      kTile, kTile);
    device->EndScene();
  }
  void DrawPixman(PixmanScreen& screen, int /*variant*/) {
    for (int t = 0; t < kTiles; ++t) {
      const int cell = Cell(t);
      Over(source.get(), mask.get(), screen, kTile * (cell % kCellsPerRow), kTile * (cell / kCellsPerRow),
           kTile * (t % kColumns), kTile * (t / kColumns), kTile, kTile);
    }
  }
  static constexpr int kPixmanVariants = 1;
  static constexpr int kItems = kTiles;

  std::vector<uint32_t> texels;
  CTexture texture;
  std::vector<CSprite> sprites;
  PixmanImage source, mask;
};

// c. A full page of the message window: 90 white glyphs in 32 x 32 cells of two A4R4G4B4 caches
// (64 cells, then the rest), three lines at the window's pitch. Pixman gets the same cells
// premultiplied (exact for white), once as a8r8g8b8 (its fast path) and once as a4r4g4b4.
struct GlyphsCase {
  static constexpr int kGlyphs = 90, kLineChars = 30, kCell = 32, kSide = 256, kCellsPerRow = kSide / kCell;
  // One cache has 8 * 8 = 64 cells, so glyphs 0 to 63 fill the first and the other 26 go into the
  // second.
  static constexpr int kFirstCache = 64;
  static constexpr int kBoxTop = kScreenHeight - 128;

  explicit GlyphsCase(Device* device) {
    for (int c = 0; c < 2; ++c) {
      Cache& cache = caches[c];
      cache.a4.assign(kSide * kSide, 0);
      cache.a4Premultiplied.assign(kSide * kSide, 0);
      cache.argb.assign(kSide * kSide, 0);
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
          // Coverage inside a margin, as rasterised glyphs leave their cell's border clear.
          const int cx = x % kCell, cy = y % kCell;
          const bool inside = cx >= 3 && cx < 29 && cy >= 2 && cy < 30;
          // Takes a 4-bit coverage from the noise. The offset of 65536 is one whole cache of 256 *
          // 256 texels, so the second cache does not repeat the first.
          const uint32_t a = inside ? (Noise(static_cast<uint32_t>(y * kSide + x + c * 65536)) >> 4) & 15 : 0;
          // The device gets white with separate alpha, pixman the premultiplied form: coverage 8
          // gives 0x8FFF here and 0x8888 below.
          cache.a4[y * kSide + x] = static_cast<uint16_t>(a << 12 | 0x0FFF);
          cache.a4Premultiplied[y * kSide + x] = static_cast<uint16_t>(a << 12 | a << 8 | a << 4 | a);
          // White premultiplied by its alpha: every channel is the alpha.
          const uint32_t a8 = a * 17;
          cache.argb[y * kSide + x] = a8 << 24 | a8 << 16 | a8 << 8 | a8;
        }
      cache.texture.Create(device, kSide, kSide, Format::A4R4G4B4);
      cache.texture.Upload(cache.a4.data());
      cache.a8r8g8b8 = Bits(PIXMAN_a8r8g8b8, kSide, kSide, cache.argb.data(), kSide * 4);
      cache.a4r4g4b4 = Bits(PIXMAN_a4r4g4b4, kSide, kSide, cache.a4Premultiplied.data(), kSide * 2);
    }
    // The sprites get pointers to textures inside caches, so the case must stay where it was
    // built. Glyph 70 uses cell 6 of the second cache, with u from 0.75 to 0.875.
    for (int i = 0; i < kGlyphs; ++i) {
      const int cell = CellOf(i);
      const float column = static_cast<float>(cell % kCellsPerRow), row = static_cast<float>(cell / kCellsPerRow);
      sprites[i].Setup(0, 0, kCell, kCell, column / 8, row / 8, (column + 1) / 8, (row + 1) / 8,
                       &caches[CacheOf(i)].texture);
    }
    mask = SolidMask(255);
  }
  static int CacheOf(int i) { return i < kFirstCache ? 0 : 1; }
  static int CellOf(int i) { return i < kFirstCache ? i : i - kFirstCache; }
  // Cells are 32 wide but 24 apart, so the covered parts of neighbours overlap by 2 columns. Both
  // sides draw in index order, so that they blend in the same sequence. Glyph 70 lands at (268,
  // 548).
  static int X(int i) { return 24 * (i % kLineChars) + 28; }
  static int Y(int i) { return 32 * (i / kLineChars) + kBoxTop + 12; }

  void DrawOurs(Device* device) {
    device->BeginScene();
    for (int i = 0; i < kGlyphs; ++i)
      sprites[i].Draw(device, static_cast<float>(X(i)), static_cast<float>(Y(i)), kCell, kCell);
    device->EndScene();
  }
  void DrawPixman(PixmanScreen& screen, int variant) {
    for (int i = 0; i < kGlyphs; ++i) {
      const Cache& cache = caches[CacheOf(i)];
      const int cell = CellOf(i);
      // Variant 0 reads the 32-bit copy of the cell and variant 1 the 16-bit one; position and
      // size are the same.
      Over(variant == 0 ? cache.a8r8g8b8.get() : cache.a4r4g4b4.get(), mask.get(), screen,
           kCell * (cell % kCellsPerRow), kCell * (cell / kCellsPerRow), X(i), Y(i), kCell, kCell);
    }
  }
  static constexpr int kPixmanVariants = 2;
  static constexpr int kItems = kGlyphs;

  // The images point into a4Premultiplied and argb, so these vectors must not be resized once the
  // images exist. Being declared earlier, they are also freed later.
  struct Cache {
    std::vector<uint16_t> a4, a4Premultiplied;
    std::vector<uint32_t> argb;
    CTexture texture;
    PixmanImage a8r8g8b8, a4r4g4b4;
  };
  Cache caches[2];
  CSprite sprites[kGlyphs];
  PixmanImage mask;
};

// Compares the three colour bytes and leaves out the top one, which carries no colour: 0xFF304860
// against 0x00304960 gives 1.
int ChannelDifference(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255));
    worst = std::max(worst, d);
  }
  return worst;
}

struct Agreement {
  std::string problems;  // empty when both sides agree within the tolerance on every pixel
  int worst = 0;         // the largest difference of a channel seen
};

// Both sides drawn on fresh screens, once per case.
template <class Case>
Agreement CheckAgreement() {
  OurScreen ours;
  Case ourCase(ours.device);
  ourCase.DrawOurs(ours.device);
  const std::vector<uint32_t> ourPixels = ours.Pixels();
  Agreement result;
  // The loop below uses one index for both pixel arrays, so a result of another size must not
  // reach it.
  if (ourPixels.size() != static_cast<size_t>(kScreenWidth * kScreenHeight)) {
    result.problems = "no back buffer to read";
    return result;
  }
  std::string& problems = result.problems;
  for (int variant = 0; variant < Case::kPixmanVariants; ++variant) {
    PixmanScreen theirs;
    // Constructing a Case needs a device for its textures, even though this one draws with pixman
    // alone. Its generated pixels equal those of ourCase.
    Case theirCase(ours.device);
    theirCase.DrawPixman(theirs, variant);
    int mismatches = 0, worst = 0, first = -1, drawn = 0;
    for (size_t i = 0; i < ourPixels.size(); ++i) {
      // Counts pixels that no longer have the background colour, to show that the scene had an
      // effect.
      if ((theirs.pixels[i] & 0xFFFFFF) != (kBackground & 0xFFFFFF)) ++drawn;
      const int d = ChannelDifference(ourPixels[i], theirs.pixels[i]);
      if (d > kTolerance) {
        if (first < 0) first = static_cast<int>(i);
        ++mismatches;
      }
      worst = std::max(worst, d);
    }
    // Two untouched screens would match perfectly, so an empty drawing is reported as a problem of
    // its own.
    if (drawn == 0) problems += "pixman drew nothing; ";
    if (mismatches > 0) {
      char line[200];
      // Turns the index of the first mismatch back into a position: 801 is (1, 1). Since
      // mismatches is above 0, first has been set, and snprintf cuts a line that would not fit.
      std::snprintf(line, sizeof line,
                    "variant %d: %d pixels differ by more than %d (worst %d); first at (%d, %d): ours %08X, pixman %08X; ",
                    variant, mismatches, kTolerance, worst, first % kScreenWidth, first / kScreenWidth,
                    ourPixels[first], theirs.pixels[first]);
      problems += line;
    }
    // Keeps the largest difference over the variants, including those within the tolerance.
    result.worst = std::max(result.worst, worst);
  }
  return result;
}

template <class Case>
bool Agrees(benchmark::State& state) {
  // The static exists once per Case type, so the comparison runs a single time although the
  // library may call a benchmark function repeatedly. BM_Ours and BM_Pixman share its result.
  static const Agreement agreement = CheckAgreement<Case>();
  state.counters["worst_diff"] = agreement.worst;
  if (agreement.problems.empty()) return true;
  state.SkipWithError((std::string("our sprites and pixman disagree: ") + agreement.problems).c_str());
  return false;
}

template <class Case>
void BM_Ours(benchmark::State& state) {
  if (!Agrees<Case>(state)) return;
  OurScreen screen;
  Case c(screen.device);
  // The screen is not cleared between iterations. Each frame blends over the previous one, and the
  // time covers the drawing without a clear.
  for (auto _ : state) {
    c.DrawOurs(screen.device);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Case::kItems);
}

template <class Case>
void BM_Pixman(benchmark::State& state) {
  if (!Agrees<Case>(state)) return;
  // Needed because the Case creates its textures on a device; the timed loop does not draw to it.
  OurScreen textureOwner;
  Case c(textureOwner.device);
  PixmanScreen screen;
  // Comes from Arg at registration. The glyph page uses it to choose the source format, and the
  // other two cases ignore it.
  const int variant = static_cast<int>(state.range(0));
  for (auto _ : state) {
    c.DrawPixman(screen, variant);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Case::kItems);
}

void BM_FrameCopy(benchmark::State& state) {
  // The same size as the screen: 800 * 600 * 4 = 1,920,000 bytes per copy.
  std::vector<uint32_t> from(kScreenWidth * kScreenHeight), to(kScreenWidth * kScreenHeight);
  for (size_t i = 0; i < from.size(); ++i) from[i] = Noise(static_cast<uint32_t>(i));
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size() * sizeof(uint32_t)));
}

// The names given here and below are the keys PrintSummary looks up, so a change to one must be
// made in both places.
BENCHMARK_TEMPLATE(BM_Ours, FullScreenCase)->Name("FullScreen/ours")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Pixman, FullScreenCase)
    ->Name("FullScreen/pixman")
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCopy)->Name("FullScreen/memcpy")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Ours, TilesCase)->Name("Tiles/ours")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Pixman, TilesCase)->Name("Tiles/pixman")->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);
// The same copy is registered a second time under another name, so that the tiles are compared
// with a copy measured close to them.
BENCHMARK(BM_FrameCopy)->Name("Tiles/memcpy")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Ours, GlyphsCase)->Name("GlyphPage/ours")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Pixman, GlyphsCase)
    ->Name("GlyphPage/pixman")
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Pixman, GlyphsCase)
    ->Name("GlyphPage/pixman_a4r4g4b4")
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The console table, with each run's time kept for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Without a terminal the colour option is left out, so that a redirected table has no colour
  // codes in it.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    // Aggregates and failed runs are passed over. The accumulated times cover the whole run, so
    // dividing by the iterations gives seconds per frame. If a benchmark is repeated, its last run
    // replaces the earlier ones.
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        const double n = static_cast<double>(run.iterations);
        times_[Base(run.benchmark_name())] = {run.real_accumulated_time / n, run.cpu_accumulated_time / n};
      }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintSummary() const {
    std::printf("\nratios per frame (goals: ours / pixman below 1.0, ours / memcpy within 4.0)\n");
    std::printf("  %-18s   %-28s %8s %8s  %s\n", "", "", "real", "cpu", "real time, ours / peer");
    Ratio("FullScreen/ours", "FullScreen/pixman");
    Ratio("FullScreen/ours", "FullScreen/memcpy");
    Ratio("Tiles/ours", "Tiles/pixman");
    Ratio("Tiles/ours", "Tiles/memcpy");
    Ratio("GlyphPage/ours", "GlyphPage/pixman");
    Ratio("GlyphPage/ours", "GlyphPage/pixman_a4r4g4b4");
  }

 private:
  // Without the argument and time suffixes, so that names match the registrations.
  static std::string Base(const std::string& name) {
    std::string base = name;
    // The order matters: "/real_time" stands last in the name and must go before the argument can
    // be matched. "Tiles/pixman/0/real_time" becomes "Tiles/pixman/0" and then "Tiles/pixman".
    for (const char* suffix : {"/real_time", "/0", "/1"}) {
      const size_t n = std::strlen(suffix);
      if (base.size() > n && base.compare(base.size() - n, n, suffix) == 0) base.resize(base.size() - n);
    }
    return base;
  }

  struct Times {
    double real = 0, cpu = 0;  // seconds per iteration
  };

  void Ratio(const char* ours, const char* peer) const {
    const auto a = times_.find(ours), b = times_.find(peer);
    // A benchmark that was filtered out or skipped has no entry, and a peer time of 0 cannot be
    // divided by. Both are shown as not measured.
    if (a == times_.end() || b == times_.end() || b->second.real <= 0 || b->second.cpu <= 0) {
      std::printf("  %-18s / %-28s not measured\n", ours, peer);
      return;
    }
    // Below 1.0 our side is faster: 0.0005 s against 0.001 s prints 0.50 and 500.0 us / 1000.0 us.
    std::printf("  %-18s / %-28s %8.2f %8.2f  %.1f us / %.1f us\n", ours, peer, a->second.real / b->second.real,
                a->second.cpu / b->second.cpu, a->second.real * 1e6, b->second.real * 1e6);
  }

  std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already taken out the library's own options, so whatever is left is unknown and
  // ends the program before anything is timed.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Has to follow the runs, because they fill the reporter's times.
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
