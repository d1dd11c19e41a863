/*
 * Builds a graph of filters joined at their pins and starts its playback. A link is made when
 * Receive accepts for the input pin one of the types that Offered lists for the output pin.
 * ConnectDirect makes a single link, while ConnectThrough and RenderPin search for longer chains:
 * they try a filter, go on from its outputs and undo a failed attempt with Disconnect. A splitter
 * has output pins just while a file is connected to it. The filters pass no data here: Run
 * condenses the links into a Pipeline and gives that to a Streamer.
 */
#include <cstring>

#include "platform/movie/Movie.h"
#include "platform/movie/MovieInternal.h"
#include "platform/sys/Path.h"
#include "platform/text/Text.h"

namespace platform {

using movie_detail::FilterKind;

namespace {

// Deep enough for source, splitter, decoder, renderer.
constexpr int kMaxInsertDepth = 4;

// AddCreated names the filters it makes with these texts, and FindFilterByName finds them by the
// same texts, so changing one changes what callers must ask for.
const char* FriendlyName(FilterKind kind) {
  switch (kind) {
    case FilterKind::Splitter: return "MPEG-I Stream Splitter";
    case FilterKind::VideoDecoder: return "MPEG Video Decoder";
    case FilterKind::AudioDecoder: return "MPEG Audio Decoder";
    case FilterKind::AudioRenderer: return "Default DirectSound Device";
    default: return "Filter";
  }
}

std::string WideToUtf8(const std::wstring& wide) {
  std::u32string text;
  // Takes each wchar_t as one code point, which fits platforms where it has 32 bits, such as
  // Linux.
  for (wchar_t c : wide) text += static_cast<char32_t>(c);
  return Utf32ToUtf8(text);
}

// The file name is a Windows-form path; it goes through the same mapping as every other path.
std::string HostPathOf(const std::wstring& file) {
  std::string utf8 = WideToUtf8(file);
  // A name that has no Shift-JIS form cannot go through ToHostPath; it stays in UTF-8 and just
  // gets its backslashes turned into slashes.
  if (auto sjis = Utf8ToSjis(utf8)) return ToHostPath(*sjis);
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }
  return utf8;
}

MediaType TypeOf(const Guid& major, const Guid& sub, const Guid& format) {
  MediaType t;
  t.majorType = major;
  t.subType = sub;
  t.formatType = format;
  return t;
}


}  // namespace

