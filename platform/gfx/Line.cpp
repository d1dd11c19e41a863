/*
 * Draws polylines in software, pixel by pixel, into the target of a SoftDevice. The setters only
 * store values, which the next Draw reads. Draw locks the device, has it fill a pipeline and
 * passes each pair of neighbouring points on, carrying the pattern position from segment to
 * segment; every pixel that passes the band and pattern tests goes to DrawOverlayPixel. The object
 * holds a reference on its device and reports to it, at creation, loss, reset and destruction,
 * whether it holds resources.
 */
#include "platform/gfx/Line.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/SoftDevice.h"

namespace platform {
namespace {

class SoftLine final : public Line {
 public:
  explicit SoftLine(SoftDevice* device) : device_(device) {
    device_->AddRef();
    device_->SetHelperHoldsResources(this, true);
  }

  HResult SetWidth(float width) override {
    // Written as a negated test so that NaN, which fails every comparison, is refused along with
    // zero and negative widths.
    if (!(width > 0)) return kErrInvalidCall;
    width_ = width;
    return kOk;
  }
  float GetWidth() const override { return width_; }
  HResult SetAntialias(bool antialias) override {
    antialias_ = antialias;
    return kOk;
  }
  bool GetAntialias() const override { return antialias_; }
  HResult SetGLLines(bool glLines) override {
    glLines_ = glLines;
    return kOk;
  }
  bool GetGLLines() const override { return glLines_; }
  HResult SetPattern(uint32_t pattern) override {
    pattern_ = pattern;
    return kOk;
  }
  uint32_t GetPattern() const override { return pattern_; }
  HResult SetPatternScale(float scale) override {
    // The scale divides the position in DrawSegment, so zero must not get in; NaN is refused too.
    if (!(scale > 0)) return kErrInvalidCall;
    patternScale_ = scale;
    return kOk;
  }
  float GetPatternScale() const override { return patternScale_; }

  HResult Begin() override {
    if (begun_ || lost_) return kErrInvalidCall;
    begun_ = true;
    return kOk;
  }
  HResult End() override {
    // End does not look at lost_, so a Begin made before the device was lost can still be closed.
    if (!begun_) return kErrInvalidCall;
    begun_ = false;
    return kOk;
  }

  HResult Draw(const Vec2* points, uint32_t count, uint32_t argb) override {
    // A null pointer is fine with a count of 0. Counts of 0 and 1 draw nothing, yet succeed.
    if (lost_ || (count > 0 && !points)) return kErrInvalidCall;
    // Held from before the pipeline is filled until the last pixel is written, so the two belong
    // to the same device state.
    std::lock_guard lock(device_->mutex());
    PixelPipeline pipeline;
    if (!device_->OverlayPipeline(&pipeline)) return kErrInvalidCall;
    double along = 0;
    // Comparing i + 1 avoids count - 1, which would wrap round for a count of 0. With segments 10
    // and 5 pixels long, the second starts its pattern at 10.
    for (uint32_t i = 0; i + 1 < count; ++i) along = DrawSegment(pipeline, points[i], points[i + 1], along, argb);
    return kOk;
  }

  HResult OnLostDevice() override {
    lost_ = true;
    device_->SetHelperHoldsResources(this, false);
    return kOk;
  }
  HResult OnResetDevice() override {
    lost_ = false;
    device_->SetHelperHoldsResources(this, true);
    return kOk;
  }

 private:
  ~SoftLine() override {
    // The device must hear of this before the Release below, which may destroy it.
    device_->SetHelperHoldsResources(this, false);
    device_->Release();
  }

  // Draws one segment whose pattern starts at `along` pixels; answers where the next starts.
  double DrawSegment(const PixelPipeline& p, Vec2 a, Vec2 b, double along, uint32_t argb) const {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A repeated point has no direction to divide by; it draws nothing and leaves the pattern
    // where it was.
    if (length == 0) return along;
    const double ux = dx / length, uy = dy / length;  // along the segment
    const double nx = -uy, ny = ux;                   // across it
    const double half = width_ / 2.0;
    // The extra pixel takes in the antialiased fringe, which reaches half a pixel beyond the band.
    const double reach = half + 1;
    const int x0 = std::max(p.clipLeft, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)));
    const int x1 = std::min(p.clipRight - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)));
    const int y0 = std::max(p.clipTop, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)));
    const int y1 = std::min(p.clipBottom - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)));
    const uint32_t alpha = argb >> 24, rgb = argb & 0xFFFFFFu;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const double px = x - a.x, py = y - a.y;
        const double t = px * ux + py * uy;
        // The end is left out so that, on a straight run, a pixel at a shared point belongs to the
        // next segment alone and isn't blended twice.
        if (t < 0 || t >= length) continue;
        const double d = px * nx + py * ny;
        // At scale 1, along 30 and t 5 give position 35, and 35 & 31 picks bit 3.
        const int bit = static_cast<int>(static_cast<int64_t>(std::floor((along + t) / patternScale_)) & 31);
        if (!((pattern_ >> bit) & 1)) continue;
        uint32_t cover = 255;
        if (antialias_) {
          // For width 1, d = 0 gives full cover, while |d| = 0.75 gives 0.25, a cover of 64.
          const double c = std::clamp(half + 0.5 - std::fabs(d), 0.0, 1.0);
          cover = static_cast<uint32_t>(c * 255 + 0.5);
        } else if (d < -half || d >= half) {
          continue;
        }
        const uint32_t a8 = (alpha * cover + 127) / 255;
        DrawOverlayPixel(p, x, y, a8 << 24 | rgb);
      }
    }
    return along + length;
  }

  SoftDevice* device_;
  float width_ = 1;
  bool antialias_ = false;
  bool glLines_ = false;
  uint32_t pattern_ = 0xFFFFFFFFu;
  float patternScale_ = 1;
  bool begun_ = false;
  bool lost_ = false;
};

}  // namespace

HResult CreateLine(Device* device, Line** line) {
  if (!line) return kErrInvalidCall;
  *line = nullptr;
  // A null device also ends up as null here, so both cases fail below with *line already cleared.
  SoftDevice* soft = dynamic_cast<SoftDevice*>(device);
  if (!soft) return kErrInvalidCall;
  *line = new SoftLine(soft);
  return kOk;
}

}  // namespace platform
