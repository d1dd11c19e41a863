/*
 * Loads a PCM wave into one sound buffer, plays it, and can lower it to silence on a worker
 * thread. Both load methods stop playback, read the bytes and pass them to LoadImage, which finds
 * the chunks, settles the format and has CreateBuffer fill the buffer. FadeOut starts FadeThread,
 * which ends by itself past position 99 or when Stop clears m_threadRunning; m_fadeEvent tells
 * Stop that the last pass is over. The buffer is used by both threads without a lock, so a fade
 * has to end before the buffer is replaced.
 */
#include "framework/WaveSound.h"

#include <algorithm>
#include <cstring>

#include "framework/Log.h"
#include "framework/SoundVolume.h"
#include "platform/sys/Clock.h"
#include "platform/sys/File.h"

namespace {

constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
// The PCM sub-format of an extensible format record, and where it stands in the chunk.
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr size_t kSubFormatOffset = 24;

// Put together byte by byte, so neither alignment nor the machine's byte order matters: 0x44, 0xAC
// gives 0xAC44, which is 44100.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// The first place at or after `from` where the four-byte tag stands, or npos.
size_t FindTag(const std::vector<uint8_t>& image, size_t from, const char* tag) {
  // Tests each offset instead of following chunk lengths, so wrong lengths or unknown chunks do
  // not hide a tag. An image shorter than four bytes finds nothing.
  for (size_t i = from; i + 4 <= image.size(); ++i)
    if (std::memcmp(image.data() + i, tag, 4) == 0) return i;
  return std::string::npos;
}

void LogLoad(const std::string& message) { LogAt(2, message, "CWaveSound::Load", 0); }

}  // namespace

CWaveSound::CWaveSound() = default;

CWaveSound::~CWaveSound() {
  if (m_fadeThread) {
    // The thread works on this object's members, so it must be over before they are destroyed. The
    // cleared flag ends it at its next pass.
    m_threadRunning = 0;
    m_fadeThread->Join(platform::kInfinite);
  }
}

CWaveSound::ImageResult CWaveSound::LoadImage(const std::vector<uint8_t>& image, const std::string& name) {
  size_t fmt = FindTag(image, 0, "fmt ");
  if (fmt == std::string::npos || fmt + 8 > image.size()) {
    LogLoad("no fmt chunk: " + name);
    return ImageResult::Unusable;
  }
  const size_t chunkLength = Le32(image.data() + fmt + 4);
  const size_t chunkAvailable = std::min(chunkLength, image.size() - (fmt + 8));
  // Zeroed first, so fields that a short chunk does not reach read as 0; a 16-byte chunk leaves
  // the extra size at 0.
  uint8_t record[kWaveFormatRecordBytes] = {};
  std::memcpy(record, image.data() + fmt + 8, std::min(chunkAvailable, kWaveFormatRecordBytes));
  size_t data = FindTag(image, fmt + 8, "data");
  if (data == std::string::npos || data + 8 > image.size()) {
    LogLoad("no data chunk: " + name);
    return ImageResult::Unusable;
  }
  // A length beyond the end of the image is cut to the bytes present, so a truncated file still
  // yields the part it has.
  const size_t dataLength = std::min<size_t>(Le32(image.data() + data + 4), image.size() - (data + 8));
  m_data.assign(image.begin() + static_cast<std::ptrdiff_t>(data + 8),
                image.begin() + static_cast<std::ptrdiff_t>(data + 8 + dataLength));

  platform::WaveFormat format;
  format.formatTag = Le16(record);
  format.channels = Le16(record + 2);
  format.samplesPerSec = Le32(record + 4);
  format.avgBytesPerSec = Le32(record + 8);
  format.blockAlign = Le16(record + 12);
  format.bitsPerSample = Le16(record + 14);
  format.extraSize = Le16(record + 16);

  // The format is taken as PCM whatever the file says; a compressed one would only play noise.
  bool pcm = format.formatTag == platform::kWaveFormatPcm;
  // Compared in the image because the record holds just 18 bytes while the sub-format fills bytes
  // 24 to 39. An extensible chunk under 40 bytes counts as not PCM.
  if (format.formatTag == kWaveFormatExtensible && chunkAvailable >= kSubFormatOffset + 16)
    pcm = std::memcmp(image.data() + fmt + 8 + kSubFormatOffset, kPcmSubFormat, 16) == 0;

  // From here the former sound is given up. The returns above, like a failed read in the callers,
  // leave the old buffer and m_loaded in place, so the old sound can still be played.
  m_buffer.reset();
  m_loaded = 0;
  if (!pcm) {
    LogLoad("not a PCM wave: " + name);
    return ImageResult::BufferRefused;
  }
  format.formatTag = platform::kWaveFormatPcm;
  if (format.bitsPerSample == 0) format.bitsPerSample = 16;
  // Worked out again instead of trusting the file: 16 bits and 2 channels give 4 bytes a block,
  // and at 44100 samples a second 176400 bytes a second.
  format.blockAlign = static_cast<uint16_t>(format.bitsPerSample / 8 * format.channels);
  format.avgBytesPerSec = format.blockAlign * format.samplesPerSec;
  format.extraSize = 18;
  m_format = format;
  if (!CreateBuffer()) {
    LogLoad("buffer refused: " + name);
    return ImageResult::BufferRefused;
  }
  m_loaded = 1;
  return ImageResult::Loaded;
}