bool operator==(const Guid& a, const Guid& b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

HResult MediaSample::GetPointer(uint8_t** data) const {
  if (data == nullptr) return kHrPointer;
  *data = data_;
  return kHrOk;
}

HResult MediaSample::GetTime(int64_t* start, int64_t* end) const {
  if (start == nullptr || end == nullptr) return kHrPointer;
  *start = start_;
  *end = end_;
  return kHrOk;
}

HResult Pin::ConnectionMediaType(MediaType* type) const {
  if (type == nullptr) return kHrPointer;
  if (peer_ == nullptr) return kHrNotFound;
  *type = type_;
  return kHrOk;
}

BaseFilter::BaseFilter(const Guid& clsid, FilterKind kind) : clsid_(clsid), kind_(kind) {}

BaseFilter::~BaseFilter() = default;

Pin* BaseFilter::PinAt(int index) const {
  if (index < 0 || index >= PinCount()) return nullptr;
  return pins_[static_cast<size_t>(index)].get();
}

HResult BaseFilter::FindPin(const std::string& id, Pin** pin) const {
  if (pin == nullptr) return kHrPointer;
  *pin = nullptr;
  for (const auto& p : pins_) {
    if (p->Name() == id) {
      *pin = p.get();
      return kHrOk;
    }
  }
  return kHrNotFound;
}

// The pins are held by pointer, so a Pin* stays valid when the list grows, as it does when a
// splitter gets its outputs in the middle of a connection.
Pin* BaseFilter::AddPin(const std::string& name, PinDirection direction) {
  pins_.push_back(std::make_unique<Pin>(*this, name, direction));
  return pins_.back().get();
}

BaseVideoRenderer::BaseVideoRenderer(const Guid& clsid, const char*, void*, HResult* result)
    : BaseFilter(clsid, FilterKind::VideoRenderer) {
  AddPin("In", PinDirection::Input);
  if (result) *result = kHrOk;
}

HResult BaseVideoRenderer::SetMediaType(const MediaType*) { return kHrOk; }

namespace {

// The built-in filters differ only in their pins and in what the graph does with them.
class BuiltInFilter : public BaseFilter {
 public:
  BuiltInFilter(const Guid& clsid, FilterKind kind) : BaseFilter(clsid, kind) {}
};

}  // namespace

// The order of the pins matters: Offered reads a decoder's input as pin 0 and BuildPipeline its
// output as pin 1. The splitter starts with its input alone and gets its outputs in Receive.
HResult CreateFilter(const Guid& clsid, std::shared_ptr<BaseFilter>* filter) {
  if (filter == nullptr) return kHrPointer;
  filter->reset();
  std::shared_ptr<BaseFilter> made;
  if (clsid == kClsidMpeg1Splitter) {
    made = std::make_shared<BuiltInFilter>(clsid, FilterKind::Splitter);
    made->AddPin("Input", PinDirection::Input);
  } else if (clsid == kClsidMpegVideoDecoder) {
    made = std::make_shared<BuiltInFilter>(clsid, FilterKind::VideoDecoder);
    made->AddPin("In", PinDirection::Input);
    made->AddPin("Out", PinDirection::Output);
  } else if (clsid == kClsidMpegAudioDecoder) {
    made = std::make_shared<BuiltInFilter>(clsid, FilterKind::AudioDecoder);
    made->AddPin("In", PinDirection::Input);
    made->AddPin("Out", PinDirection::Output);
  } else if (clsid == kClsidDirectSoundRenderer) {
    made = std::make_shared<BuiltInFilter>(clsid, FilterKind::AudioRenderer);
    made->AddPin("Audio Input pin (rendered)", PinDirection::Input);
  } else {
    return kHrClassNotRegistered;
  }
  *filter = std::move(made);
  return kHrOk;
}

// The header knows this type by name alone. It must be complete before the constructor and
// destructor below, which create and delete it through the unique_ptr.
struct FilterGraph::Events : movie_detail::EventQueue {};

FilterGraph::FilterGraph() : events_(std::make_unique<Events>()) {}

FilterGraph::~FilterGraph() {
  // Playback ends before the links and filters it was built from are taken apart.
  Stop();
  // Filters held elsewhere outlive the graph without pointers into the filters that go with it.
  for (const auto& f : filters_) {
    for (const auto& p : f->pins_) p->peer_ = nullptr;
    f->graph_ = nullptr;
  }
}

HResult CreateFilterGraph(const Guid& clsid, std::shared_ptr<FilterGraph>* graph) {
  if (graph == nullptr) return kHrPointer;
  graph->reset();
  if (!(clsid == kClsidFilterGraph)) return kHrClassNotRegistered;
  *graph = std::make_shared<FilterGraph>();
  return kHrOk;
}

HResult FilterGraph::AddFilter(const std::shared_ptr<BaseFilter>& filter, const std::string& name) {
  if (filter == nullptr) return kHrPointer;
  // A filter belongs to one graph at a time, this one included, so adding it twice fails.
  if (filter->graph_ != nullptr) return kHrUnexpected;
  std::string unique = name;
  HResult result = kHrOk;
  // Tries the plain name, then counts up until one is free: three filters added as "A" become "A",
  // "A 0001" and "A 0002". The duplicate code is positive, so HrFailed does not take it for an
  // error.
  for (int n = 1;; ++n) {
    bool taken = false;
    for (const auto& f : filters_) taken = taken || f->name_ == unique;
    if (!taken) break;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, " %04d", n);
    unique = name + suffix;
    result = kHrDuplicateName;
  }
  filter->name_ = unique;
  filter->graph_ = this;
  filters_.push_back(filter);
  return result;
}

