/*
 * Carries out the calls on one sound buffer by changing a voice that it shares with the mixer.
 * Locking hands out a private copy of the region, and unlocking copies it back, so the caller
 * never writes into the voice's data directly. Shared voice state is changed under the mixer's
 * mutex. Calls that start, stop or move the voice sync the mixer first, gather the events to fire
 * while holding the mutex, and signal them once it is released.
 */
#include <algorithm>
#include <cstring>

#include "platform/sound/Sound.h"
#include "platform/sound/SoundMixer.h"

namespace platform {

using sound_detail::Mixer;
using sound_detail::Voice;

SoundBuffer::SoundBuffer(std::shared_ptr<Mixer> mixer, std::shared_ptr<Voice> voice)
    : mixer_(std::move(mixer)), voice_(std::move(voice)) {}

SoundBuffer::~SoundBuffer() {
  mixer_->Sync();
  std::vector<Event*> signalled;
  {
    // Halt and Remove share one hold of the mutex, so no other holder finds the voice halted but
    // still in the mix.
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    mixer_->Halt(*voice_, &signalled);
    mixer_->Remove(voice_.get());
  }
  sound_detail::SignalAll(signalled);
}

SoundResult SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                              void** part2, uint32_t* bytes2, uint32_t flags) {
  if (!part1 || !bytes1) return SoundResult::InvalidParam;
  if (locked_) return SoundResult::InvalidCall;
  const uint32_t size = voice_->size;
  uint32_t write = 0;
  if (flags & kLockFromWriteCursor) {
    // GetCurrentPosition takes the mutex itself, and std::mutex is not recursive, so this has to
    // come before the copy below takes it.
    SoundResult r = GetCurrentPosition(nullptr, &write);
    if (!Succeeded(r)) return r;
    offset = write;
  }
  // Only the length is replaced; the offset stays. With size 1000 and offset 600, the parts are
  // 400 and 600 bytes.
  if (flags & kLockEntireBuffer) bytes = size;
  if (offset >= size || bytes == 0 || bytes > size) return SoundResult::InvalidParam;
  // The checks above let the region wrap at most once: size 1000, offset 800 and 300 bytes give
  // 200 at the end and 100 from the start.
  uint32_t first = std::min(bytes, size - offset);
  uint32_t second = bytes - first;
  if (second > 0 && (!part2 || !bytes2)) return SoundResult::InvalidParam;
  // The length of lockArea_ is also the record of the locked length, from which Unlock works out
  // the two parts again. The pointers handed out stay good because a second Lock is refused before
  // it can resize.
  lockArea_.resize(bytes);
  {
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    std::memcpy(lockArea_.data(), voice_->data.data() + offset, first);
    if (second > 0) std::memcpy(lockArea_.data() + first, voice_->data.data(), second);
  }
  lockOffset_ = offset;
  locked_ = true;
  *part1 = lockArea_.data();
  *bytes1 = first;
  if (part2) *part2 = second > 0 ? lockArea_.data() + first : nullptr;
  if (bytes2) *bytes2 = second;
  return SoundResult::Ok;
}

SoundResult SoundBuffer::Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) {
  if (!locked_ || part1 != lockArea_.data()) return SoundResult::InvalidParam;
  const uint32_t size = voice_->size;
  uint32_t first = std::min<uint32_t>(static_cast<uint32_t>(lockArea_.size()), size - lockOffset_);
  uint32_t second = static_cast<uint32_t>(lockArea_.size()) - first;
  // Counts may be smaller than the parts but not larger. A refused Unlock copies nothing and
  // leaves the region locked, so the caller can try again.
  if (bytes1 > first || (bytes2 > 0 && (part2 != lockArea_.data() + first || bytes2 > second)))
    return SoundResult::InvalidParam;
  mixer_->Sync();
  {
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    std::memcpy(voice_->data.data() + lockOffset_, lockArea_.data(), bytes1);
    if (bytes2 > 0) std::memcpy(voice_->data.data(), lockArea_.data() + first, bytes2);
  }
  locked_ = false;
  return SoundResult::Ok;
}

SoundResult SoundBuffer::Play(uint32_t flags) {
  mixer_->Sync();
  std::vector<Event*> signalled;
  {
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    mixer_->Start(*voice_, (flags & kPlayLooping) != 0, &signalled);
  }
  sound_detail::SignalAll(signalled);
  return SoundResult::Ok;
}