bool CWaveSound::CreateBuffer() {
  if (!m_device || m_data.size() > platform::kMaxBufferBytes) return false;
  platform::BufferDesc desc;
  desc.flags = platform::kBufferCtrlVolume | platform::kBufferCtrlPan | platform::kBufferCtrlFrequency |
               platform::kBufferGlobalFocus;
  desc.bufferBytes = static_cast<uint32_t>(m_data.size());
  desc.format = m_format;
  std::unique_ptr<platform::SoundBuffer> buffer;
  if (!platform::Succeeded(m_device->CreateBuffer(desc, &buffer))) return false;
  void* part = nullptr;
  uint32_t bytes = 0;
  // With the entire-buffer flag the lock ignores the offset and length of 0 and reports the locked
  // size in bytes.
  if (!platform::Succeeded(buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, platform::kLockEntireBuffer)))
    return false;
  std::memcpy(part, m_data.data(), bytes);
  buffer->Unlock(part, bytes, nullptr, 0);
  // The member is set only after the copy; on an earlier return the local pointer frees the
  // half-made buffer.
  m_buffer = std::move(buffer);
  return true;
}

bool CWaveSound::Load(const std::string& path) {
  // Comes first because a running fade still uses m_buffer, which LoadImage replaces.
  Stop();
  m_data.clear();
  platform::FilePtr file = platform::OpenFile(path, "rb");
  if (!file) return false;
  long length = 0;
  for (int i = 0; i < kWaveReadTries && length <= 0; ++i) {
    std::fseek(file.get(), 0, SEEK_END);
    length = std::ftell(file.get());
    std::fseek(file.get(), 0, SEEK_SET);
  }
  if (length <= 0) return false;
  std::vector<uint8_t> image(static_cast<size_t>(length) + 1);
  bool complete = false;
  // Each try starts at the beginning again, and only a read of the full length counts.
  for (int i = 0; i < kWaveReadTries && !complete; ++i) {
    std::fseek(file.get(), 0, SEEK_SET);
    complete = std::fread(image.data(), 1, static_cast<size_t>(length), file.get()) == static_cast<size_t>(length);
  }
  file.reset();
  if (!complete) return false;
  image.resize(static_cast<size_t>(length));
  ImageResult result = LoadImage(image, path);
  if (result != ImageResult::Loaded) return false;
  m_path = path;
  return true;
}

bool CWaveSound::LoadFromPackage(const std::string& name, const CPackFile& package) {
  Stop();
  m_data.clear();
  int32_t size = package.GetSize(name);
  // A size of 0 passes here and is turned down in LoadImage for want of a "fmt " chunk.
  if (size < 0) return false;
  std::vector<uint8_t> image(static_cast<size_t>(size) + 1);
  if (package.Read(name, image.data()) < 0) return false;
  image.resize(static_cast<size_t>(size));
  if (LoadImage(image, name) != ImageResult::Loaded) return false;
  m_path = name;
  return true;
}

bool CWaveSound::Play(bool loop) {
  if (!m_loaded || !m_buffer) return false;
  // Ends a running fade too, which would otherwise go on turning the new playback down.
  Stop();
  // A channel whose volume was never set keeps the buffer's own level.
  if (m_volume.load() > 0.0f) m_buffer->SetVolume(PlainLevel(m_volume.load()));
  m_buffer->SetCurrentPosition(0);
  m_buffer->Play(loop ? platform::kPlayLooping : 0);
  // A finished fade leaves the position above 99; without the reset the next FadeOut would end on
  // its first pass.
  m_fadePosition = 0.0f;
  m_playing = 1;
  return true;
}