HResult FilterGraph::AddSourceFilter(const std::wstring& file, const std::string& name,
                                     std::shared_ptr<BaseFilter>* filter) {
  if (filter == nullptr) return kHrPointer;
  filter->reset();
  std::string host = HostPathOf(file);
  // Opened just to learn whether the file can be read. The path is kept in the filter, and the
  // content is looked at when a splitter is connected.
  std::FILE* f = std::fopen(host.c_str(), "rb");
  if (f == nullptr) return kHrNotFound;
  std::fclose(f);
  // The empty class identifier equals none of those CreateFilter knows, so HasFreeFilter never
  // counts a source.
  auto source = std::make_shared<BuiltInFilter>(Guid{}, FilterKind::Source);
  source->AddPin("Output", PinDirection::Output);
  source->hostPath_ = host;
  HResult hr = AddFilter(source, name);
  if (HrFailed(hr)) return hr;
  *filter = std::move(source);
  // A changed name is not reported here: adding the same file twice gives kHrOk both times.
  return kHrOk;
}

HResult FilterGraph::FindFilterByName(const std::string& name, std::shared_ptr<BaseFilter>* filter) const {
  if (filter == nullptr) return kHrPointer;
  filter->reset();
  for (const auto& f : filters_) {
    if (f->name_ == name) {
      *filter = f;
      return kHrOk;
    }
  }
  return kHrNotFound;
}

namespace {

// Null means that the filter has no pin of this direction or that all of them are in use.
Pin* FirstUnconnected(const BaseFilter& filter, PinDirection direction) {
  for (int i = 0; i < filter.PinCount(); ++i) {
    Pin* p = filter.PinAt(i);
    if (p->Direction() == direction && p->ConnectedTo() == nullptr) return p;
  }
  return nullptr;
}

}  // namespace

// The types follow from the kind of filter and from what its input is connected to. A decoder with
// a free input offers none, so its output cannot be linked before its input is.
std::vector<MediaType> FilterGraph::Offered(const Pin& out) const {
  const BaseFilter& f = out.Filter();
  std::vector<MediaType> types;
  switch (f.kind_) {
    case FilterKind::Source:
      types.push_back(TypeOf(kMediaTypeStream, kMediaSubtypeMpeg1System, kFormatNone));
      break;
    case FilterKind::Splitter: {
      // Output pins exist on a splitter just while splitter_ is set: Receive creates both and
      // Disconnect removes both.
      const movie_detail::SplitterInfo& info = *f.splitter_;
      if (out.Name() == "Video") {
        MediaType t = TypeOf(kMediaTypeVideo, kMediaSubtypeMpeg1Payload, kFormatMpegVideo);
        t.videoInfo.bmiHeader.width = info.width;
        t.videoInfo.bmiHeader.height = info.height;
        t.videoInfo.avgTimePerFrame = info.frameTime;
        types.push_back(t);
      } else {
        MediaType t = TypeOf(kMediaTypeAudio, kMediaSubtypeMpeg1AudioPayload, kFormatWaveFormatEx);
        t.sampleRate = info.sampleRate;
        t.channels = info.channels;
        types.push_back(t);
      }
      break;
    }
    case FilterKind::VideoDecoder: {
      const Pin* in = f.PinAt(0);
      if (in->peer_ == nullptr) break;
      const VideoInfoHeader& v = in->type_.videoInfo;
      // In the order the decoder prefers them; the renderer picks.
      const struct {
        const Guid* sub;
        uint16_t bits;
      } kRgb[] = {{&kMediaSubtypeRgb32, 32}, {&kMediaSubtypeRgb24, 24}, {&kMediaSubtypeRgb565, 16}};
      for (const auto& rgb : kRgb) {
        MediaType t = TypeOf(kMediaTypeVideo, *rgb.sub, kFormatVideoInfo);
        VideoBitmapHeader& b = t.videoInfo.bmiHeader;
        b.width = v.bmiHeader.width;
        b.height = v.bmiHeader.height;
        b.bitCount = rgb.bits;
        // Rows are padded to a multiple of four bytes, as in a DIB. With a width of 10 at 24 bits
        // a row has 30 bytes, (30 + 3) & ~3 gives 32, and 8 rows need 256.
        b.sizeImage = static_cast<uint32_t>(((b.width * rgb.bits / 8 + 3) & ~3) * b.height);
        t.videoInfo.avgTimePerFrame = v.avgTimePerFrame;
        types.push_back(t);
      }
      break;
    }
    case FilterKind::AudioDecoder: {
      const Pin* in = f.PinAt(0);
      if (in->peer_ == nullptr) break;
      MediaType t = TypeOf(kMediaTypeAudio, kMediaSubtypePcm, kFormatWaveFormatEx);
      t.sampleRate = in->type_.sampleRate;
      // The decoder puts out mono or stereo: a count of 0 or 1 gives 1, anything above gives 2.
      t.channels = static_cast<uint16_t>(in->type_.channels > 1 ? 2 : 1);
      types.push_back(t);
      break;
    }
    default:
      break;
  }
  return types;
}

