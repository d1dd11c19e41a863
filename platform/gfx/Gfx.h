#pragma once
// The Direct3D 9 device subset the game draws with, on a deterministic software rasteriser.
//
// Objects are reference counted as the game's code expects: every call that hands out an object
// (Create..., Get...) adds a reference, Release drops one, and the object goes with its last.
// The device holds references of its own to what is bound to it (textures, render target,
// depth surface). A surface of a texture shares the texture's count.
//
// Rendering follows the Direct3D 9 rules: pixel centres at integer coordinates, top-left fill
// rule, texel centres at half texels, 16-bit depth, the documented default states. Pixels depend
// only on the calls made, never on the machine.
//
// Result codes keep their Direct3D values, which the game's result logger names.
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Geometry.h"
#include "platform/gfx/Matrix.h"

namespace platform {

using HResult = int32_t;

constexpr HResult kOk = 0;
constexpr HResult kErrPointer = static_cast<HResult>(0x80004003u);
constexpr HResult kErrFail = static_cast<HResult>(0x80004005u);
constexpr HResult kErrUnexpected = static_cast<HResult>(0x8000FFFFu);
constexpr HResult kErrOutOfMemory = static_cast<HResult>(0x8007000Eu);
constexpr HResult kErrInvalidArg = static_cast<HResult>(0x80070057u);
constexpr HResult kErrOutOfVideoMemory = static_cast<HResult>(0x8876017Cu);
constexpr HResult kErrNotFound = static_cast<HResult>(0x88760866u);
constexpr HResult kErrDeviceLost = static_cast<HResult>(0x88760868u);
constexpr HResult kErrDeviceNotReset = static_cast<HResult>(0x88760869u);
constexpr HResult kErrNotAvailable = static_cast<HResult>(0x8876086Au);
constexpr HResult kErrInvalidCall = static_cast<HResult>(0x8876086Cu);
constexpr HResult kErrInvalidData = static_cast<HResult>(0x88760B59u);  // the D3DX one

inline bool Failed(HResult hr) { return hr < 0; }
inline bool Succeeded(HResult hr) { return hr >= 0; }

// Surface formats with their Direct3D numbers (the movie renderer prints them).
enum class Format : uint32_t {
  Unknown = 0,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  A8P8 = 40,
  P8 = 41,
  D16 = 80,
};

enum class Pool : uint32_t { Default = 0, Managed = 1, SystemMem = 2 };
constexpr uint32_t kUsageRenderTarget = 0x1;
constexpr uint32_t kUsageDepthStencil = 0x2;

enum class DeviceType : uint32_t { Hal = 1, Ref = 2 };
constexpr uint32_t kCreateMultithreaded = 0x04;
constexpr uint32_t kCreateSoftwareVertexProcessing = 0x20;
constexpr uint32_t kCreateHardwareVertexProcessing = 0x40;

enum class SwapEffect : uint32_t { Discard = 1, Flip = 2, Copy = 3 };
constexpr uint32_t kPresentFlagLockableBackBuffer = 0x1;

// Vertex layouts (the flexible vertex format bits of Direct3D).
constexpr uint32_t kFvfXyz = 0x002;
constexpr uint32_t kFvfXyzRhw = 0x004;
constexpr uint32_t kFvfNormal = 0x010;
constexpr uint32_t kFvfDiffuse = 0x040;
constexpr uint32_t kFvfSpecular = 0x080;
constexpr uint32_t kFvfTex1 = 0x100;
// x, y, z, rhw, diffuse, specular, u, v: 32 bytes, the 2D sprites' layout.
constexpr uint32_t kFvfScreenVertex = kFvfXyzRhw | kFvfDiffuse | kFvfSpecular | kFvfTex1;  // 0x1C4
// x, y, z, diffuse, specular, u, v: 28 bytes, transformed by world, view and projection.
constexpr uint32_t kFvfWorldVertex = kFvfXyz | kFvfDiffuse | kFvfSpecular | kFvfTex1;  // 0x1C2

enum class PrimitiveType : uint32_t {
  PointList = 1,
  LineList = 2,
  LineStrip = 3,
  TriangleList = 4,
  TriangleStrip = 5,
  TriangleFan = 6
};

// Render states. Values are 32-bit; float states (fog start, end, density) hold the float's bits
// (FloatBits). Every state is kept and reads back what was set. Beside each, its value after
// creation and after every reset (Direct3D 9's defaults).
enum class RenderState : uint32_t {
  ZEnable,                 // 0 or 1; 1 with an automatic depth buffer, else 0
  FillMode,                // 3 solid
  ShadeMode,               // 2 Gouraud
  ZWriteEnable,            // true
  AlphaTestEnable,         // false
  LastPixel,               // true
  SrcBlend,                // Blend::One
  DestBlend,               // Blend::Zero
  CullMode,                // Cull::Ccw
  ZFunc,                   // Cmp::LessEqual
  AlphaRef,                // 0
  AlphaFunc,               // Cmp::Always
  DitherEnable,            // false
  AlphaBlendEnable,        // false
  FogEnable,               // false
  SpecularEnable,          // false
  FogColor,                // 0
  FogTableMode,            // FogMode::None
  FogStart,                // 0.0f
  FogEnd,                  // 1.0f
  FogDensity,              // 1.0f
  RangeFogEnable,          // false
  StencilEnable,           // false
  TextureFactor,           // 0xFFFFFFFF
  Clipping,                // true
  Lighting,                // true
  Ambient,                 // 0
  FogVertexMode,           // FogMode::None
  ColorVertex,             // true
  LocalViewer,             // true
  NormalizeNormals,        // false
  DiffuseMaterialSource,   // MaterialSource::Color1
  SpecularMaterialSource,  // MaterialSource::Color2
  AmbientMaterialSource,   // MaterialSource::Material
  EmissiveMaterialSource,  // MaterialSource::Material
  ColorWriteEnable,        // 0xF
  BlendOp,                 // BlendOp::Add
  ScissorTestEnable,       // false
  Count
};

enum class Blend : uint32_t {
  Zero = 1,
  One = 2,
  SrcColor = 3,
  InvSrcColor = 4,
  SrcAlpha = 5,
  InvSrcAlpha = 6,
  DestAlpha = 7,
  InvDestAlpha = 8,
  DestColor = 9,
  InvDestColor = 10,
  SrcAlphaSat = 11,
};
enum class BlendOp : uint32_t { Add = 1, Subtract = 2, RevSubtract = 3, Min = 4, Max = 5 };
enum class Cmp : uint32_t {
  Never = 1,
  Less = 2,
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8
};
enum class Cull : uint32_t { None = 1, Cw = 2, Ccw = 3 };
enum class FogMode : uint32_t { None = 0, Exp = 1, Exp2 = 2, Linear = 3 };
enum class MaterialSource : uint32_t { Material = 0, Color1 = 1, Color2 = 2 };
constexpr uint32_t kFillSolid = 3;
constexpr uint32_t kShadeGouraud = 2;

// Texture stage states; the device keeps 8 stages, only the first draws (the game uses one).
enum class TextureStageState : uint32_t {
  ColorOp,        // stage 0 Modulate, others Disable
  ColorArg1,      // Arg::Texture
  ColorArg2,      // Arg::Current
  AlphaOp,        // stage 0 SelectArg1, others Disable
  AlphaArg1,      // Arg::Texture
  AlphaArg2,      // Arg::Current
  TexCoordIndex,  // the stage's number
  Count
};
enum class TextureOp : uint32_t {
  Disable = 1,
  SelectArg1 = 2,
  SelectArg2 = 3,
  Modulate = 4,
  Modulate2x = 5,
  Modulate4x = 6,
  Add = 7
};
// Argument sources; at stage 0 Current is the diffuse colour. An unbound texture reads white.
enum class Arg : uint32_t { Diffuse = 0, Current = 1, Texture = 2, TFactor = 3, Specular = 4 };
constexpr int kMaxTextureStages = 8;

enum class SamplerState : uint32_t {
  AddressU,     // Address::Wrap
  AddressV,     // Address::Wrap
  AddressW,     // Address::Wrap
  BorderColor,  // 0
  MagFilter,    // Filter::Point
  MinFilter,    // Filter::Point
  MipFilter,    // Filter::None
  Count
};
enum class Address : uint32_t { Wrap = 1, Mirror = 2, Clamp = 3, Border = 4 };
enum class Filter : uint32_t { None = 0, Point = 1, Linear = 2 };

enum class TransformState : uint32_t { View = 2, Projection = 3, World = 256 };

constexpr uint32_t kClearTarget = 0x1;
constexpr uint32_t kClearZBuffer = 0x2;
constexpr uint32_t kClearStencil = 0x4;

struct ColorValue {
  float r = 0, g = 0, b = 0, a = 0;
};

enum class LightType : uint32_t { Point = 1, Spot = 2, Directional = 3 };
struct Light {
  LightType type = LightType::Directional;
  ColorValue diffuse, specular, ambient;
  Vec3 position, direction;
  float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0, theta = 0, phi = 0;
};
constexpr int kMaxLights = 8;

struct Material {
  ColorValue diffuse, ambient, specular, emissive;
  float power = 0;
};

struct Viewport {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  float minZ = 0, maxZ = 1;
};

struct DisplayMode {
  uint32_t width = 800, height = 600, refreshRate = 60;
  Format format = Format::X8R8G8B8;
};

// Receives each presented frame: X8R8G8B8 rows, top row first, pitch in bytes (the unused byte
// reads 0xFF). platform/window implements it for its windows. Also told the window mode of the
// device's present parameters at creation and at each successful reset. Called on the thread
// that presents, with the device's lock held: it must not call the device back.
// WaitForRefresh follows a presented frame whose presentation interval waits for the display,
// without the device's lock, so that other threads keep drawing and filling textures meanwhile;
// it returns at the display's next vertical retrace.
class PresentSink {
 public:
  virtual void PresentFrame(const uint32_t* xrgb, int width, int height, int pitchBytes) = 0;
  virtual void SetDeviceWindowed(bool windowed) { (void)windowed; }
  virtual void WaitForRefresh() {}

