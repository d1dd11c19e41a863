#include "framework/MoviePlayer.h"

#include <algorithm>
#include <cmath>

#include "framework/ErrorReport.h"

using platform::HResult;
using platform::HrFailed;
using platform::kHrOk;

// The filter is handed out only once it is in the graph; after a failed creation or add the
// caller's pointer is empty, not left at an older filter.
HResult AddFilterByCLSID(platform::FilterGraph* graph, const platform::Guid& clsid, const char* name,
                         std::shared_ptr<platform::BaseFilter>* filter) {
  if (graph == nullptr || filter == nullptr) return platform::kHrPointer;
  filter->reset();
  std::shared_ptr<platform::BaseFilter> created;
  HResult hr = platform::CreateFilter(clsid, &created);
  if (HrFailed(hr)) return hr;
  hr = graph->AddFilter(created, name);
  if (HrFailed(hr)) return hr;
  *filter = std::move(created);
  return hr;
}

// The first free pin in the filter's own order wins. With none free the answer is kHrFail and a
// null pin.
HResult GetUnconnectedPin(platform::BaseFilter* filter, platform::PinDirection direction, platform::Pin** pin) {
  if (filter == nullptr || pin == nullptr) return platform::kHrPointer;
  *pin = nullptr;
  for (int i = 0; i < filter->PinCount(); ++i) {
    platform::Pin* p = filter->PinAt(i);
    if (p->Direction() == direction && p->ConnectedTo() == nullptr) {
      *pin = p;
      return kHrOk;
    }
  }
  return platform::kHrFail;
}

HResult ConnectFilters(platform::FilterGraph* graph, platform::BaseFilter* upstream,
                       platform::BaseFilter* downstream) {
  if (graph == nullptr || upstream == nullptr || downstream == nullptr) return platform::kHrPointer;
  platform::Pin* out = nullptr;
  HResult hr = GetUnconnectedPin(upstream, platform::PinDirection::Output, &out);
  if (HrFailed(hr)) return hr;
  platform::Pin* in = nullptr;
  hr = GetUnconnectedPin(downstream, platform::PinDirection::Input, &in);
  if (HrFailed(hr)) return hr;
  return graph->Connect(out, in);
}

// Adding 1 keeps the logarithm away from zero. A volume of 99 gives ln(1), so 0; 49 gives 2000 *
// ln(0.5), cut to -1386; 0, the quietest, gives -9210, so this never reaches the -10000 that Open
// uses for silence.
int32_t MovieVolumeLevel(float volume) {
  float v = std::min(std::max(volume, 0.0f), 99.0f) + 1.0f;
  double level = std::trunc(2000.0 * std::log(v / 100.0));
  return static_cast<int32_t>(std::clamp(level, -10000.0, 0.0));
}

CMoviePlayer::CMoviePlayer() = default;

// ReleaseAll comes first because it stops the graph while the renderer still exists; the device
// reference goes last, after the texture.
CMoviePlayer::~CMoviePlayer() {
  ReleaseAll();
  m_pRendererFilter.reset();
  m_pEvents.reset();
  m_pPosition.reset();
  m_pControl.reset();
  m_pGraph.reset();
  platform::SafeRelease(m_pFrameTexture);
  platform::SafeRelease(m_pDevice);
}