bool CWaveSound::Stop() {
  if (m_fading.load()) {
    // Whichever test the thread reaches next, the cleared flag or a position above 99, it leaves
    // and sets the event.
    m_fadePosition = 100.0f;
    if (m_threadRunning.load()) {
      m_threadRunning = 0;
      // After a timeout the thread object is kept, and the next FadeOut or the destructor joins
      // it.
      if (m_fadeEvent.Wait(kWaveStopWaitMs) == platform::WaitResult::Timeout) {
        Log(2, "Stop failed.\n");
      } else {
        m_fadeEvent.Reset();
        EndFadeThread();
      }
    } else {
      // The thread can reach its own end between the two flag tests; then there is nothing to wait
      // for but the join.
      EndFadeThread();
    }
    if (m_buffer) m_buffer->Stop();
    m_fading = 0;
  } else if (m_buffer) {
    m_buffer->Stop();
  }
  m_playing = 0;
  return m_loaded != 0;
}

void CWaveSound::EndFadeThread() {
  // Only called once the thread has finished its last pass, so the join does not wait on a sleep.
  if (m_fadeThread) m_fadeThread->Join(platform::kInfinite);
  m_fadeThread.reset();
}

void CWaveSound::FadeOut(int type) {
  // Does nothing unless the sound is playing and no fade is under way.
  if (!m_playing.load() || m_fading.load()) return;
  // From position 0, type 0 passes 99 after 13 steps (13 x 8 = 104), type 1 after 34 and type 2
  // after 100. Steps lie more than 32 ms apart, so type 0 takes over 416 ms.
  if (type == 0) m_fadeStep = 8;
  if (type == 1) m_fadeStep = 3;
  if (type == 2) m_fadeStep = 1;
  // A fade that ran to its end leaves its thread object behind, to be joined before a new one
  // takes its place.
  EndFadeThread();
  m_fading = 1;
  // Set before the thread exists, because the thread leaves at once when it finds 0.
  m_threadRunning = 1;
  // A fade that ended by itself left the event set, and the next Stop would take that for the new
  // thread's end.
  m_fadeEvent.Reset();
  m_lastStepMs = platform::GetTickMs();
  m_fadeThread = platform::Thread::Create([this] { FadeThread(); }, "wave fade");
  // Without a thread the flags are taken back, so the sound plays on and FadeOut can be tried
  // again.
  if (!m_fadeThread) {
    m_threadRunning = 0;
    m_fading = 0;
  }
}

void CWaveSound::FadeThread() {
  for (;;) {
    if (!m_threadRunning.load()) {
      m_fadeEvent.Set();
      return;
    }
    if (!m_device) return;
    if (m_fadePosition.load() > 99.0f) {
      // The buffer is done with before the flags say so: the main thread may then replace it.
      m_buffer->Stop();
      m_level = static_cast<float>(kSilentLevel);
      m_buffer->SetVolume(kSilentLevel);
      m_fading = 0;
      m_playing = 0;
      m_threadRunning = 0;
      m_fadeEvent.Set();
      return;
    }
    uint32_t now = platform::GetTickMs();
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 10 is 26 ms.
    if (now - m_lastStepMs > kWaveFadeStepMs) {
      float position = m_fadePosition.load();
      int32_t level = FadingLevel(m_volume.load(), position);
      m_level = static_cast<float>(level);
      // The level set below belongs to the position before this advance, so a fade from 0 starts
      // at position 0, not at its first step.
      m_fadePosition = position + static_cast<float>(m_fadeStep.load());
      m_buffer->SetVolume(level);
      m_lastStepMs = now;
    }
    platform::SleepMs(kWaveFadePassMs);
  }
}

void CWaveSound::SetVolume(int n) {
  m_volume = WaveVolumeFromStep(n);
  // A silent buffer is left alone, since Play applies m_volume itself. During a fade the plain
  // level set here lasts until the next step.
  uint32_t status = 0;
  if (m_buffer && platform::Succeeded(m_buffer->GetStatus(&status)) && (status & platform::kStatusPlaying))
    m_buffer->SetVolume(PlainLevel(m_volume.load()));
}

void CWaveSound::SetFadeLevel(int n) {
  n = std::clamp(n, 0, 100);
  if (!m_loaded || !m_buffer) return;
  // For n = 30 the position is 70; n = 0 gives 100, which is past the end mark of a running fade.
  m_fadePosition = static_cast<float>(100 - n);
  int32_t level = FadingLevel(m_volume.load(), static_cast<float>(100 - n));
  m_level = static_cast<float>(level);
  m_buffer->SetVolume(level);
}

bool CWaveSound::IsPlaying() {
  if (!m_loaded || !m_buffer) return false;
  // Asks the buffer because m_playing stays 1 when a sound that does not loop runs out.
  uint32_t status = 0;
  return platform::Succeeded(m_buffer->GetStatus(&status)) && (status & platform::kStatusPlaying);
}

std::string CWaveSound::GetName() const { return m_loaded ? m_path : std::string(); }