HResult FilterGraph::Receive(Pin* out, Pin* in, const MediaType& t) {
  BaseFilter& f = in->Filter();
  switch (f.kind_) {
    case FilterKind::Splitter: {
      if (!(t.majorType == kMediaTypeStream && t.subType == kMediaSubtypeMpeg1System)) return kHrTypeNotAccepted;
      // Offered gives the system stream type for sources alone, so the filter on the other side
      // has a file path. Probing it here tells which output pins the splitter needs.
      auto info = movie_detail::ProbeSystemStream(out->Filter().hostPath_);
      if (info == nullptr) return kHrTypeNotAccepted;
      f.splitter_ = info;
      if (info->hasVideo) f.AddPin("Video", PinDirection::Output);
      if (info->hasAudio) f.AddPin("Audio", PinDirection::Output);
      return kHrOk;
    }
    case FilterKind::VideoDecoder:
      return t.majorType == kMediaTypeVideo && t.subType == kMediaSubtypeMpeg1Payload ? kHrOk : kHrTypeNotAccepted;
    case FilterKind::AudioDecoder:
      return t.majorType == kMediaTypeAudio && t.subType == kMediaSubtypeMpeg1AudioPayload ? kHrOk
                                                                                            : kHrTypeNotAccepted;
    case FilterKind::AudioRenderer:
      return t.majorType == kMediaTypeAudio && t.subType == kMediaSubtypePcm ? kHrOk : kHrTypeNotAccepted;
    case FilterKind::VideoRenderer: {
      // The cast holds because BaseVideoRenderer's constructor is what gives a filter this kind.
      auto& renderer = static_cast<BaseVideoRenderer&>(f);
      // Anything but kHrOk refuses the type, even kHrFalse, which HrFailed would let pass.
      if (renderer.CheckMediaType(&t) != kHrOk) return kHrTypeNotAccepted;
      return renderer.SetMediaType(&t);
    }
    default:
      return kHrTypeNotAccepted;
  }
}

// Takes the first offered type that the input accepts and stores it on both pins. If all are
// refused, a more telling error than kHrTypeNotAccepted, such as one from the renderer's
// SetMediaType, is what the caller gets. No offers at all count as a refused type.
HResult FilterGraph::ConnectDirect(Pin* out, Pin* in) {
  HResult refused = kHrTypeNotAccepted;
  for (const MediaType& t : Offered(*out)) {
    HResult hr = Receive(out, in, t);
    if (!HrFailed(hr)) {
      out->peer_ = in;
      in->peer_ = out;
      out->type_ = t;
      in->type_ = t;
      return kHrOk;
    }
    if (hr != kHrTypeNotAccepted) refused = hr;
  }
  return refused;
}

// Takes an output pin and clears its link and, recursively, every link further down, since the
// types there were derived from this one. Does nothing on a free pin.
void FilterGraph::Disconnect(Pin* out) {
  Pin* in = out->peer_;
  if (in == nullptr) return;
  out->peer_ = nullptr;
  in->peer_ = nullptr;
  BaseFilter& down = in->Filter();
  for (int i = 0; i < down.PinCount(); ++i) {
    Pin* p = down.PinAt(i);
    if (p->Direction() == PinDirection::Output) Disconnect(p);
  }
  if (down.kind_ == FilterKind::Splitter) {
    // The outputs were unlinked in the loop above, so no other pin still points to those destroyed
    // here. Pointers to them held elsewhere are invalid from now on.
    down.pins_.resize(1);  // the streams' pins come with the file
    down.splitter_.reset();
  }
}