 protected:
  ~PresentSink() = default;
};

struct PresentParameters {
  uint32_t backBufferWidth = 0, backBufferHeight = 0;  // 0: the display mode's size
  Format backBufferFormat = Format::Unknown;           // Unknown or any: the back buffer is X8R8G8B8
  uint32_t backBufferCount = 1;
  uint32_t multiSampleType = 0, multiSampleQuality = 0;  // only 0 (none)
  SwapEffect swapEffect = SwapEffect::Discard;
  PresentSink* deviceWindow = nullptr;  // null: the focus window of CreateDevice, else nowhere
  bool windowed = true;
  bool enableAutoDepthStencil = false;
  Format autoDepthStencilFormat = Format::D16;  // only D16
  uint32_t flags = 0;
  uint32_t fullScreenRefreshRate = 0;
  uint32_t presentationInterval = 0;  // kPresentIntervalImmediate, else one retrace a frame
};

// Present returns at once; every other interval waits for the display's vertical retrace.
constexpr uint32_t kPresentIntervalImmediate = 0x80000000u;

struct LockedRect {
  int pitch = 0;  // bytes from one row to the next
  void* bits = nullptr;
};

struct SurfaceDesc {
  Format format = Format::Unknown;
  uint32_t usage = 0;
  Pool pool = Pool::Managed;
  uint32_t width = 0, height = 0;
};

// Counts are atomic: the movie thread locks textures while the main thread draws.
class RefCounted {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual uint32_t AddRef();
  virtual uint32_t Release();  // the count left; the object is gone at 0
  uint32_t references() const { return count_.load(); }

 protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;

 private:
  std::atomic<uint32_t> count_{1};
};

// Releases the object (if any) and clears the pointer.
template <typename T>
void SafeRelease(T*& object) {
  if (object) {
    object->Release();
    object = nullptr;
  }
}

// The interfaces below are implemented by the software device. Their methods are virtual so that
// tests can stand a recording fake in; a method a fake leaves out answers kErrInvalidCall.

// A 2D pixel array: the back buffer, a depth surface, or level 0 of a texture.
class Surface : public RefCounted {
 public:
  virtual HResult GetDesc(SurfaceDesc* desc) const;
  // Lockable: textures of the managed and system pools, and the back buffer when the present
  // parameters ask for a lockable one. Render-target textures and depth surfaces are not.
  // A null rect locks the whole surface; a surface is locked once at a time. Rows are packed:
  // the pitch is the width times the bytes of a texel.
  virtual HResult LockRect(LockedRect* locked, const Rect* rect, uint32_t flags);
  virtual HResult UnlockRect();

 protected:
  Surface() = default;
};

// One level only: Levels 0 or 1 both give one level (the game asks for 1; nothing mip-maps).
class Texture : public RefCounted {
 public:
  virtual uint32_t GetLevelCount() const;
  virtual HResult GetLevelDesc(uint32_t level, SurfaceDesc* desc) const;
  virtual HResult GetSurfaceLevel(uint32_t level, Surface** surface);
  virtual HResult LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags);
  virtual HResult UnlockRect(uint32_t level);

