#pragma once
// The background: two channels, one in front and one hidden where the next picture is prepared,
// and the transitions between them (cross-fade, three-band wipe, scroll) with the sine-wave
// raster distortion. Each frame the first running effect draws the channels and runs its clock.
#include <cstdint>
#include <string>

#include "adv/AdvState.h"
#include "adv/layers/TileLayer.h"
#include "framework/Image32.h"

class CPackFile;

constexpr int kBackgroundChannels = 2;
constexpr int kBackgroundAtlases = 8;  // 1900 tiles: atlases 0 to 6 full, atlas 7 holds 108
constexpr int kBackgroundWidth = 800;
constexpr int kBackgroundHeight = 600;
// The scroll's length in screens: it covers (pages - 1) screens.
constexpr int kScrollPages = 2;

enum class ScrollDirection : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

// Clock values of the last load, shown by the load log lines.
struct LoadStamps {
  uint32_t readStart = 0;
  uint32_t readEnd = 0;
  uint32_t uploadStart = 0;
  uint32_t uploadEnd = 0;
};

// The package a background entry is read from: system.pkd for the engine's own pictures.
const CPackFile& BackgroundPack(const std::string& entryName);

class CBackgroundLayers {
 public:
  // The raster flags are the scene record's.
  CBackgroundLayers(AdvState& state, uint8_t& backgroundRaster, uint8_t& characterRaster);

  // Both picture buffers 800 x 600, the atlases and tiles, alphas 255, no cross-fade, channel 0
  // in front.
  void InitScreenTextures(platform::Device* device);
  // Loads the entry into the channel and packs it; a picture that cannot be read is logged and
  // the channel is packed again from what its buffer still holds. In script play the name the
  // channel already holds loads nothing. Always true.
  bool Load(int channel, const std::string& entryName, const CPackFile& pack);
  // Channel 0's tiles to 255, channel 1's to a.
  void SetTileAlpha(int a);
  // Alphas as SetTileAlpha(255), cross-fade off and cleared, channel 0 in front.
  void ResetTileAlpha();
  // Cross-fade and scroll off, as a restored scene starts.
  void StopTransitions();

  // The background of this frame, running the effect that draws it.
  void Draw(platform::Device* device);
  // The raster's clocks, once a frame of script play while either raster flag is set.
  void RunRasterClocks();

  // The commands' starts. Times are in ms; a time of 0 or less ends the effect in its first frame.
  void SwitchChannels();
  void StartChange(int32_t time);
  // An unknown direction keeps the last one and its speed; with no speed yet the scroll ends
  // in its first frame rather than holding the script.
  void StartScroll(const ScrollDirection* direction, int32_t time);
  void Sync();
  void StartWipe(int32_t time);
  // a degrees per row, b amplitude growth, c time, d phase speed.
  void StartRaster(int32_t a, int32_t b, int32_t c, int32_t d, bool background, bool characters);

  int FrontChannel() const { return front_; }
  void SetFrontChannel(int channel) { front_ = channel == 1 ? 1 : 0; }
  // Both channels' atlases transparent and their names forgotten.
  void ClearChannels();
  int HiddenChannel() const { return front_ == 0 ? 1 : 0; }
  CTileLayer& Channel(int channel) { return channels_[channel]; }
  const LoadStamps& Stamps() const { return stamps_; }
  // The sound commands take the read pair for their own loads.
  LoadStamps& Stamps() { return stamps_; }
  bool ChangeActive() const { return change_.active; }
  bool WipeActive() const { return wipeActive_; }
  bool ScrollActive() const { return scroll_.active; }
  float ScrollProgress() const { return scroll_.progress; }
  float RasterAmplitude() const { return raster_.amplitude; }
  // The raster's shift of the upper edge of tile row r, in pixels.
  float RasterOffset(int row) const;

 private:
  struct CrossFade {
    bool active = false;
    float alpha = 0;
    float rate = 0;
    int32_t timer = 0;  // ms
  };
  struct Scroll {
    bool active = false;
    float progress = 0;  // pixels
    float speed = 0;     // pixels per ms
    ScrollDirection direction = ScrollDirection::Up;
    int32_t pages = kScrollPages;
  };
  struct Raster {
    float degreesPerRow = 0;
    float phase = 0;  // grows with the phase speed; the drawing takes its phase from the effect timer
    float growth = 0;
    float amplitude = 0;
    float phaseSpeed = 0;
  };

  // The system menu, the reader's hiding of the window and a dialog hold the transitions.
  bool Paused() const;
  void DrawChange(platform::Device* device);
  void DrawWipe(platform::Device* device);
  void DrawScroll(platform::Device* device);
  float ScrollDistance() const;

  AdvState& state_;
  uint8_t& backgroundRaster_;
  uint8_t& characterRaster_;
  CImage32 pictures_[kBackgroundChannels];
  CTileLayer channels_[kBackgroundChannels];
  int front_ = 0;
  LoadStamps stamps_;
  CrossFade change_;
  bool wipeActive_ = false;
  float wipeSpeed_ = 0;  // alpha units per ms
  Scroll scroll_;
  Raster raster_;
};
