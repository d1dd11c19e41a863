#pragma once
// One showing of a movie: the filter graph from the file to the texture renderer (and, when
// asked, the sound track to the sound renderer), run, polled once a frame for its end and
// deleted when it ends or is cancelled.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/MovieTexture.h"
#include "platform/gfx/Gfx.h"
#include "platform/movie/Movie.h"

class CMoviePlayer {
 public:
  CMoviePlayer();
  ~CMoviePlayer();
  CMoviePlayer(const CMoviePlayer&) = delete;
  CMoviePlayer& operator=(const CMoviePlayer&) = delete;

  // volume: a percentage. The graph is built, not started.
  platform::HResult Open(platform::Device* device, const std::wstring& file, bool withAudio, float volume);
  platform::HResult Run();
  // -1 once the movie has completed (the graph is then stopped), else 0.
  int CheckEvents();
  // The frame texture with a reference added.
  platform::HResult GetTexture(platform::Texture** texture);
  void GetScale(float* u, float* v);
  // Seconds; right after Open, the movie's length.
  double GetStopTime();
  void ReleaseAll();

  CMovieTexture* Renderer() const { return m_pRenderer; }

 private:
  platform::Device* m_pDevice = nullptr;
  platform::Texture* m_pFrameTexture = nullptr;
  std::shared_ptr<platform::FilterGraph> m_pGraph;
  std::shared_ptr<platform::MediaControl> m_pControl;
  std::shared_ptr<platform::MediaPosition> m_pPosition;
  std::shared_ptr<platform::MediaEvent> m_pEvents;
  std::shared_ptr<platform::BaseFilter> m_pRendererFilter;
  int32_t m_VideoWidth = 0;
  int32_t m_VideoHeight = 0;
  int32_t m_SourcePitch = 0;
  float m_UScale = 1.0f;
  float m_VScale = 1.0f;
  CMovieTexture* m_pRenderer = nullptr;
  int32_t m_TextureWidth = 0;
  int32_t m_TextureHeight = 0;
};

// The graph-building helpers of the player.
platform::HResult AddFilterByCLSID(platform::FilterGraph* graph, const platform::Guid& clsid, const char* name,
                                   std::shared_ptr<platform::BaseFilter>* filter);
platform::HResult GetUnconnectedPin(platform::BaseFilter* filter, platform::PinDirection direction,
                                    platform::Pin** pin);
platform::HResult ConnectFilters(platform::FilterGraph* graph, platform::BaseFilter* upstream,
                                 platform::BaseFilter* downstream);

// The sound renderer's level for a volume percentage: trunc(2000 ln(v / 100)) with v the
// volume limited to 0..99, plus 1, and the level limited to -10000..0.
int32_t MovieVolumeLevel(float volume);
