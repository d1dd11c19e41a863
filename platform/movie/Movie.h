#pragma once
// The movie graph: the DirectShow calls the movie player makes, under our own names. Filters are
// created by class identifier and added to a graph; their pins are connected directly, or by
// the graph inserting the filters it holds (or new ones) between them; RenderFile builds the
// whole pipeline of a file. Once run, the graph demuxes and decodes an MPEG-1 system stream on
// its own streaming thread and hands the video, as bottom-up RGB24 rows, to a renderer derived
// from BaseVideoRenderer at each frame's presentation time. The reference clock is the sound
// track's play position while it plays through platform/sound, else the platform clock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SoundDevice;

using HResult = int32_t;

constexpr HResult kHrOk = 0;                                                    // S_OK
constexpr HResult kHrFalse = 1;                                                 // S_FALSE
constexpr HResult kHrPartialRender = 0x00040242;                                // VFW_S_PARTIAL_RENDER
constexpr HResult kHrDuplicateName = 0x0004022D;                                // VFW_S_DUPLICATE_NAME
constexpr HResult kHrNotImplemented = static_cast<HResult>(0x80004001u);        // E_NOTIMPL
constexpr HResult kHrPointer = static_cast<HResult>(0x80004003u);               // E_POINTER
constexpr HResult kHrAbort = static_cast<HResult>(0x80004004u);                 // E_ABORT
constexpr HResult kHrFail = static_cast<HResult>(0x80004005u);                  // E_FAIL
constexpr HResult kHrUnexpected = static_cast<HResult>(0x8000FFFFu);            // E_UNEXPECTED
constexpr HResult kHrInvalidArg = static_cast<HResult>(0x80070057u);            // E_INVALIDARG
constexpr HResult kHrClassNotRegistered = static_cast<HResult>(0x80040154u);    // REGDB_E_CLASSNOTREG
constexpr HResult kHrInvalidDirection = static_cast<HResult>(0x80040208u);      // VFW_E_INVALID_DIRECTION
constexpr HResult kHrAlreadyConnected = static_cast<HResult>(0x80040204u);      // VFW_E_ALREADY_CONNECTED
constexpr HResult kHrNotFound = static_cast<HResult>(0x80040216u);              // VFW_E_NOT_FOUND
constexpr HResult kHrCannotConnect = static_cast<HResult>(0x80040217u);         // VFW_E_CANNOT_CONNECT
constexpr HResult kHrCannotRender = static_cast<HResult>(0x80040218u);          // VFW_E_CANNOT_RENDER
constexpr HResult kHrTypeNotAccepted = static_cast<HResult>(0x8004022Au);       // VFW_E_TYPE_NOT_ACCEPTED
constexpr HResult kHrInvalidFileFormat = static_cast<HResult>(0x8004022Fu);     // VFW_E_INVALID_FILE_FORMAT
constexpr HResult kHrNotInGraph = static_cast<HResult>(0x8004025Fu);            // VFW_E_NOT_IN_GRAPH

inline bool HrFailed(HResult hr) { return hr < 0; }

struct Guid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};
bool operator==(const Guid& a, const Guid& b);

