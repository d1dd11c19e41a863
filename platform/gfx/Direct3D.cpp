// The Direct3D object: the desktop's display mode, device creation and the test hooks.
#include <mutex>

#include "platform/gfx/SoftDevice.h"

namespace platform {
namespace {

// Guards g_hooks and g_desktop. It is not recursive, so code holding it must not call the
// functions below that lock it.
std::mutex g_mutex;
GfxTestHooks g_hooks;
DisplayMode g_desktop;

class SoftDirect3D final : public Direct3D {
 public:
  HResult GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) const override {
    if (adapter != 0 || !mode) return kErrInvalidCall;
    std::lock_guard lock(g_mutex);
    if (g_hooks.failDisplayMode) return kErrNotAvailable;
    *mode = g_desktop;
    return kOk;
  }

  HResult CreateDevice(uint32_t adapter, DeviceType type, PresentSink* focusWindow, uint32_t behaviorFlags,
                       PresentParameters* params, Device** device) override {
    if (adapter != 0 || !params || !device) return kErrInvalidCall;
    *device = nullptr;
    bool (*accept)(DeviceType, uint32_t) = nullptr;
    DisplayMode desktop;
    {
      // Both values are copied so that the hook runs without the lock; a hook that called
      // SetDesktopDisplayMode under it would deadlock.
      std::lock_guard lock(g_mutex);
      accept = g_hooks.acceptDevice;
      desktop = g_desktop;
    }
    if (accept && !accept(type, behaviorFlags)) return kErrNotAvailable;
    const uint32_t processing = behaviorFlags & (kCreateHardwareVertexProcessing | kCreateSoftwareVertexProcessing);
    // Exactly one of the two flags must be set; both or neither is refused.
    if (processing != kCreateHardwareVertexProcessing && processing != kCreateSoftwareVertexProcessing)
      return kErrInvalidCall;
    // A back buffer count of 0 passes here and becomes 1 below.
    if (params->multiSampleType != 0 || params->backBufferCount > 1 ||
        (params->enableAutoDepthStencil && params->autoDepthStencilFormat != Format::D16))
      return kErrInvalidCall;
    // Zero sizes take the desktop's and are written back to the caller's params. The limit is
    // checked afterwards so that it covers them too: width 0 on a desktop 5000 wide becomes 5000
    // and is refused.
    if (params->backBufferWidth == 0) params->backBufferWidth = desktop.width;
    if (params->backBufferHeight == 0) params->backBufferHeight = desktop.height;
    if (params->backBufferWidth > 4096 || params->backBufferHeight > 4096) return kErrInvalidCall;
    if (params->backBufferCount == 0) params->backBufferCount = 1;
    *device = new SoftDevice(*params, focusWindow);
    return kOk;
  }
};

}  // namespace

void SetGfxTestHooks(const GfxTestHooks& hooks) {
  std::lock_guard lock(g_mutex);
  g_hooks = hooks;
  // The switches are set under the same lock, so two concurrent calls cannot leave the hooks of
  // one with the switches of the other.
  SetRectangleFastPath(hooks.rectangleFastPath);
  SetTriangleFastPath(hooks.triangleFastPath);
  SetPipelineCache(hooks.pipelineCache);
}

void SetDesktopDisplayMode(const DisplayMode& mode) {
  std::lock_guard lock(g_mutex);
  g_desktop = mode;
}

Direct3D* CreateDirect3D(uint32_t) {
  {
    std::lock_guard lock(g_mutex);
    if (g_hooks.failCreateDirect3D) return nullptr;
  }
  return new SoftDirect3D;
}

HResult TextureCreationResultForTest() {
  std::lock_guard lock(g_mutex);
  return g_hooks.createTextureResult;
}

}  // namespace platform