// After an error the parts built so far stay in the members until ReleaseAll or the destructor
// drops them.
HResult CMoviePlayer::Open(platform::Device* device, const std::wstring& file, bool withAudio, float volume) {
  // The new reference is taken before the old one is dropped, so opening again with the same
  // device cannot free it in between.
  if (device) device->AddRef();
  platform::SafeRelease(m_pDevice);
  m_pDevice = device;
  int32_t level = MovieVolumeLevel(volume);

  if (HrFailed(platform::CreateFilterGraph(platform::kClsidFilterGraph, &m_pGraph))) return platform::kHrFail;

  HResult hr = kHrOk;
  auto renderer = std::make_shared<CMovieTexture>(nullptr, &hr);
  if (HrFailed(hr)) {
    ErrorBox("Could not create texture renderer object!  hr=0x%x", static_cast<unsigned>(hr));
    return platform::kHrFail;
  }
  renderer->SetDevice(m_pDevice);
  m_pRenderer = renderer.get();
  m_pRendererFilter = renderer;
  hr = m_pGraph->AddFilter(m_pRendererFilter, "TextureRenderer");
  if (HrFailed(hr)) {
    ErrorBox("Could not add renderer filter to graph!  hr=0x%x", static_cast<unsigned>(hr));
    return hr;
  }

  std::shared_ptr<platform::BaseFilter> splitter, videoDecoder, audioDecoder, soundRenderer;
  const struct {
    const platform::Guid* clsid;
    const char* name;
    std::shared_ptr<platform::BaseFilter>* filter;
  } kFilters[] = {
      {&platform::kClsidMpeg1Splitter, "MPEG-I Stream Splitter", &splitter},
      {&platform::kClsidMpegVideoDecoder, "MPEG Video Decoder", &videoDecoder},
      {&platform::kClsidMpegAudioDecoder, "MPEG Audio Decoder", &audioDecoder},
      {&platform::kClsidDirectSoundRenderer, "Default DirectSound Device", &soundRenderer},
  };
  for (const auto& f : kFilters) {
    hr = AddFilterByCLSID(m_pGraph.get(), *f.clsid, f.name, f.filter);
    if (HrFailed(hr)) {
      ErrorBox("Could not add renderer filter to graph!  %s hr=0x%x", f.name, static_cast<unsigned>(hr));
      return hr;
    }
  }

  std::shared_ptr<platform::BaseFilter> source;
  hr = m_pGraph->AddSourceFilter(file, "SOURCE", &source);
  if (hr == platform::kHrNotFound) {
    ErrorBox(
        "Could not add source filter to graph!  (hr==VFW_E_NOT_FOUND)\r\n\r\n"
        "This sample reads a media file from the DirectX SDK's media path.\r\n"
        "Please install the DirectX 9 SDK on this machine.");
    return hr;
  }
  if (HrFailed(hr)) {
    ErrorBox("Could not add source filter to graph!  hr=0x%x", static_cast<unsigned>(hr));
    return hr;
  }

  platform::Pin* sourceOut = nullptr;
  platform::Pin* rendererIn = nullptr;
  if (!HrFailed(source->FindPin("Output", &sourceOut))) {
    if (withAudio) {
      // The order matters. The splitter is fed first, because its output pins come from the stream
      // it reads. ConnectFilters then takes the first free output, so the video decoder gets the
      // splitter's first and the audio decoder the next; with no second output free, Open fails.
      const std::pair<platform::BaseFilter*, platform::BaseFilter*> kLinks[] = {
          {source.get(), splitter.get()},
          {splitter.get(), videoDecoder.get()},
          {splitter.get(), audioDecoder.get()},
          {audioDecoder.get(), soundRenderer.get()},
      };
      for (const auto& link : kLinks) {
        hr = ConnectFilters(m_pGraph.get(), link.first, link.second);
        if (HrFailed(hr)) return hr;
      }
      hr = m_pRendererFilter->FindPin("In", &rendererIn);
      if (HrFailed(hr)) {
        ErrorBox("Could not find input pin!  hr=0x%x", static_cast<unsigned>(hr));
        return hr;
      }
      platform::Pin* decoderOut = nullptr;
      hr = videoDecoder->FindPin("Out", &decoderOut);
      if (HrFailed(hr)) {
        ErrorBox("Could not find output pin!  hr=0x%x", static_cast<unsigned>(hr));
        return hr;
      }
      hr = m_pGraph->Connect(decoderOut, rendererIn);
      if (HrFailed(hr)) {
        ErrorBox("Could not connect pins!  hr=0x%x", static_cast<unsigned>(hr));
        return hr;
      }
      std::shared_ptr<platform::BasicAudio> audio = m_pGraph;
      audio->PutVolume(level);
    } else {
      hr = m_pRendererFilter->FindPin("In", &rendererIn);
      if (HrFailed(hr)) {
        ErrorBox("Could not find input pin!  hr=0x%x", static_cast<unsigned>(hr));
        return hr;
      }
      // Connect may put the filters it needs between the two pins, trying those already in the
      // graph. No sound is joined on this path, so no volume is set.
      hr = m_pGraph->Connect(sourceOut, rendererIn);
      if (HrFailed(hr)) {
        ErrorBox("Could not connect pins!  hr=0x%x", static_cast<unsigned>(hr));
        return hr;
      }
    }
  } else {
    hr = m_pGraph->RenderFile(file);
    if (HrFailed(hr)) return hr;
    std::shared_ptr<platform::BasicAudio> audio = m_pGraph;
    // RenderFile may have joined the sound as well, so a movie without audio is silenced with the
    // lowest volume, -10000.
    audio->PutVolume(withAudio ? level : -10000);
  }

  m_pControl = m_pGraph;
  m_pPosition = m_pGraph;
  m_pEvents = m_pGraph;
  platform::Texture* frame = m_pRenderer->GetTexture();
  // A graph that never agreed on a picture leaves the renderer without textures.
  if (frame == nullptr) return platform::kHrFail;
  frame->AddRef();
  platform::SafeRelease(m_pFrameTexture);
  m_pFrameTexture = frame;
  m_pRenderer->GetVideoSize(&m_VideoWidth, &m_VideoHeight, &m_SourcePitch);
  platform::SurfaceDesc desc;
  m_pFrameTexture->GetLevelDesc(0, &desc);
  // The texture can be larger than the picture: 320 x 240 within 512 x 256 gives 0.625 and 0.9375,
  // the texture coordinates of the picture's far corner.
  m_UScale = static_cast<float>(m_VideoWidth) / static_cast<float>(desc.width);
  m_VScale = static_cast<float>(m_VideoHeight) / static_cast<float>(desc.height);
  m_TextureWidth = static_cast<int32_t>(desc.width);
  m_TextureHeight = static_cast<int32_t>(desc.height);
  return kHrOk;
}