SoundResult SoundBuffer::Stop() {
  mixer_->Sync();
  std::vector<Event*> signalled;
  {
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    mixer_->Halt(*voice_, &signalled);
  }
  sound_detail::SignalAll(signalled);
  return SoundResult::Ok;
}

SoundResult SoundBuffer::GetStatus(uint32_t* status) {
  if (!status) return SoundResult::InvalidParam;
  mixer_->Sync();
  std::lock_guard<std::mutex> hold(mixer_->mutex);
  *status = 0;
  if (voice_->playing) *status = kStatusPlaying | (voice_->looping ? kStatusLooping : 0);
  return SoundResult::Ok;
}

SoundResult SoundBuffer::SetCurrentPosition(uint32_t offset) {
  if (offset >= voice_->size) return SoundResult::InvalidParam;
  mixer_->Sync();
  std::vector<Event*> signalled;
  {
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    // Rounds down to a whole frame: with a blockAlign of 4, offset 10 becomes frame 2. An offset
    // in a leftover partial frame at the end goes to frame 0.
    uint32_t frame = offset / voice_->format.blockAlign;
    if (frame >= voice_->frames) frame = 0;
    mixer_->Reposition(*voice_, frame, &signalled);
  }
  sound_detail::SignalAll(signalled);
  return SoundResult::Ok;
}

SoundResult SoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) {
  mixer_->Sync();
  std::lock_guard<std::mutex> hold(mixer_->mutex);
  const Voice& v = *voice_;
  uint32_t frame = mixer_->PlayFrame(v);
  uint32_t playByte = frame * v.format.blockAlign;
  uint32_t writeByte = playByte;
  if (v.playing && v.frames > 0) {
    uint32_t lead = v.format.samplesPerSec * sound_detail::kWriteLeadMs / 1000;
    // The sum is taken in 64 bits so it cannot overflow before the modulo. At frame 900 of 1000, a
    // lead of 300 puts the write cursor at frame 200. When stopped, both cursors are equal.
    writeByte = static_cast<uint32_t>((static_cast<uint64_t>(frame) + lead) % v.frames) * v.format.blockAlign;
  }
  if (play) *play = playByte;
  if (write) *write = writeByte;
  return SoundResult::Ok;
}

SoundResult SoundBuffer::SetVolume(int32_t level) {
  if (!(voice_->flags & kBufferCtrlVolume)) return SoundResult::ControlUnavailable;
  if (level < kVolumeMin || level > kVolumeMax) return SoundResult::InvalidParam;
  mixer_->Sync();
  std::lock_guard<std::mutex> hold(mixer_->mutex);
  // The level is kept for GetVolume beside the gain derived from it; setting both under one hold
  // keeps them matched.
  voice_->level = level;
  voice_->gain = VolumeGainQ16(level);
  return SoundResult::Ok;
}

SoundResult SoundBuffer::GetVolume(int32_t* level) {
  if (!(voice_->flags & kBufferCtrlVolume)) return SoundResult::ControlUnavailable;
  if (!level) return SoundResult::InvalidParam;
  std::lock_guard<std::mutex> hold(mixer_->mutex);
  *level = voice_->level;
  return SoundResult::Ok;
}

SoundResult SoundBuffer::SetNotificationPositions(const PositionNotify* positions, uint32_t count) {
  if (!(voice_->flags & kBufferCtrlPositionNotify)) return SoundResult::ControlUnavailable;
  if (count > 0 && !positions) return SoundResult::InvalidParam;
  // Every entry is checked before anything changes, so one bad entry leaves the earlier set in
  // place.
  for (uint32_t i = 0; i < count; ++i) {
    if (!positions[i].event) return SoundResult::InvalidParam;
    if (positions[i].offset != kNotifyOnStop && positions[i].offset >= voice_->size)
      return SoundResult::InvalidParam;
  }
  mixer_->Sync();
  std::lock_guard<std::mutex> hold(mixer_->mutex);
  // Tested under the same hold as the assignment, so the voice cannot start in between. A count of
  // 0 clears the set.
  if (voice_->playing) return SoundResult::InvalidCall;
  voice_->notify.assign(positions, positions + count);
  return SoundResult::Ok;
}

SoundResult SoundBuffer::Restore() { return SoundResult::Ok; }

const WaveFormat& SoundBuffer::Format() const { return voice_->format; }

uint32_t SoundBuffer::Size() const { return voice_->size; }

}  // namespace platform
