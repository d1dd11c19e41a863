#include "platform/sound/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/sys/Thread.h"

namespace platform {

int32_t VolumeGainQ16(int32_t level) {
  if (level <= kVolumeMin) return 0;
  if (level >= kVolumeMax) return 65536;
  return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, level / 2000.0)));
}

namespace sound_detail {
namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Frames the buffer has advanced since its play began, at tick.
uint64_t Advanced(const Voice& v, uint64_t tick) {
  if (tick <= v.startTick) return 0;
  return (tick - v.startTick) * v.format.samplesPerSec / kTicksPerSecond;
}

int32_t Sample(const Voice& v, uint32_t frame, int channel) {
  const uint8_t* p = v.data.data() + static_cast<size_t>(frame) * v.format.blockAlign;
  int c = v.format.channels == 2 ? channel : 0;
  if (v.format.bitsPerSample == 8) return (static_cast<int32_t>(p[c]) - 128) * 256;
  return static_cast<int16_t>(static_cast<uint16_t>(p[2 * c] | (p[2 * c + 1] << 8)));
}

// The notifications whose offsets the cursor passes going from after `from` up to `to`
// (unwrapped bytes); a looping buffer meets each offset once a period.
void Passed(const Voice& v, int64_t from, int64_t to, bool looping, std::vector<Event*>* out) {
  if (to <= from) return;
  int64_t period = static_cast<int64_t>(v.frames) * v.format.blockAlign;
  for (const PositionNotify& n : v.notify) {
    if (n.offset == kNotifyOnStop) continue;
    int64_t o = n.offset;
    if (looping && period > 0) {
      int64_t m = FloorDiv(from - o, period) + 1;
      if (o + m * period <= to) out->push_back(n.event);
    } else if (o > from && o <= to) {
      out->push_back(n.event);
    }
  }
}

void StopNotifications(const Voice& v, std::vector<Event*>* out) {
  for (const PositionNotify& n : v.notify)
    if (n.offset == kNotifyOnStop) out->push_back(n.event);
}

}  // namespace

void SignalAll(const std::vector<Event*>& events) {
  for (Event* e : events) e->Set();
}

void Mixer::Add(const std::shared_ptr<Voice>& voice) { voices_.push_back(voice); }

void Mixer::Remove(const Voice* voice) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [voice](const std::shared_ptr<Voice>& v) { return v.get() == voice; }),
                voices_.end());
}

void Mixer::Mix(int16_t* out, uint32_t frames) {
  accumulator_.assign(static_cast<size_t>(frames) * 2, 0);
  for (const std::shared_ptr<Voice>& vp : voices_) {
    const Voice& v = *vp;
    if (!v.playing || v.gain == 0 || v.frames == 0) continue;
    const uint64_t rate = v.format.samplesPerSec;
    for (uint32_t i = 0; i < frames; ++i) {
      uint64_t tick = (mixedFrames + i) * kTicksPerFrame;
      if (tick < v.startTick) continue;
      uint64_t num = (tick - v.startTick) * rate;
      uint64_t whole = num / kTicksPerSecond;
      int64_t frac = static_cast<int64_t>(((num % kTicksPerSecond) << 16) / kTicksPerSecond);
      uint64_t idx = v.startFrame + whole;
      uint64_t next;
      if (v.looping) {
        idx %= v.frames;
        next = idx + 1 == v.frames ? 0 : idx + 1;
      } else {
        if (idx >= v.frames) break;
        next = idx + 1 == v.frames ? idx : idx + 1;
      }
      for (int c = 0; c < 2; ++c) {
        int64_t a = Sample(v, static_cast<uint32_t>(idx), c);
        int64_t b = Sample(v, static_cast<uint32_t>(next), c);
        int64_t s = a + (((b - a) * frac) >> 16);
        accumulator_[2 * i + c] += static_cast<int32_t>((s * v.gain) >> 16);
      }
    }
  }
  for (size_t i = 0; i < accumulator_.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp<int32_t>(accumulator_[i], -32768, 32767));
  mixedFrames += frames;
}