HResult CMoviePlayer::Run() {
  if (m_pControl == nullptr) return platform::kHrPointer;
  return m_pControl->Run();
}

// Takes at most one event a call and does not wait, as the timeout is 0. The result is -1 when
// playback has completed, with the graph told to stop, and 0 in every other case.
int CMoviePlayer::CheckEvents() {
  if (m_pEvents == nullptr) return 0;
  int32_t code = 0;
  intptr_t param1 = 0;
  intptr_t param2 = 0;
  if (HrFailed(m_pEvents->GetEvent(&code, &param1, &param2, 0))) return 0;
  if (code == platform::kEcComplete) {
    m_pControl->Stop();
    return -1;
  }
  m_pEvents->FreeEventParams(code, param1, param2);
  return 0;
}

// The caller owns the added reference and has to release it. Without a frame texture the call
// still succeeds and gives null.
HResult CMoviePlayer::GetTexture(platform::Texture** texture) {
  if (texture == nullptr) return platform::kHrPointer;
  if (m_pFrameTexture) m_pFrameTexture->AddRef();
  *texture = m_pFrameTexture;
  return kHrOk;
}

void CMoviePlayer::GetScale(float* u, float* v) {
  if (u) *u = m_UScale;
  if (v) *v = m_VScale;
}

double CMoviePlayer::GetStopTime() {
  double seconds = 0.0;
  if (m_pPosition) m_pPosition->GetStopTime(&seconds);
  return seconds;
}

// Stopping comes first, so that no frame is delivered while filters and texture are taken away.
// The device reference stays until the destructor or another Open.
void CMoviePlayer::ReleaseAll() {
  if (m_pControl) m_pControl->Stop();
  m_pControl.reset();
  m_pEvents.reset();
  m_pPosition.reset();
  m_pGraph.reset();
  m_pRendererFilter.reset();
  platform::SafeRelease(m_pFrameTexture);
  // The renderer lives only as long as the graph and the filter pointer hold it.
  m_pRenderer = nullptr;
}
