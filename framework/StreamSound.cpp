/*
 * Plays an Ogg Vorbis file through a looping sound buffer that a thread refills one half at a
 * time. Open prepares the decoder and the buffer, and Play starts the thread, which writes the
 * half that has just been played whenever a position event arrives. Fades, volume changes and
 * stops are requests left in shared members that the thread picks up on its next pass. When a
 * stream ends or has faded out, the thread itself releases the buffer and the decoder, so another
 * Play needs a new Open.
 */
#include "framework/StreamSound.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/DebugOutput.h"
#include "framework/SjisString.h"
#include "framework/SoundVolume.h"
#include "platform/sys/Clock.h"
#include "platform/sys/File.h"

namespace {

// The part after the last "\" (taken as a character, never as the trail byte of a two-byte
// one), searched to the end however deep the folder.
std::string NameOf(const std::string& path) {
  // With no backslash, start stays 0 and the whole path is the name. The bytes 0x95 0x5C are one
  // character, so their 0x5C does not split the path.
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    auto b = static_cast<unsigned char>(path[i]);
    if (CSjisString::IsLeadByte(b)) {
      ++i;
    } else if (b == '\\') {
      start = i + 1;
    }
  }
  return path.substr(start);
}

// How far the fade position moves in each period. Kind 0 goes 0, 5, ... 100 and ends after 20
// steps, about 660 ms; kind 3 passes 99 at 105 after 7 steps, about 42 ms.
struct FadeKind {
  int32_t step;
  int32_t periodMs;
};
constexpr FadeKind kFadeKinds[] = {{5, 33}, {2, 33}, {1, 33}, {15, 6}};
constexpr int32_t kOtherFadePeriodMs = 33;

}  // namespace

// The thread's decoded bytes on their way to the buffer. staged counts the valid bytes at the
// front of staging; endHalf is the half that holds the last sound, or -1 while the end has not
// been reached.
struct CStreamSound::Refill {
  std::vector<uint8_t> staging;
  size_t staged = 0;
  bool endWritten = false;
  int endHalf = -1;
};

struct CStreamSound::Decoder {
  OggVorbis_File file = {};
};

CStreamSound::CStreamSound() : m_decoder(std::make_unique<Decoder>()) {}

CStreamSound::~CStreamSound() {
  if (m_state.load() != 0) Stop();
  // Needed even when Stop was skipped or timed out: the thread works on this object and must be
  // gone before the members are destroyed.
  if (m_thread) m_thread->Join(platform::kInfinite);
  CloseDecoder();
  ReleaseBuffer();
}

int CStreamSound::SetDevice(platform::SoundDevice* device) {
  if (!device) return -1;
  m_device = device;
  m_volume = 99.0f;
  return 0;
}

void CStreamSound::CloseDecoder() {
  // The flag is set only after a successful ov_open, so the decoder is cleared once per open file
  // and repeated calls do nothing.
  if (m_fileOpen.load()) {
    ov_clear(&m_decoder->file);
    m_fileOpen = 0;
  }
}

void CStreamSound::ReleaseBuffer() {
  // The buffer goes first because its notification positions hold plain pointers to the events.
  m_buffer.reset();
  for (auto& e : m_events) e.reset();
}

int CStreamSound::Open(const std::string& path) {
  if (m_state.load() != 0 && m_fileOpen.load()) return -1;
  CloseDecoder();
  m_path = path;
  platform::FilePtr file = platform::OpenFile(path, "rb");
  if (!file) return -1;
  // On failure vorbisfile leaves the file with the caller, so the FilePtr closes it.
  if (ov_open(file.get(), &m_decoder->file, nullptr, 0) != 0) return -1;
  file.release();  // the decoder closes it
  m_fileOpen = 1;
  m_name = NameOf(path);
  vorbis_info* info = ov_info(&m_decoder->file, -1);
  m_channels = info ? info->channels : kStreamDefaultChannels;
  m_rate = info ? info->rate : kStreamDefaultRate;
  // If this gives -2 the file stays open; Stop or the next Open closes it.
  return CreateBuffer();
}

