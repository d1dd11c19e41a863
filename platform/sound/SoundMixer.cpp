/*
 * Mixes the playing buffers into 16-bit stereo and works out which notifications their cursors
 * have passed. A playing voice stores no running play position: Start and Reposition record a tick
 * and a frame, and both the mix and the reported position are derived from that pair. Mix reads
 * the voices from mixedFrames on and leaves them unchanged, while UpdateTo moves nowTick, ends
 * finished one-shots and collects events for the caller to hand to SignalAll. Apart from the sync
 * hook, which has its own mutex, nothing here locks, so callers must hold the mixer's mutex.
 */
#include "platform/sound/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/sound/SoundMixKernels.h"
#include "platform/sys/Thread.h"

namespace platform {

// The level is in hundredths of a decibel and the gain is 16.16 fixed point: -2000 gives a factor
// of 0.1, which rounds to 6554.
int32_t VolumeGainQ16(int32_t level) {
  if (level <= kVolumeMin) return 0;
  if (level >= kVolumeMax) return 65536;
  return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, level / 2000.0)));
}

namespace sound_detail {
namespace {

// Rounds toward minus infinity where plain division rounds toward zero. A cursor just before byte
// 0 needs this: -1 over a period of 100 must give -1, not 0.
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

template <int Bits>
int32_t SampleAt(const uint8_t* p) {
  // 8-bit samples are unsigned around 128, so they are centred and scaled to the 16-bit range: 0
  // becomes -32768 and 255 becomes 32512.
  if constexpr (Bits == 8) {
    return (static_cast<int32_t>(p[0]) - 128) * 256;
  } else {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  }
}

// Where a voice's next device frame reads: source frame idx plus a remainder in ticks times the
// rate (below kTicksPerSecond); each device frame moves it on by whole frames and rem.
struct Step {
  uint64_t whole;
  uint64_t rem;
};

// One device frame from source frame idx and the frame after it, at fraction rem.
template <int Bits, int Channels>
inline void MixFrame(const uint8_t* pa, const uint8_t* pb, uint64_t rem, int64_t gain, int32_t* acc) {
  constexpr int kBytes = Bits / 8;
  // Turns the remainder into a 16-bit fraction: 220500 of 441000 ticks gives 32768, halfway. The
  // products below are 64-bit because a full-scale difference times the fraction overflows 32
  // bits.
  const int64_t frac = static_cast<int64_t>((rem << 16) / kTicksPerSecond);
  const int64_t a0 = SampleAt<Bits>(pa);
  const int64_t s0 = a0 + (((SampleAt<Bits>(pb) - a0) * frac) >> 16);
  const int32_t m0 = static_cast<int32_t>((s0 * gain) >> 16);
  if constexpr (Channels == 2) {
    const int64_t a1 = SampleAt<Bits>(pa + kBytes);
    const int64_t s1 = a1 + (((SampleAt<Bits>(pb + kBytes) - a1) * frac) >> 16);
    acc[0] += m0;
    acc[1] += static_cast<int32_t>((s1 * gain) >> 16);
  } else {
    acc[0] += m0;
    acc[1] += m0;
  }
}

// The device frames, from position idx and rem, that read from frames before limit.
uint64_t FramesBefore(uint64_t limit, uint64_t idx, uint64_t rem, uint64_t advance) {
  if (idx >= limit) return 0;
  // Rounds up, so the frame that starts just short of the limit is counted. At 22050 Hz the
  // advance is 220500; from idx 8 with limit 10 this gives 4 frames, reading at 8, 8.5, 9 and 9.5.
  return ((limit - idx) * kTicksPerSecond - rem + advance - 1) / advance;
}

// Interpolates between frame idx and the one after (the first again when looping, itself at
// the end of a one-shot); mono feeds both sides. The frames before the buffer's last one run
// without looking for its end, a fast run taking those that leave it room to read ahead.
template <int Bits, int Channels, bool Looping>
void MixResampled(const Voice& v, int32_t* acc, uint32_t count, uint64_t idx, uint64_t rem, Step step,
                  ResampledRun fast) {
  constexpr int kBlock = Channels * Bits / 8;
  const uint8_t* data = v.data.data();
  const uint64_t frames = v.frames;
  const int64_t gain = v.gain;
  const uint64_t advance = step.whole * kTicksPerSecond + step.rem;
  auto move = [&] {
    idx += step.whole;
    rem += step.rem;
    // One carry is enough, since both remainders are below kTicksPerSecond and their sum is below
    // twice that.
    if (rem >= kTicksPerSecond) {
      rem -= kTicksPerSecond;
      ++idx;
    }
  };
  while (count > 0) {
    // A step can be longer than a short buffer, so wrapping may have to subtract the length more
    // than once.
    if (idx >= frames) {
      if (!Looping) return;
      while (idx >= frames) idx -= frames;
    }
    if (idx + 1 < frames) {
      const uint32_t run =
          static_cast<uint32_t>(std::min<uint64_t>(count, FramesBefore(frames - 1, idx, rem, advance)));
      uint32_t i = 0;
      // The length test keeps frames - kResampleReach from wrapping around as an unsigned value.
      if (fast && frames > kResampleReach) {
        const uint32_t safe =
            static_cast<uint32_t>(std::min<uint64_t>(run, FramesBefore(frames - kResampleReach, idx, rem, advance)));
        i = fast(data + idx * kBlock, static_cast<uint32_t>(rem), static_cast<uint32_t>(advance), safe,
                 static_cast<int32_t>(gain), acc);
        // The fast run gets its position by value, so idx and rem are advanced here by the i
        // frames it reports done. The plain loop then finishes the run from there.
        const uint64_t moved = rem + i * advance;
        idx += moved / kTicksPerSecond;
        rem = moved % kTicksPerSecond;
      }
      for (; i < run; ++i) {
        const uint8_t* pa = data + idx * kBlock;
        MixFrame<Bits, Channels>(pa, pa + kBlock, rem, gain, acc + 2 * i);
        move();
      }
      acc += 2 * static_cast<size_t>(run);
      count -= run;
    } else {
      const uint8_t* pa = data + idx * kBlock;
      MixFrame<Bits, Channels>(pa, Looping ? data : pa, rem, gain, acc);
      move();
      acc += 2;
      --count;
    }
  }
}

// At the device rate from a frame boundary: a plain multiply-add over runs up to the buffer's end.
template <int Bits, int Channels, bool Looping>
void MixDirect(const Voice& v, int32_t* acc, uint32_t count, uint64_t idx, DirectRun fast) {
  constexpr int kBytes = Bits / 8;
  constexpr int kBlock = Channels * kBytes;
  const uint64_t frames = v.frames;
  const int32_t gain = v.gain;
  while (count > 0) {
    // Needs idx below frames, which Mix ensures; otherwise the unsigned difference would wrap and
    // the run would read past the data.
    uint32_t run = static_cast<uint32_t>(std::min<uint64_t>(count, frames - idx));
    const uint8_t* p = v.data.data() + idx * kBlock;
    for (uint32_t i = fast ? fast(p, run, gain, acc) : 0; i < run; ++i) {
      const int32_t l = static_cast<int32_t>((static_cast<int64_t>(SampleAt<Bits>(p + i * kBlock)) * gain) >> 16);
      const int32_t r = Channels == 2
                            ? static_cast<int32_t>((static_cast<int64_t>(SampleAt<Bits>(p + i * kBlock + kBytes)) * gain) >> 16)
                            : l;
      acc[2 * i] += l;
      acc[2 * i + 1] += r;
    }
    acc += 2 * static_cast<size_t>(run);
    count -= run;
    if (!Looping) return;
    idx = 0;
  }
}

template <int Bits, int Channels>
void MixVoiceAs(const Voice& v, int32_t* acc, uint32_t count, uint64_t idx, uint64_t rem, Step step,
                const MixKernels* kernels) {
  constexpr int kFormat = FormatIndex(Bits, Channels);
  // Direct copying needs matching rates and a start on a device frame. A 44100 Hz play begun at
  // tick 441 is first heard at tick 450, nine ticks in, so its remainder is 396900 and it must be
  // interpolated.
  if (step.whole == 1 && step.rem == 0 && rem == 0) {
    const DirectRun fast = kernels ? kernels->direct[kFormat] : nullptr;
    if (v.looping) {
      MixDirect<Bits, Channels, true>(v, acc, count, idx, fast);
    } else {
      MixDirect<Bits, Channels, false>(v, acc, count, idx, fast);
    }
  } else {
    const ResampledRun fast = kernels ? kernels->resampled[kFormat] : nullptr;
    if (v.looping) {
      MixResampled<Bits, Channels, true>(v, acc, count, idx, rem, step, fast);
    } else {
      MixResampled<Bits, Channels, false>(v, acc, count, idx, rem, step, fast);
    }
  }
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
      // Picks the first repeat of the offset beyond from. With period 100, offset 20 and from 130,
      // m is 2 and the repeat is at 220. The event is added once even if the step spans several
      // periods.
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

Mixer::Mixer() { UsePath(Offers(MixPath::Avx2) ? MixPath::Avx2 : MixPath::Sse2); }

// The processor is asked once, on the first call; the other two paths are reported as offered
// without a test.
bool Mixer::Offers(MixPath path) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return path != MixPath::Avx2 || avx2;
}

void Mixer::UsePath(MixPath path) {
  // A null table selects the plain loops, which otherwise just finish what a kernel leaves over.
  kernels_ = path == MixPath::Avx2 ? &Avx2Kernels() : path == MixPath::Sse2 ? &Sse2Kernels() : nullptr;
}

// The list shares ownership, so a voice stays alive here until Remove, even if its other owners
// let go.
void Mixer::Add(const std::shared_ptr<Voice>& voice) { voices_.push_back(voice); }

void Mixer::Remove(const Voice* voice) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [voice](const std::shared_ptr<Voice>& v) { return v.get() == voice; }),
                voices_.end());
}