// Tries to reach in from out by way of cand. On success the links stay; on failure the graph's
// links are as before.
bool FilterGraph::Tried(BaseFilter* cand, Pin* out, Pin* in, int depth) {
  // The two end filters are left out, so that the search neither loops back nor uses up the input
  // it is meant to reach.
  if (cand == &out->Filter() || cand == &in->Filter()) return false;
  if (cand->kind_ == FilterKind::Source || cand->kind_ == FilterKind::AudioRenderer ||
      cand->kind_ == FilterKind::VideoRenderer)
    return false;
  Pin* candIn = FirstUnconnected(*cand, PinDirection::Input);
  if (candIn == nullptr || HrFailed(ConnectDirect(out, candIn))) return false;
  // The outputs are looked at after the input was linked, because a splitter has none until then.
  for (int i = 0; i < cand->PinCount(); ++i) {
    Pin* p = cand->PinAt(i);
    if (p->Direction() != PinDirection::Output || p->peer_ != nullptr) continue;
    if (!HrFailed(ConnectDirect(p, in)) || !HrFailed(ConnectThrough(p, in, depth + 1))) return true;
  }
  Disconnect(out);
  return false;
}

HResult FilterGraph::AddCreated(const Guid& clsid, BaseFilter** added) {
  std::shared_ptr<BaseFilter> f;
  HResult hr = CreateFilter(clsid, &f);
  if (HrFailed(hr)) return hr;
  hr = AddFilter(f, FriendlyName(f->kind_));
  if (HrFailed(hr)) return hr;
  *added = f.get();
  // The pointer is not owned by the caller; the graph's list keeps the filter alive until
  // RemoveFilter.
  return kHrOk;
}

// A filter of the class that could take a connection was tried already; another would only
// repeat what it did.
bool FilterGraph::HasFreeFilter(const Guid& clsid) const {
  for (const auto& f : filters_) {
    if (f->clsid_ == clsid && FirstUnconnected(*f, PinDirection::Input) != nullptr) return true;
  }
  return false;
}

void FilterGraph::RemoveFilter(BaseFilter* filter) {
  // The count is read anew on each turn: unlinking a splitter's input shrinks its pin list to one.
  for (int i = 0; i < filter->PinCount(); ++i) {
    Pin* p = filter->PinAt(i);
    if (p->Direction() == PinDirection::Output) {
      Disconnect(p);
    } else if (p->peer_ != nullptr) {
      // Disconnect wants the output side of a link, so an input is cleared through its peer.
      Disconnect(p->peer_);
    }
  }
  for (auto it = filters_.begin(); it != filters_.end(); ++it) {
    if (it->get() == filter) {
      // Must come before the erase, which may drop the last reference and destroy the filter.
      filter->graph_ = nullptr;
      filters_.erase(it);
      return;
    }
  }
}

namespace {
const Guid* const kInsertable[] = {&kClsidMpeg1Splitter, &kClsidMpegVideoDecoder, &kClsidMpegAudioDecoder};
// There is no video renderer here, so a video stream can be rendered only when the program has
// added its own renderer to the graph.
const Guid* const kRenderable[] = {&kClsidMpeg1Splitter, &kClsidMpegVideoDecoder, &kClsidMpegAudioDecoder,
                                   &kClsidDirectSoundRenderer};
}  // namespace

// Searches depth first, using one more filter per level. From a source to a video renderer, the
// splitter goes in at depth 0 and the decoder at depth 1. The limit also ends chains that lead
// nowhere.
HResult FilterGraph::ConnectThrough(Pin* out, Pin* in, int depth) {
  if (depth >= kMaxInsertDepth) return kHrCannotConnect;
  size_t count = filters_.size();
  // Goes by index and by the count at the start, because deeper attempts may add filters to the
  // list and remove them again while this loop runs.
  for (size_t i = 0; i < count && i < filters_.size(); ++i) {
    if (Tried(filters_[i].get(), out, in, depth)) return kHrOk;
  }
  for (const Guid* clsid : kInsertable) {
    BaseFilter* added = nullptr;
    if (HasFreeFilter(*clsid) || HrFailed(AddCreated(*clsid, &added))) continue;
    if (Tried(added, out, in, depth)) return kHrOk;
    // A filter made for a failed attempt is taken out again, so that the search leaves no unused
    // ones behind.
    RemoveFilter(added);
  }
  return kHrCannotConnect;
}