 protected:
  Texture() = default;
};

class Device;

// Test faults and hooks. Once installed they stay until replaced.
struct GfxTestHooks {
  bool failCreateDirect3D = false;  // CreateDirect3D answers null
  bool failDisplayMode = false;     // GetAdapterDisplayMode answers kErrNotAvailable
  bool (*acceptDevice)(DeviceType type, uint32_t behaviorFlags) = nullptr;  // null: accept all
  HResult createTextureResult = kOk;  // a failure code here fails every CreateTexture with it
  bool rectangleFastPath = true;      // false: axis-aligned quads take the generic path too
  bool triangleFastPath = true;       // false: unlit triangles take the generic path too
  bool pipelineCache = true;          // false: every draw reads the device's states afresh
};
void SetGfxTestHooks(const GfxTestHooks& hooks);
// Textures of every device not yet released: tests find leaks by it.
uint32_t LiveTextureCount();

// The desktop's mode that GetAdapterDisplayMode answers; by default 800 x 600 X8R8G8B8 at 60 Hz.
// platform/window sets the real desktop's size; tests may set other formats.
void SetDesktopDisplayMode(const DisplayMode& mode);

class Direct3D : public RefCounted {
 public:
  virtual HResult GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) const;
  // Adapter 0 only. Any device type and vertex processing succeed unless the test hook refuses.
  // The back buffer is cleared to black, the automatic depth buffer to 1.0.
  virtual HResult CreateDevice(uint32_t adapter, DeviceType type, PresentSink* focusWindow, uint32_t behaviorFlags,
                               PresentParameters* params, Device** device);

 protected:
  Direct3D() = default;
};

// Null when refused (test hook). The SDK version is accepted as given.
Direct3D* CreateDirect3D(uint32_t sdkVersion);