// Class identifiers of the graph and of the filters it can create.
constexpr Guid kClsidFilterGraph{0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid kClsidMpeg1Splitter{0x336475D0, 0x942A, 0x11CE, {0xA8, 0x70, 0x00, 0xAA, 0x00, 0x2F, 0xEA, 0xB5}};
constexpr Guid kClsidMpegVideoDecoder{0xFEB50740, 0x7BEF, 0x11CE, {0x9B, 0xD9, 0x00, 0x00, 0xE2, 0x02, 0x59, 0x9C}};
constexpr Guid kClsidMpegAudioDecoder{0x4A2286E0, 0x7BEF, 0x11CE, {0x9B, 0xD9, 0x00, 0x00, 0xE2, 0x02, 0x59, 0x9C}};
constexpr Guid kClsidDirectSoundRenderer{0x79376820, 0x07D0, 0x11CF, {0xA2, 0x4D, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x67}};

// Media types.
constexpr Guid kMediaTypeVideo{0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr Guid kMediaTypeAudio{0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr Guid kMediaTypeStream{0xE436EB83, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid kMediaSubtypeMpeg1System{0xE436EB84, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid kMediaSubtypeMpeg1Payload{0xE436EB81, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid kMediaSubtypeMpeg1AudioPayload{0x00000050, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr Guid kMediaSubtypePcm{0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr Guid kMediaSubtypeRgb565{0xE436EB7B, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid kMediaSubtypeRgb24{0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid kMediaSubtypeRgb32{0xE436EB7E, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid kFormatVideoInfo{0x05589F80, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
constexpr Guid kFormatWaveFormatEx{0x05589F81, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
constexpr Guid kFormatMpegVideo{0x05589F82, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
constexpr Guid kFormatNone{0x0F6417D6, 0xC318, 0x11D0, {0xA4, 0x3F, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

// The picture header of a video media type (not the glyph layer's DIB header of the same shape).
struct VideoBitmapHeader {
  int32_t width = 0;
  int32_t height = 0;  // positive: rows bottom-up, as a DIB
  uint16_t planes = 1;
  uint16_t bitCount = 0;
  uint32_t compression = 0;  // 0: uncompressed RGB
  uint32_t sizeImage = 0;
};

struct VideoInfoHeader {
  int64_t avgTimePerFrame = 0;  // 100 ns units
  VideoBitmapHeader bmiHeader;
};

struct MediaType {
  Guid majorType{};
  Guid subType{};
  Guid formatType{};
  VideoInfoHeader videoInfo;  // meaningful when formatType is kFormatVideoInfo
  uint32_t sampleRate = 0;    // audio types
  uint16_t channels = 0;
};

// One decoded frame, valid for the call it is handed to.
class MediaSample {
 public:
  MediaSample(uint8_t* data, int32_t length, int64_t start, int64_t end)
      : data_(data), length_(length), start_(start), end_(end) {}
  HResult GetPointer(uint8_t** data) const;
  int32_t GetActualDataLength() const { return length_; }
  // Stream times in 100 ns units.
  HResult GetTime(int64_t* start, int64_t* end) const;

 private:
  uint8_t* data_;
  int32_t length_;
  int64_t start_;
  int64_t end_;
};

enum class PinDirection { Input, Output };

class BaseFilter;
class FilterGraph;

class Pin {
 public:
  Pin(BaseFilter& owner, std::string name, PinDirection direction)
      : owner_(owner), name_(std::move(name)), direction_(direction) {}
  Pin(const Pin&) = delete;
  Pin& operator=(const Pin&) = delete;
  const std::string& Name() const { return name_; }
  PinDirection Direction() const { return direction_; }
  // The pin at the other end, or null while unconnected.
  Pin* ConnectedTo() const { return peer_; }
  // kHrNotFound while unconnected (VFW_E_NOT_CONNECTED in the original's terms).
  HResult ConnectionMediaType(MediaType* type) const;
  BaseFilter& Filter() const { return owner_; }

 private:
  friend class FilterGraph;
  BaseFilter& owner_;
  std::string name_;
  PinDirection direction_;
  Pin* peer_ = nullptr;
  MediaType type_;
};

namespace movie_detail {
enum class FilterKind { Source, Splitter, VideoDecoder, AudioDecoder, AudioRenderer, VideoRenderer };
struct SplitterInfo;
struct Pipeline;
}  // namespace movie_detail

class BaseFilter {
 public:
  virtual ~BaseFilter();
  BaseFilter(const BaseFilter&) = delete;
  BaseFilter& operator=(const BaseFilter&) = delete;

  const Guid& ClassId() const { return clsid_; }
  // The name given when it was added to a graph.
  const std::string& Name() const { return name_; }
  int PinCount() const { return static_cast<int>(pins_.size()); }
  Pin* PinAt(int index) const;
  // The pin with that name; kHrNotFound when there is none.
  HResult FindPin(const std::string& id, Pin** pin) const;

 protected:
  BaseFilter(const Guid& clsid, movie_detail::FilterKind kind);
  Pin* AddPin(const std::string& name, PinDirection direction);

 private:
  friend class FilterGraph;
  friend HResult CreateFilter(const Guid& clsid, std::shared_ptr<BaseFilter>* filter);

  Guid clsid_;
  movie_detail::FilterKind kind_;
  std::string name_;
  FilterGraph* graph_ = nullptr;
  std::vector<std::unique_ptr<Pin>> pins_;
  std::string hostPath_;                                   // the source's file
  std::shared_ptr<movie_detail::SplitterInfo> splitter_;  // what the splitter found in it
};

// The renderer base of the program's own video renderer. It has one input pin, "In"; the graph
// offers it media types through CheckMediaType, gives it the one agreed on through
// SetMediaType (a failure refuses the connection) and hands it every frame through
// DoRenderSample, on the graph's streaming thread.
class BaseVideoRenderer : public BaseFilter {
 public:
  // The name and outer object of the original are accepted for its shape only.
  BaseVideoRenderer(const Guid& clsid, const char* name, void* outer, HResult* result);
  virtual HResult CheckMediaType(const MediaType* type) = 0;
  virtual HResult SetMediaType(const MediaType* type);
  virtual HResult DoRenderSample(MediaSample* sample) = 0;
};

// Creates a filter the graph knows by class identifier; kHrClassNotRegistered for others.
HResult CreateFilter(const Guid& clsid, std::shared_ptr<BaseFilter>* filter);

// Event codes of the media event interface.
constexpr int32_t kEcComplete = 0x01;

// The control, position, event and audio interfaces of a graph.
class MediaControl {
 public:
  virtual ~MediaControl() = default;
  virtual HResult Run() = 0;
  virtual HResult Stop() = 0;
};

class MediaPosition {
 public:
  virtual ~MediaPosition() = default;
  // Seconds; the movie's length once its file is connected.
  virtual HResult GetStopTime(double* seconds) = 0;
  virtual HResult GetDuration(double* seconds) = 0;
};

class MediaEvent {
 public:
  virtual ~MediaEvent() = default;
  // The next event; kHrAbort when none comes within the time-out (0: no waiting).
  virtual HResult GetEvent(int32_t* code, intptr_t* param1, intptr_t* param2, uint32_t timeoutMs) = 0;
  virtual HResult FreeEventParams(int32_t code, intptr_t param1, intptr_t param2) = 0;
};

class BasicAudio {
 public:
  virtual ~BasicAudio() = default;
  // Hundredths of a decibel, -10000..0 (else kHrInvalidArg); kHrNotImplemented when the graph
  // renders no sound.
  virtual HResult PutVolume(int32_t level) = 0;
  virtual HResult GetVolume(int32_t* level) = 0;
};

namespace movie_detail {
class Streamer;
}

class FilterGraph : public MediaControl, public MediaPosition, public MediaEvent, public BasicAudio {
 public:
  FilterGraph();
  ~FilterGraph() override;  // stops the streaming thread
  FilterGraph(const FilterGraph&) = delete;
  FilterGraph& operator=(const FilterGraph&) = delete;

  // A second filter under a taken name gets " 0001" appended and kHrDuplicateName.
  HResult AddFilter(const std::shared_ptr<BaseFilter>& filter, const std::string& name);
  // A file source with the pin "Output"; kHrNotFound when the file does not exist. The name is
  // a Windows-form path.
  HResult AddSourceFilter(const std::wstring& file, const std::string& name, std::shared_ptr<BaseFilter>* filter);
  // Directly, else through filters of the graph inserted between, or new ones of the classes
  // the graph holds none of with a free input.
  HResult Connect(Pin* out, Pin* in);
  // A source for the file and every stream in it rendered, using the graph's filters first.
  HResult RenderFile(const std::wstring& file);
  HResult FindFilterByName(const std::string& name, std::shared_ptr<BaseFilter>* filter) const;

  HResult Run() override;
  HResult Stop() override;
  HResult GetStopTime(double* seconds) override;
  HResult GetDuration(double* seconds) override;
  HResult GetEvent(int32_t* code, intptr_t* param1, intptr_t* param2, uint32_t timeoutMs) override;
  HResult FreeEventParams(int32_t code, intptr_t param1, intptr_t param2) override;
  HResult PutVolume(int32_t level) override;
  HResult GetVolume(int32_t* level) override;

  struct Events;

 private:
  std::vector<MediaType> Offered(const Pin& out) const;
  HResult Receive(Pin* out, Pin* in, const MediaType& type);
  HResult ConnectDirect(Pin* out, Pin* in);
  HResult ConnectThrough(Pin* out, Pin* in, int depth);
  HResult RenderPin(Pin* out, int depth);
  int RenderOutputs(BaseFilter* filter, int depth, int* total);
  bool Tried(BaseFilter* filter, Pin* out, Pin* in, int depth);
  void Disconnect(Pin* out);
  movie_detail::Pipeline BuildPipeline() const;
  HResult AddCreated(const Guid& clsid, BaseFilter** added);
  void RemoveFilter(BaseFilter* filter);
  bool HasFreeFilter(const Guid& clsid) const;

  std::vector<std::shared_ptr<BaseFilter>> filters_;
  std::unique_ptr<Events> events_;
  std::unique_ptr<movie_detail::Streamer> streamer_;
  std::atomic<int32_t> volume_{0};
};

// Creates the graph for kClsidFilterGraph; kHrClassNotRegistered for another identifier.
HResult CreateFilterGraph(const Guid& clsid, std::shared_ptr<FilterGraph>* graph);

// The sound device the movie sound renderer plays on, as the system's one audio device; when
// none is set the renderer opens its own with SoundDevice::Create. Not owned; stop the movies and
// clear it before destroying the device.
void SetMovieSoundDevice(SoundDevice* device);

}  // namespace platform