int CStreamSound::CreateBuffer() {
  ReleaseBuffer();
  if (!m_device || m_channels < 1 || m_rate < 1) return -2;
  m_format = platform::WaveFormat{};
  m_format.formatTag = platform::kWaveFormatPcm;
  m_format.channels = static_cast<uint16_t>(m_channels);
  m_format.samplesPerSec = static_cast<uint32_t>(m_rate);
  m_format.bitsPerSample = 16;
  // Two bytes per sample and channel: stereo at 44100 Hz gives 4 bytes per frame and 176400 bytes
  // per second.
  m_format.blockAlign = static_cast<uint16_t>(m_format.channels * 2);
  m_format.avgBytesPerSec = m_format.samplesPerSec * m_format.blockAlign;
  m_desc = platform::BufferDesc{};
  m_desc.flags = platform::kBufferGetCurrentPosition2 | platform::kBufferGlobalFocus |
                 platform::kBufferCtrlPositionNotify | platform::kBufferCtrlVolume | platform::kBufferLocSoftware;
  // Multiplied in 64 bits so that a large rate is caught by the limit below instead of wrapping to
  // a small size.
  uint64_t bytes = uint64_t{kStreamBufferSeconds} * m_format.avgBytesPerSec;
  if (bytes > platform::kMaxBufferBytes) return -2;
  m_desc.bufferBytes = static_cast<uint32_t>(bytes);
  m_desc.format = m_format;
  if (!platform::Succeeded(m_device->CreateBuffer(m_desc, &m_buffer))) return -2;
  for (auto& e : m_events) e = std::make_unique<platform::Event>(false, false);
  // Event 1 fires with the cursor at the start and event 2 at the middle; StreamThread relies on
  // this pairing to know which half is free.
  m_notify[0] = {0, m_events[1].get()};
  m_notify[1] = {m_desc.bufferBytes / 2, m_events[2].get()};
  if (!platform::Succeeded(m_buffer->SetNotificationPositions(m_notify, 2))) {
    ReleaseBuffer();
    return -2;
  }
  if (!ClearBuffer()) return -2;
  return 0;
}

bool CStreamSound::ClearBuffer() {
  void* part = nullptr;
  uint32_t bytes = 0;
  platform::SoundResult r = m_buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, platform::kLockEntireBuffer);
  // A lost buffer is restored and locked once more; a second failure is returned to the caller.
  if (r == platform::SoundResult::BufferLost) {
    m_buffer->Restore();
    r = m_buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, platform::kLockEntireBuffer);
  }
  if (!platform::Succeeded(r)) return false;
  std::memset(part, 0, bytes);
  m_buffer->Unlock(part, bytes, nullptr, 0);
  return true;
}

bool CStreamSound::Play(bool loop) {
  if (m_fading.load() || m_state.load() != 0 || !m_fileOpen.load() || !m_buffer) return false;
  // The thread of the previous play has let go of everything; this only collects it.
  if (m_thread) m_thread->Join(platform::kInfinite);
  m_thread.reset();
  // Set before the thread exists, because the thread stores 0 on its way out and a later store
  // here could hide that.
  m_state = 1;
  m_loop = loop ? 1 : 0;
  m_level = 0.0f;
  m_fadePosition = 0.0f;
  m_fading = 0;
  ClearBuffer();
  // Signals left from an earlier play would make the next Stop believe that this thread had
  // already ended.
  m_threadEnded.Reset();
  m_threadGone.Reset();
  m_thread = platform::Thread::Create([this] { StreamThread(); }, "stream");
  if (!m_thread) {
    DebugOutput("Create Thread failed.\n");
    m_state = 0;
    return false;
  }
  if (m_threadStarted.Wait(kStreamHandOverWaitMs) == platform::WaitResult::Timeout)
    DebugOutput("Create Thread timeout.\n");
  m_threadStarted.Reset();
  return true;
}

