// What an interface answers where an implementation (a test's fake) leaves a method out.
#include "platform/gfx/Font.h"
#include "platform/gfx/Gfx.h"
#include "platform/gfx/Line.h"

namespace platform {

// Answers the count with the new reference included, so a count of 1 becomes 2 and 2 is returned.
uint32_t RefCounted::AddRef() { return ++count_; }

// Drops one reference and destroys the object with the last one. From a count of 2 it returns 1
// and the object lives on; from 1 it returns 0 and the object is gone, so a caller must not touch
// it after a 0.
uint32_t RefCounted::Release() {
  // The new count is kept in a local because count_ is part of the object and can't be read once
  // the delete below has run.
  const uint32_t left = --count_;
  // The object frees itself, so it must have been made with new. The destructor is virtual:
  // SoftLine overrides it as a private member and is still destroyed from here.
  if (left == 0) delete this;
  return left;
}

// The defaults that answer kErrInvalidCall write nothing through their pointers. A caller must
// check the result before it reads the description or the locked bits.
HResult Surface::GetDesc(SurfaceDesc*) const { return kErrInvalidCall; }
HResult Surface::LockRect(LockedRect*, const Rect*, uint32_t) { return kErrInvalidCall; }
HResult Surface::UnlockRect() { return kErrInvalidCall; }

// A plain count has no room for an error code, so the default is a texture of one level. A loop
// over the levels then runs once and gets kErrInvalidCall from GetLevelDesc unless that is
// overridden too.
uint32_t Texture::GetLevelCount() const { return 1; }
HResult Texture::GetLevelDesc(uint32_t, SurfaceDesc*) const { return kErrInvalidCall; }
// On this failure no surface is handed out and no reference is taken, so the caller has nothing to
// release.
HResult Texture::GetSurfaceLevel(uint32_t, Surface**) { return kErrInvalidCall; }
HResult Texture::LockRect(uint32_t, LockedRect*, const Rect*, uint32_t) { return kErrInvalidCall; }
HResult Texture::UnlockRect(uint32_t) { return kErrInvalidCall; }

HResult Direct3D::GetAdapterDisplayMode(uint32_t, DisplayMode*) const { return kErrInvalidCall; }
// The device pointer is left as the caller had it, not set to null, so success must be judged by
// the result.
HResult Direct3D::CreateDevice(uint32_t, DeviceType, PresentSink*, uint32_t, PresentParameters*, Device**) {
  return kErrInvalidCall;
}

// The default reports failure, not a ready device, so a fake whose user polls this before drawing
// has to override it.
HResult Device::TestCooperativeLevel() { return kErrInvalidCall; }
HResult Device::Reset(PresentParameters*) { return kErrInvalidCall; }
HResult Device::Present() { return kErrInvalidCall; }
HResult Device::BeginScene() { return kErrInvalidCall; }
HResult Device::EndScene() { return kErrInvalidCall; }
HResult Device::Clear(uint32_t, const Rect*, uint32_t, uint32_t, float, uint32_t) { return kErrInvalidCall; }
HResult Device::SetRenderState(RenderState, uint32_t) { return kErrInvalidCall; }
// The state getters leave the output variable as it was; a caller that saves and later restores
// states must not restore from a failed read.
HResult Device::GetRenderState(RenderState, uint32_t*) const { return kErrInvalidCall; }
HResult Device::SetTextureStageState(uint32_t, TextureStageState, uint32_t) { return kErrInvalidCall; }
HResult Device::GetTextureStageState(uint32_t, TextureStageState, uint32_t*) const { return kErrInvalidCall; }
HResult Device::SetSamplerState(uint32_t, SamplerState, uint32_t) { return kErrInvalidCall; }
HResult Device::GetSamplerState(uint32_t, SamplerState, uint32_t*) const { return kErrInvalidCall; }
HResult Device::SetTexture(uint32_t, Texture*) { return kErrInvalidCall; }
HResult Device::GetTexture(uint32_t, Texture**) const { return kErrInvalidCall; }
HResult Device::SetTransform(TransformState, const Matrix&) { return kErrInvalidCall; }
HResult Device::GetTransform(TransformState, Matrix*) const { return kErrInvalidCall; }
HResult Device::SetViewport(const Viewport&) { return kErrInvalidCall; }
HResult Device::GetViewport(Viewport*) const { return kErrInvalidCall; }
HResult Device::SetLight(uint32_t, const Light&) { return kErrInvalidCall; }
HResult Device::GetLight(uint32_t, Light*) const { return kErrInvalidCall; }
HResult Device::LightEnable(uint32_t, bool) { return kErrInvalidCall; }
HResult Device::GetLightEnable(uint32_t, bool*) const { return kErrInvalidCall; }
HResult Device::SetMaterial(const Material&) { return kErrInvalidCall; }
HResult Device::GetMaterial(Material*) const { return kErrInvalidCall; }
HResult Device::SetFVF(uint32_t) { return kErrInvalidCall; }
HResult Device::GetFVF(uint32_t*) const { return kErrInvalidCall; }
// The one Device default that succeeds. Its parameter type admits only nullptr, so a call can ask
// for nothing but no vertex shader, and there is nothing to refuse.
HResult Device::SetVertexShader(std::nullptr_t) { return kOk; }
HResult Device::DrawPrimitiveUP(PrimitiveType, uint32_t, const void*, uint32_t) { return kErrInvalidCall; }
HResult Device::CreateTexture(uint32_t, uint32_t, uint32_t, uint32_t, Format, Pool, Texture**) {
  return kErrInvalidCall;
}
HResult Device::CreateDepthStencilSurface(uint32_t, uint32_t, Format, uint32_t, uint32_t, bool, Surface**) {
  return kErrInvalidCall;
}
HResult Device::SetRenderTarget(uint32_t, Surface*) { return kErrInvalidCall; }
HResult Device::GetRenderTarget(uint32_t, Surface**) const { return kErrInvalidCall; }
HResult Device::SetDepthStencilSurface(Surface*) { return kErrInvalidCall; }
HResult Device::GetDepthStencilSurface(Surface**) const { return kErrInvalidCall; }
HResult Device::GetBackBuffer(uint32_t, uint32_t, uint32_t, Surface**) const { return kErrInvalidCall; }

// The default setters store nothing, and the getters beside them answer fixed values. A fake that
// overrides a setter therefore needs the matching getter as well if its user reads the value back.
HResult Line::SetWidth(float) { return kErrInvalidCall; }
// Zero is a width that SoftLine's SetWidth refuses, so it can't be mistaken for one that was set
// there.
float Line::GetWidth() const { return 0; }
HResult Line::SetAntialias(bool) { return kErrInvalidCall; }
bool Line::GetAntialias() const { return false; }
HResult Line::SetGLLines(bool) { return kErrInvalidCall; }
bool Line::GetGLLines() const { return false; }
HResult Line::SetPattern(uint32_t) { return kErrInvalidCall; }
// No bit set is the pattern that shows nothing, unlike the all-ones pattern a SoftLine starts
// with.
uint32_t Line::GetPattern() const { return 0; }
HResult Line::SetPatternScale(float) { return kErrInvalidCall; }
float Line::GetPatternScale() const { return 0; }
HResult Line::Begin() { return kErrInvalidCall; }
HResult Line::Draw(const Vec2*, uint32_t, uint32_t) { return kErrInvalidCall; }
HResult Line::End() { return kErrInvalidCall; }
HResult Line::OnLostDevice() { return kErrInvalidCall; }
HResult Line::OnResetDevice() { return kErrInvalidCall; }

// The result is a number, not an HResult, so failure is told by 0, as in D3DX, where success gives
// the text's height. The rectangle is not written.
int Font::DrawText(const char*, int, Rect*, uint32_t, uint32_t) { return 0; }
HResult Font::GetDesc(FontDesc*) const { return kErrInvalidCall; }
HResult Font::OnLostDevice() { return kErrInvalidCall; }
HResult Font::OnResetDevice() { return kErrInvalidCall; }

}  // namespace platform