// Device loss (VELUNE_FAULT through platform/sys/RunControl.h):
// - lost@F: TestCooperativeLevel and Present answer kErrDeviceLost on frames F and F + 1, then
//   kErrDeviceNotReset until a Reset succeeds. While lost, draws and clears do nothing and
//   Reset answers kErrDeviceLost.
// - resetfail@F: the first Reset in a frame after F fails once with kErrInvalidCall and leaves the
//   device needing a reset.
// Reset also fails with kErrInvalidCall, as in Direct3D, while any default-pool object (render
// target texture, depth surface) or an extra reference to the back buffer or automatic depth
// surface is still held (by the caller or bound to the device), or a Line or Font has not been
// released or told OnLostDevice. Any failed reset leaves the device needing one. A successful
// Reset returns every state to its default and binds the back buffer, the automatic depth surface
// and a full viewport again; managed textures stay.
//
// The device is safe to call from several threads (it was created multithreaded); a texture
// locked on one thread may be filled while another draws other textures.
class Device : public RefCounted {
 public:
  virtual HResult TestCooperativeLevel();
  virtual HResult Reset(PresentParameters* params);
  virtual HResult Present();  // the whole back buffer, to the device window's sink

  virtual HResult BeginScene();  // not nested
  virtual HResult EndScene();
  // Clears the viewport (intersected with the rectangles when given). Depth without a depth
  // surface fails.
  virtual HResult Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t color, float z,
                        uint32_t stencil);

  virtual HResult SetRenderState(RenderState state, uint32_t value);
  virtual HResult GetRenderState(RenderState state, uint32_t* value) const;
  virtual HResult SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value);
  virtual HResult GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* value) const;
  virtual HResult SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value);
  virtual HResult GetSamplerState(uint32_t sampler, SamplerState state, uint32_t* value) const;
  virtual HResult SetTexture(uint32_t stage, Texture* texture);  // null unbinds
  virtual HResult GetTexture(uint32_t stage, Texture** texture) const;
  virtual HResult SetTransform(TransformState state, const Matrix& matrix);
  virtual HResult GetTransform(TransformState state, Matrix* matrix) const;
  virtual HResult SetViewport(const Viewport& viewport);
  virtual HResult GetViewport(Viewport* viewport) const;
  virtual HResult SetLight(uint32_t index, const Light& light);
  virtual HResult GetLight(uint32_t index, Light* light) const;
  virtual HResult LightEnable(uint32_t index, bool enable);
  virtual HResult GetLightEnable(uint32_t index, bool* enable) const;
  virtual HResult SetMaterial(const Material& material);
  virtual HResult GetMaterial(Material* material) const;
  virtual HResult SetFVF(uint32_t fvf);  // the layouts above; others kErrInvalidCall
  virtual HResult GetFVF(uint32_t* fvf) const;
  virtual HResult SetVertexShader(std::nullptr_t);  // the fixed pipeline only

  // Triangles only (list, strip, fan), inside a scene, in the current vertex layout. A stride
  // smaller than the layout fails.
  virtual HResult DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride);

  // Formats: the colour formats above; the render-target usage needs the default pool and
  // A8R8G8B8 or X8R8G8B8. Sizes 1 to 4096.
  virtual HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                Pool pool, Texture** texture);
  virtual HResult CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                            uint32_t multiSampleQuality, bool discard, Surface** surface);
  // Setting a render target also sets the viewport to its whole size, as Direct3D does. Only
  // index 0, never null.
  virtual HResult SetRenderTarget(uint32_t index, Surface* surface);
  virtual HResult GetRenderTarget(uint32_t index, Surface** surface) const;
  virtual HResult SetDepthStencilSurface(Surface* surface);         // null: no depth buffer
  virtual HResult GetDepthStencilSurface(Surface** surface) const;  // kErrNotFound without one
  virtual HResult GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, Surface** surface) const;

 protected:
  Device() = default;
};

inline uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }
inline float BitsFloat(uint32_t u) { return std::bit_cast<float>(u); }

// Reads a surface of any kind (back buffer, render target, texture level, depth surface)
// as 32-bit values: colour surfaces as A8R8G8B8 (alpha 0xFF for X8 formats), depth as 0..65535.
// Rows top first, width values a row. Empty when the surface is null.
std::vector<uint32_t> ReadSurfacePixels(const Surface* surface);
uint32_t ReadSurfacePixel(const Surface* surface, int x, int y);

}  // namespace platform