void CStreamSound::Stop() {
  if (m_state.load() != 0) {
    // The thread ends once the position is above 99, so 99 plus any step of 1 or more finishes on
    // its next fade step. A fade already running keeps its own step; otherwise 100 is used.
    m_fadePosition = 99.0f;
    if (!m_fading.load()) {
      m_fadeStep = 100;
      m_fading = 1;
    }
    // A stream stopped by a fade sets both events, one that ran out sets only m_threadGone, so
    // either counts as the end.
    platform::Event* ends[2] = {&m_threadEnded, &m_threadGone};
    int which = platform::WaitAny(ends, 2, kStreamHandOverWaitMs);
    // On a timeout the thread is still running and the stop request stays in place for it.
    if (which < 0) {
      DebugOutput("Stop failed.\n");
      return;
    }
    m_threadEnded.Reset();
    // The thread has only its last store and its return left; after the join the channel is
    // closed for the caller.
    m_thread->Join(platform::kInfinite);
    m_thread.reset();
    // A stream that ended on its own while this waited leaves no fade behind.
    m_fading = 0;
    return;
  }
  // Opened but not playing: no thread is there to clean up, so it is done here.
  if (m_fileOpen.load()) {
    CloseDecoder();
    m_state = 0;
    m_fading = 0;
    m_level = static_cast<float>(kSilentLevel);
    ReleaseBuffer();
  }
  m_fading = 0;
}

// Does nothing while a fade is running. A type outside 0..3 sets only the period and keeps the
// step already there.
void CStreamSound::FadeOut(int type) {
  if (m_fading.load()) return;
  if (type >= 0 && type <= 3) {
    m_fadeStep = kFadeKinds[type].step;
    m_fadePeriodMs = kFadeKinds[type].periodMs;
  } else {
    m_fadePeriodMs = kOtherFadePeriodMs;
  }
  m_fadePosition = 0.0f;
  uint32_t now = platform::GetTickMs();
  m_lastFadeMs = now;
  // Set last, so the thread sees the new step, period, position and time once it sees the fade.
  m_fading = 1;
}

// Only stores the value; the thread compares it with the one it last applied and sets the buffer's
// level.
void CStreamSound::SetVolume(int n) { m_volume = StreamVolumeFromStep(n); }

void CStreamSound::DecodeInto(Refill& r, uint32_t half) {
  char block[kStreamDecodeBlock];
  int errors = 0;
  bool producedSinceStart = true;
  // Runs until there is more than a half, not just a full one. An end that falls exactly on the
  // boundary is thus found now, and this half becomes the last instead of a silent one after it.
  while (r.staged <= half) {
    int section = 0;
    // Asks for little-endian, 16-bit, signed samples, which match the buffer's format.
    long got = ov_read(&m_decoder->file, block, kStreamDecodeBlock, 0, 2, 1, &section);
    if (got > 0) {
      std::memcpy(r.staging.data() + r.staged, block, static_cast<size_t>(got));
      r.staged += static_cast<size_t>(got);
      errors = 0;
      producedSinceStart = true;
      continue;
    }
    if (got < 0) {
      // Errors in a row are skipped up to the limit, and a good block starts the count again. Past
      // the limit the stream ends, even when it loops.
      if (++errors <= kStreamMaxDecodeErrors) continue;
    } else if (m_loop.load() && producedSinceStart && ov_time_seek(&m_decoder->file, 0.0) == 0) {
      // A stream that gives nothing between two starts, or cannot seek, ends instead.
      producedSinceStart = false;
      continue;
    }
    // staged is at most half here, so the subtraction cannot wrap; the rest of the half becomes
    // silence.
    std::memset(r.staging.data() + r.staged, 0, half - r.staged);
    r.staged = half;
    r.endWritten = true;
    return;
  }
}

bool CStreamSound::RefillHalf(Refill& r, int half) {
  const uint32_t halfBytes = m_desc.bufferBytes / 2;
  const uint32_t offset = half == 0 ? 0 : halfBytes;
  void *part1 = nullptr, *part2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  platform::SoundResult lock = m_buffer->Lock(offset, halfBytes, &part1, &bytes1, &part2, &bytes2, 0);
  // Restoring does not resume playback, so the buffer is started again before the second lock.
  if (lock == platform::SoundResult::BufferLost) {
    m_buffer->Restore();
    m_buffer->Play(platform::kPlayLooping);
    lock = m_buffer->Lock(offset, halfBytes, &part1, &bytes1, &part2, &bytes2, 0);
  }
  if (!platform::Succeeded(lock)) return false;
  // After the end, halves are filled with silence so that old sound is not heard while the last
  // half plays out.
  if (r.endWritten) {
    std::memset(r.staging.data(), 0, halfBytes);
    r.staged = halfBytes;
  } else {
    DecodeInto(r, halfBytes);
    if (r.endWritten) r.endHalf = half;
  }
  std::memcpy(part1, r.staging.data(), bytes1);
  if (bytes2 > 0) std::memcpy(part2, r.staging.data() + bytes1, bytes2);
  // Bytes decoded beyond this half move to the front and begin the next one.
  std::memmove(r.staging.data(), r.staging.data() + halfBytes, r.staged - halfBytes);
  r.staged -= halfBytes;
  m_buffer->Unlock(part1, bytes1, part2, bytes2);
  platform::SleepMs(kStreamRefillPauseMs);
  return true;
}