void Mixer::Update(Voice& v, std::vector<Event*>* signalled) {
  if (!v.playing) return;
  const int64_t ba = v.format.blockAlign;
  uint64_t abs = v.startFrame + Advanced(v, nowTick);
  if (v.looping) {
    int64_t cursor = static_cast<int64_t>(abs) * ba;
    Passed(v, v.lastCursor, cursor, true, signalled);
    v.lastCursor = cursor;
    return;
  }
  int64_t cursor = static_cast<int64_t>(std::min<uint64_t>(abs, v.frames)) * ba;
  Passed(v, v.lastCursor, cursor, false, signalled);
  v.lastCursor = cursor;
  if (abs >= v.frames) {
    // A buffer played once stops at its end with its cursor back at the start.
    v.playing = false;
    v.frame = 0;
    StopNotifications(v, signalled);
  }
}

void Mixer::UpdateTo(uint64_t tick, std::vector<Event*>* signalled) {
  nowTick = std::max(nowTick, tick);
  for (const std::shared_ptr<Voice>& v : voices_) Update(*v, signalled);
}

std::optional<uint64_t> Mixer::NextNotifyTick() const {
  std::optional<uint64_t> best;
  auto consider = [&](const Voice& v, int64_t targetByte) {
    const int64_t ba = v.format.blockAlign;
    int64_t frame = (targetByte + ba - 1) / ba;
    int64_t ahead = frame - static_cast<int64_t>(v.startFrame);
    if (ahead < 0) return;
    uint64_t rate = v.format.samplesPerSec;
    uint64_t tick = v.startTick + (static_cast<uint64_t>(ahead) * kTicksPerSecond + rate - 1) / rate;
    if (tick <= nowTick) tick = nowTick + 1;
    if (!best || tick < *best) best = tick;
  };
  for (const std::shared_ptr<Voice>& vp : voices_) {
    const Voice& v = *vp;
    if (!v.playing || v.notify.empty() || v.frames == 0) continue;
    const int64_t period = static_cast<int64_t>(v.frames) * v.format.blockAlign;
    for (const PositionNotify& n : v.notify) {
      if (n.offset == kNotifyOnStop) {
        if (!v.looping) consider(v, period);
        continue;
      }
      int64_t o = n.offset;
      if (v.looping) {
        int64_t m = FloorDiv(v.lastCursor - o, period) + 1;
        consider(v, o + m * period);
      } else if (o > v.lastCursor && o < period) {
        consider(v, o);
      }
    }
  }
  return best;
}

void Mixer::Start(Voice& v, bool looping, std::vector<Event*>* signalled) {
  if (v.playing) v.frame = PlayFrame(v);
  v.playing = true;
  v.looping = looping;
  v.startTick = nowTick;
  v.startFrame = v.frame;
  v.lastCursor = static_cast<int64_t>(v.frame) * v.format.blockAlign - 1;
  Update(v, signalled);
}

void Mixer::Halt(Voice& v, std::vector<Event*>* signalled) {
  if (!v.playing) return;
  v.frame = PlayFrame(v);
  v.playing = false;
  StopNotifications(v, signalled);
}

uint32_t Mixer::PlayFrame(const Voice& v) const {
  if (!v.playing || v.frames == 0) return v.frame;
  uint64_t abs = v.startFrame + Advanced(v, nowTick);
  if (v.looping) return static_cast<uint32_t>(abs % v.frames);
  return abs >= v.frames ? 0 : static_cast<uint32_t>(abs);
}

void Mixer::Reposition(Voice& v, uint32_t frame, std::vector<Event*>* signalled) {
  v.frame = frame;
  if (!v.playing) return;
  v.startTick = nowTick;
  v.startFrame = frame;
  v.lastCursor = static_cast<int64_t>(frame) * v.format.blockAlign - 1;
  Update(v, signalled);
}

void Mixer::Sync() {
  std::lock_guard<std::mutex> hold(hookMutex_);
  if (syncHook_) syncHook_();
}

void Mixer::SetSyncHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> hold(hookMutex_);
  syncHook_ = std::move(hook);
}

}  // namespace sound_detail
}  // namespace platform
