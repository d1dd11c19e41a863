/*
 * Keeps the application's device, here a back buffer in memory, through creation, loss, reset,
 * window mode changes and shutdown. A frame clears the buffer in BeginFrameScene and hands it to
 * the window in PresentFrame. TestCooperativeLevel reports a simulated loss through needsReset,
 * which stays set until ResetDevice succeeds. Device resources are released before a reset or mode
 * change and created again after it.
 */
#include <vector>

#include "framework/DeviceState.h"
#include "framework/GameApp.h"
#include "framework/Log.h"
#include "platform/sys/Clock.h"
#include "platform/sys/RunControl.h"


namespace {

constexpr uint32_t kClearColour = 0xFF000000u;
constexpr uint32_t kWindowStyle = platform::kWsPopup | platform::kWsVisible | platform::kWsCaption |
                                  platform::kWsSysMenu | platform::kWsMinimizeBox;

}  // namespace

void CheckHR(int32_t result) {
  struct Name {
    uint32_t code;
    const char* name;
  };
  static constexpr Name kNames[] = {
      {0x80004003u, "E_POINTER"},           {0x80004005u, "E_FAIL"},
      {0x8000FFFFu, "E_UNEXPECTED"},        {0x8007000Eu, "E_OUTOFMEMORY"},
      {0x80070057u, "E_INVALIDARG"},        {0x8876017Cu, "D3DERR_OUTOFVIDEOMEMORY"},
      {0x8876086Au, "D3DERR_NOTAVAILABLE"}, {0x8876086Cu, "D3DERR_INVALIDCALL"},
      {0x88760B59u, "D3DXERR_INVALIDDATA"},
  };
  for (const Name& n : kNames) {
    // Compared unsigned because failure codes are negative as int32_t: -2147467259 is 0x80004005,
    // E_FAIL.
    if (static_cast<uint32_t>(result) == n.code) Log(2, n.name);
  }
}

bool CGameApp::HasDevice() const { return m_Device != nullptr; }

// The order matters: SetupPresentParams copies windowed into m_Device and does nothing while that
// is null, so both are set before it. The resources come last, when buffer, window and ready are
// in place.
bool CGameApp::CreateDevice(platform::Window* deviceWindow, bool windowedMode) {
  windowed = windowedMode ? 1 : 0;
  window = deviceWindow;
  m_Device = std::make_unique<CDeviceState>();
  SetupPresentParams();
  m_Device->backBuffer.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, kClearColour);
  m_Device->savedWindowed = m_Device->presentWindowed;
  ready = 1;
  lastTime = platform::GetTickMs();
  CreateDeviceResources();
  return true;
}

void CGameApp::SetupPresentParams() {
  if (m_Device) m_Device->presentWindowed = windowed != 0;
}

// A failed attempt returns with the resources released and needsReset set, so the next attempt
// releases them again; the release methods must bear repeated calls.
void CGameApp::ResetDevice() {
  if (!ready || !m_Device) return;
  RestoreRenderTarget();
  SetupPresentParams();
  ReleaseDeviceResources();
  int lostFrame = platform::FaultFrame("lost");
  int frame = platform::CurrentFrame();
  // The loss covers two frames: with lost at 10, resets fail in frames 10 and 11 and can succeed
  // from 12.
  bool stillLost = lostFrame > 0 && frame >= lostFrame && frame <= lostFrame + 1;
  int failFrame = platform::FaultFrame("resetfail");
  // Fails just the first reset attempted after failFrame; resetFailUsed lets later ones through.
  bool failOnce = failFrame >= 0 && frame > failFrame && !m_Device->resetFailUsed;
  if (stillLost || failOnce) {
    // Neither the current nor the saved parameters reset the device: the next frame tries again.
    if (failOnce) m_Device->resetFailUsed = true;
    m_Device->needsReset = true;
    return;
  }
  m_Device->needsReset = false;
  CreateDeviceResources();
  coverRequest = 1;
}

bool CGameApp::ToggleWindowMode() {
  if (!m_Device) return false;
  SetupPresentParams();
  ReleaseDeviceResources();
  if (windowed) {
    windowed = 0;
    m_Device->presentWindowed = false;
    platform::SetFullscreen(window, true);
  } else {
    m_Device->presentWindowed = true;
    windowed = 1;
    platform::SetWindowStyle(window, kWindowStyle);
    // Widens the client size by caption and borders, so that the picture area itself stays
    // kScreenWidth x kScreenHeight.
    platform::Rect outer = platform::AdjustWindowRect({0, 0, kScreenWidth, kScreenHeight}, kWindowStyle);
    platform::SetFullscreen(window, false);
    platform::Rect work = platform::GetWorkArea();
    platform::SetWindowTopmost(window, false);
    platform::MoveWindow(window, work.right / 2 - kScreenWidth / 2, work.bottom / 2 - kScreenHeight / 2,
                         outer.right - outer.left, outer.bottom - outer.top);
    platform::ShowWindow(window, platform::kSwShow);
    platform::UpdateWindow(window);
  }
  CreateDeviceResources();
  ready = 1;
  coverRequest = 1;
  return true;
}

void CGameApp::CreateDeviceResources() {
  ActionGame().CreateDeviceResources();
  Engine().OnResetDevice();
}

void CGameApp::ReleaseDeviceResources() {
  ActionGame().ReleaseDeviceResources();
  Engine().OnLostDevice();
}

void CGameApp::RestoreRenderTarget() {}

// ready guards against a second release. The resources go while m_Device still exists.
bool CGameApp::Shutdown() {
  if (!ready) return true;
  ReleaseDeviceResources();
  m_Device.reset();
  ready = 0;
  return true;
}

// Needs an existing device. With lost at 10, frames 10 and 11 give Lost, and later ones NeedsReset
// until ResetDevice clears the flag.
CGameApp::DeviceCheck CGameApp::TestCooperativeLevel() {
  int lostFrame = platform::FaultFrame("lost");
  int frame = platform::CurrentFrame();
  if (lostFrame > 0 && frame >= lostFrame && frame <= lostFrame + 1) {
    m_Device->needsReset = true;
    return DeviceCheck::Lost;
  }
  return m_Device->needsReset ? DeviceCheck::NeedsReset : DeviceCheck::Ready;
}

bool CGameApp::BeginFrameScene() {
  m_Device->backBuffer.assign(m_Device->backBuffer.size(), kClearColour);
  return true;
}

void CGameApp::PrepareDraw() {}

void CGameApp::EndFrameScene() {}

bool CGameApp::PresentFrame() {
  // The last argument is the row pitch in bytes: 4 a pixel, with no padding between rows.
  platform::PresentPicture(window, m_Device->backBuffer.data(), kScreenWidth, kScreenHeight, kScreenWidth * 4);
  return true;
}

void CGameApp::SetNoVertexShader() {}