void Mixer::Mix(int16_t* out, uint32_t frames) {
  // Zeroing first means that silence comes out when no voice contributes. Sums stay in 32 bits so
  // that loud voices are clipped once, at the end, and not after each addition.
  accumulator_.assign(static_cast<size_t>(frames) * 2, 0);
  const uint64_t firstTick = mixedFrames * kTicksPerFrame;
  for (const std::shared_ptr<Voice>& vp : voices_) {
    const Voice& v = *vp;
    // A muted voice is skipped without losing its place, because its position comes from ticks and
    // not from frames mixed.
    if (!v.playing || v.gain == 0 || v.frames == 0) continue;
    // The first device frame at or after the play began.
    uint64_t skip = v.startTick > firstTick ? (v.startTick - firstTick + kTicksPerFrame - 1) / kTicksPerFrame : 0;
    if (skip >= frames) continue;
    const uint64_t rate = v.format.samplesPerSec;
    // Elapsed ticks times the rate: the quotient by kTicksPerSecond is whole source frames, the
    // rest a fraction. At 22050 Hz, 30 ticks give 661500, which is frame 1 and remainder 220500.
    const uint64_t num = (firstTick + skip * kTicksPerFrame - v.startTick) * rate;
    uint64_t idx = v.startFrame + num / kTicksPerSecond;
    if (v.looping) {
      idx %= v.frames;
    } else if (idx >= v.frames) {
      // The play is over for the mix, but the voice is marked stopped by Update, which also gives
      // its stop notifications.
      continue;
    }
    // At 48000 Hz a device frame moves 480000 units, so whole is 1 and rem is 39000.
    const Step step{kTicksPerFrame * rate / kTicksPerSecond, kTicksPerFrame * rate % kTicksPerSecond};
    int32_t* acc = accumulator_.data() + 2 * skip;
    const uint32_t count = frames - static_cast<uint32_t>(skip);
    const uint64_t rem = num % kTicksPerSecond;
    const bool stereo = v.format.channels == 2;
    if (v.format.bitsPerSample == 8) {
      if (stereo) {
        MixVoiceAs<8, 2>(v, acc, count, idx, rem, step, kernels_);
      } else {
        MixVoiceAs<8, 1>(v, acc, count, idx, rem, step, kernels_);
      }
    } else if (stereo) {
      MixVoiceAs<16, 2>(v, acc, count, idx, rem, step, kernels_);
    } else {
      MixVoiceAs<16, 1>(v, acc, count, idx, rem, step, kernels_);
    }
  }
  const uint32_t samples = frames * 2;
  for (uint32_t i = kernels_ ? kernels_->saturate(accumulator_.data(), out, samples) : 0; i < samples; ++i)
    out[i] = static_cast<int16_t>(std::clamp<int32_t>(accumulator_[i], -32768, 32767));
  mixedFrames += frames;
}