void CStreamSound::StreamThread() {
  Refill r;
  // Room for a half and one decoded block beyond it, whatever the rate.
  r.staging.resize(std::max<size_t>(m_desc.bufferBytes, m_desc.bufferBytes / 2 + kStreamDecodeBlock));
  m_threadStarted.Set();

  // m_state goes to 0 last, since Play refuses to start while it is set.
  auto finish = [this](bool signalEnded) {
    if (signalEnded) m_threadEnded.Set();
    m_threadGone.Set();
    m_state = 0;
  };

  if (!m_buffer) {
    finish(false);
    return;
  }
  // Only the first half is filled before playback; the second holds the silence from ClearBuffer
  // until the event at the start asks for it.
  RefillHalf(r, 0);
  float applied = m_volume.load();
  // A level of 0 means that no fade step has set one yet.
  if (m_level.load() == 0.0f) {
    m_buffer->SetVolume(PlainLevel(applied));
  } else {
    m_buffer->SetVolume(FadingLevel(applied, m_fadePosition.load()));
  }
  m_buffer->Play(platform::kPlayLooping);

  for (;;) {
    if (!m_buffer) {
      finish(false);
      return;
    }
    if (m_fading.load()) {
      uint32_t now = platform::GetTickMs();
      // The unsigned difference stays right when the millisecond counter wraps.
      if (now - m_lastFadeMs.load() >= static_cast<uint32_t>(m_fadePeriodMs.load())) {
        float position = m_fadePosition.load();
        // The level uses the position before it moves, so a fade's first step still plays at full
        // volume.
        int32_t level = FadingLevel(m_volume.load(), position);
        m_level = static_cast<float>(level);
        m_buffer->SetVolume(level);
        m_fadePosition = position + static_cast<float>(m_fadeStep.load());
        m_lastFadeMs = now;
      }
      if (m_fadePosition.load() > 99.0f) {
        m_buffer->Stop();
        r.staging.clear();
        // Buffer and decoder are released before finish signals, so a Stop that was waiting
        // returns with both closed.
        ReleaseBuffer();
        CloseDecoder();
        m_fading = 0;
        m_level = static_cast<float>(kSilentLevel);
        finish(true);
        return;
      }
    }
    platform::Event* notified[2] = {m_events[1].get(), m_events[2].get()};
    // A zero timeout only polls, so fades and volume changes are handled between refills.
    int which = platform::WaitAny(notified, 2, 0);
    if (which >= 0) {
      // The cursor at 0 means the second half has played; at the half, the first.
      int played = which == 0 ? 1 : 0;
      // If the sound ended in half 0, the event at the middle reports half 0 as played and the
      // stream stops; the event at the start before it only brings silence into half 1.
      if (r.endWritten && played == r.endHalf) {
        m_buffer->Stop();
        ReleaseBuffer();
        CloseDecoder();
        r.staging.clear();
        finish(false);
        return;
      }
      RefillHalf(r, played);
      continue;
    }
    float volume = m_volume.load();
    if (volume != applied) {
      applied = volume;
      if (m_level.load() == 0.0f) {
        m_buffer->SetVolume(PlainLevel(volume));
      } else {
        // During a fade the new volume is scaled by the current position, so the sound does not
        // jump back up to the plain level.
        int32_t level = FadingLevel(volume, m_fadePosition.load());
        m_level = static_cast<float>(level);
        m_buffer->SetVolume(level);
      }
    }
    platform::SleepMs(kStreamIdlePassMs);
  }
}