HResult FilterGraph::Connect(Pin* out, Pin* in) {
  if (out == nullptr || in == nullptr) return kHrPointer;
  if (out->Direction() != PinDirection::Output || in->Direction() != PinDirection::Input) return kHrInvalidDirection;
  if (out->Filter().graph_ != this || in->Filter().graph_ != this) return kHrNotInGraph;
  if (out->peer_ != nullptr || in->peer_ != nullptr) return kHrAlreadyConnected;
  HResult hr = ConnectDirect(out, in);
  if (!HrFailed(hr)) return kHrOk;
  if (!HrFailed(ConnectThrough(out, in, 0))) return kHrOk;
  // A plain type mismatch becomes kHrCannotConnect after the search has failed too; a more
  // specific error from the direct attempt is passed on.
  return hr == kHrTypeNotAccepted ? kHrCannotConnect : hr;
}

// Carries on after a failed pin, so that a movie whose sound cannot be rendered still gets its
// picture, and the other way round.
int FilterGraph::RenderOutputs(BaseFilter* filter, int depth, int* total) {
  int rendered = 0;
  *total = 0;
  for (int i = 0; i < filter->PinCount(); ++i) {
    Pin* p = filter->PinAt(i);
    if (p->Direction() != PinDirection::Output) continue;
    ++*total;
    if (!HrFailed(RenderPin(p, depth + 1))) ++rendered;
  }
  return rendered;
}

// Links out to a chain that ends in a renderer. Filters already in the graph come first, then new
// ones. A filter with outputs counts as a success once at least one of them is rendered; otherwise
// its link is undone and the next is tried.
HResult FilterGraph::RenderPin(Pin* out, int depth) {
  if (out->peer_ != nullptr) return kHrOk;
  if (depth >= kMaxInsertDepth) return kHrCannotRender;
  auto tryFilter = [&](BaseFilter* cand) {
    if (cand == &out->Filter() || cand->kind_ == FilterKind::Source) return false;
    Pin* candIn = FirstUnconnected(*cand, PinDirection::Input);
    if (candIn == nullptr || HrFailed(ConnectDirect(out, candIn))) return false;
    int total = 0;
    if (cand->kind_ == FilterKind::AudioRenderer || cand->kind_ == FilterKind::VideoRenderer ||
        RenderOutputs(cand, depth, &total) > 0)
      return true;
    Disconnect(out);
    return false;
  };
  size_t count = filters_.size();
  for (size_t i = 0; i < count && i < filters_.size(); ++i) {
    if (tryFilter(filters_[i].get())) return kHrOk;
  }
  for (const Guid* clsid : kRenderable) {
    BaseFilter* added = nullptr;
    if (HasFreeFilter(*clsid) || HrFailed(AddCreated(*clsid, &added))) continue;
    if (tryFilter(added)) return kHrOk;
    RemoveFilter(added);
  }
  return kHrCannotRender;
}

HResult FilterGraph::RenderFile(const std::wstring& file) {
  std::shared_ptr<BaseFilter> source;
  HResult hr = AddSourceFilter(file, WideToUtf8(file), &source);
  if (HrFailed(hr)) return hr;
  Pin* out = source->PinAt(0);
  if (HrFailed(RenderPin(out, 0))) {
    // The filters created on the way were already removed by RenderPin, so this leaves the graph
    // as it was before the call.
    RemoveFilter(source.get());
    return kHrCannotRender;
  }
  // RenderPin succeeded, so the source's pin has a peer.
  BaseFilter& splitter = out->peer_->Filter();
  for (int i = 0; i < splitter.PinCount(); ++i) {
    Pin* p = splitter.PinAt(i);
    // A stream left without a link means partial success. The code is positive, so callers testing
    // with HrFailed go on.
    if (p->Direction() == PinDirection::Output && p->peer_ == nullptr) return kHrPartialRender;
  }
  return kHrOk;
}