void Mixer::Update(Voice& v, std::vector<Event*>* signalled) {
  if (!v.playing) return;
  const int64_t ba = v.format.blockAlign;
  uint64_t abs = v.startFrame + Advanced(v, nowTick);
  if (v.looping) {
    // The looping cursor is left unwrapped and keeps growing, so that Passed can tell one period
    // from the next.
    int64_t cursor = static_cast<int64_t>(abs) * ba;
    Passed(v, v.lastCursor, cursor, true, signalled);
    v.lastCursor = cursor;
    return;
  }
  // Capped at the buffer's end, so a late update does not run the cursor beyond the data.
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
  // Time never runs backwards: an earlier tick leaves nowTick as it is.
  nowTick = std::max(nowTick, tick);
  for (const std::shared_ptr<Voice>& v : voices_) Update(*v, signalled);
}

std::optional<uint64_t> Mixer::NextNotifyTick() const {
  std::optional<uint64_t> best;
  auto consider = [&](const Voice& v, int64_t targetByte) {
    const int64_t ba = v.format.blockAlign;
    // The cursor moves by whole frames, so a byte inside a frame is passed at the next one: byte 5
    // with 4-byte frames means frame 2.
    int64_t frame = (targetByte + ba - 1) / ba;
    int64_t ahead = frame - static_cast<int64_t>(v.startFrame);
    if (ahead < 0) return;
    uint64_t rate = v.format.samplesPerSec;
    // Rounded up to match the rounding down in Advanced. At 48000 Hz one frame ahead gives 10
    // ticks; after 9 the cursor would not have moved yet.
    uint64_t tick = v.startTick + (static_cast<uint64_t>(ahead) * kTicksPerSecond + rate - 1) / rate;
    // The answer must lie in the future, or a caller waiting for it would make no progress.
    if (tick <= nowTick) tick = nowTick + 1;
    if (!best || tick < *best) best = tick;
  };
  for (const std::shared_ptr<Voice>& vp : voices_) {
    const Voice& v = *vp;
    if (!v.playing || v.notify.empty() || v.frames == 0) continue;
    const int64_t period = static_cast<int64_t>(v.frames) * v.format.blockAlign;
    for (const PositionNotify& n : v.notify) {
      if (n.offset == kNotifyOnStop) {
        // A one-shot's stop notification falls due at its end; a looping buffer has no such
        // moment.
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
  // Starting a voice that already plays continues from where it is. The position must be read
  // before the start fields are overwritten.
  if (v.playing) v.frame = PlayFrame(v);
  v.playing = true;
  v.looping = looping;
  v.startTick = nowTick;
  v.startFrame = v.frame;
  // One byte before the start, so that a notification exactly at the start counts as passed and
  // the Update below collects it.
  v.lastCursor = static_cast<int64_t>(v.frame) * v.format.blockAlign - 1;
  Update(v, signalled);
}

void Mixer::Halt(Voice& v, std::vector<Event*>* signalled) {
  if (!v.playing) return;
  // Must come before playing is cleared, since PlayFrame returns the stored frame for a stopped
  // voice.
  v.frame = PlayFrame(v);
  v.playing = false;
  StopNotifications(v, signalled);
}

uint32_t Mixer::PlayFrame(const Voice& v) const {
  if (!v.playing || v.frames == 0) return v.frame;
  uint64_t abs = v.startFrame + Advanced(v, nowTick);
  if (v.looping) return static_cast<uint32_t>(abs % v.frames);
  // A one-shot past its end reports 0, the same position Update stores when it stops the voice.
  return abs >= v.frames ? 0 : static_cast<uint32_t>(abs);
}

void Mixer::Reposition(Voice& v, uint32_t frame, std::vector<Event*>* signalled) {
  v.frame = frame;
  if (!v.playing) return;
  v.startTick = nowTick;
  v.startFrame = frame;
  // Offsets between the old and new positions are jumped over without being signalled.
  v.lastCursor = static_cast<int64_t>(frame) * v.format.blockAlign - 1;
  Update(v, signalled);
}

void Mixer::Sync() {
  // Held while the hook runs, so SetSyncHook cannot replace a hook in mid-call. The hook must not
  // call either function itself, or it would deadlock.
  std::lock_guard<std::mutex> hold(hookMutex_);
  if (syncHook_) syncHook_();
}

void Mixer::SetSyncHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> hold(hookMutex_);
  syncHook_ = std::move(hook);
}

}  // namespace sound_detail
}  // namespace platform