// Describes the first splitter that has a file and ignores further ones. A branch counts when it
// is complete, from the splitter through a decoder to a renderer; otherwise its part of the
// pipeline keeps its default. With no such splitter, info stays unset, which GetDuration tests
// for.
movie_detail::Pipeline FilterGraph::BuildPipeline() const {
  movie_detail::Pipeline pipeline;
  for (const auto& f : filters_) {
    if (f->kind_ != FilterKind::Splitter || f->splitter_ == nullptr) continue;
    pipeline.info = f->splitter_;
    Pin* video = nullptr;
    Pin* audio = nullptr;
    f->FindPin("Video", &video);
    f->FindPin("Audio", &audio);
    if (video && video->peer_ && video->peer_->Filter().kind_ == FilterKind::VideoDecoder) {
      Pin* decoded = video->peer_->Filter().PinAt(1);
      if (decoded->peer_ && decoded->peer_->Filter().kind_ == FilterKind::VideoRenderer) {
        // The pin leads to a plain reference, so the list is searched for the shared pointer to
        // the same filter.
        for (const auto& r : filters_) {
          if (r.get() == &decoded->peer_->Filter()) pipeline.videoRenderer = r;
        }
        pipeline.videoType = decoded->type_;
      }
    }
    if (audio && audio->peer_ && audio->peer_->Filter().kind_ == FilterKind::AudioDecoder) {
      Pin* decoded = audio->peer_->Filter().PinAt(1);
      pipeline.audio = decoded->peer_ && decoded->peer_->Filter().kind_ == FilterKind::AudioRenderer;
    }
    break;
  }
  return pipeline;
}

HResult FilterGraph::Run() {
  // A set streamer_ means running, and it stays set after the movie has reached its end. Playing
  // again therefore needs Stop first.
  if (streamer_ != nullptr) return kHrOk;
  streamer_ = std::make_unique<movie_detail::Streamer>(BuildPipeline(), *events_, volume_);
  if (!streamer_->Start()) {
    // Cleared so that a later Run tries again and does not report success at the check above.
    streamer_.reset();
    return kHrFail;
  }
  return kHrOk;
}

HResult FilterGraph::Stop() {
  if (streamer_ != nullptr) {
    streamer_->Stop();
    streamer_.reset();
  }
  return kHrOk;
}

HResult FilterGraph::GetStopTime(double* seconds) { return GetDuration(seconds); }

HResult FilterGraph::GetDuration(double* seconds) {
  if (seconds == nullptr) return kHrPointer;
  // Needs a file connected to a splitter but no renderer and no Run; before that the length is 0.
  movie_detail::Pipeline p = BuildPipeline();
  *seconds = p.info ? p.info->durationSeconds : 0.0;
  return kHrOk;
}

HResult FilterGraph::GetEvent(int32_t* code, intptr_t* param1, intptr_t* param2, uint32_t timeoutMs) {
  if (code == nullptr || param1 == nullptr || param2 == nullptr) return kHrPointer;
  movie_detail::Event e{};
  // The three results are left untouched when the time runs out.
  if (!events_->Take(&e, timeoutMs)) return kHrAbort;
  *code = e.code;
  *param1 = e.param1;
  *param2 = e.param2;
  return kHrOk;
}

HResult FilterGraph::FreeEventParams(int32_t, intptr_t, intptr_t) { return kHrOk; }

// The check for a sound renderer comes first, so without one even a level out of range gives
// kHrNotImplemented. The level is kept in the graph and outlasts Stop, because Run passes it to
// each new Streamer.
HResult FilterGraph::PutVolume(int32_t level) {
  bool hasSound = false;
  for (const auto& f : filters_) hasSound = hasSound || f->kind_ == FilterKind::AudioRenderer;
  if (!hasSound) return kHrNotImplemented;
  if (level < -10000 || level > 0) return kHrInvalidArg;
  volume_.store(level);
  return kHrOk;
}

HResult FilterGraph::GetVolume(int32_t* level) {
  if (level == nullptr) return kHrPointer;
  bool hasSound = false;
  for (const auto& f : filters_) hasSound = hasSound || f->kind_ == FilterKind::AudioRenderer;
  if (!hasSound) return kHrNotImplemented;
  *level = volume_.load();
  return kHrOk;
}

}  // namespace platform
