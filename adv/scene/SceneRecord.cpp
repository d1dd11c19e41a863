/*
 * Converts a scene record to and from a byte image with a fixed offset for each field. ToBytes and
 * FromBytes both run Walk, which names every stored field once and hands it to a Writer or a
 * Reader. The image does not depend on the struct's padding or the machine's byte order, so
 * members can be moved in SceneRecord without changing the files. Nothing is validated here;
 * values come back as they were stored, and CheckSceneRecord judges them.
 */
#include "adv/scene/SceneRecord.h"

#include <algorithm>
#include <cstring>

namespace {

using Image = std::array<uint8_t, kSceneRecordSize>;

// Field offsets of the image.
constexpr size_t kOffVersion = 0x000;
constexpr size_t kOffScriptName = 0x004;
constexpr size_t kOffTokenIndex = 0x044;
constexpr size_t kOffChrNames = 0x048;
constexpr size_t kOffChrFront = 0x1C8;
constexpr size_t kOffChrAlpha = 0x1D4;
constexpr size_t kOffChrPosition = 0x1EC;
constexpr size_t kOffChrShown = 0x1F8;
constexpr size_t kOffAnimeRunning = 0x1FB;
constexpr size_t kOffChrRaster = 0x1FC;
constexpr size_t kOffBgNames = 0x1FD;
// The two background names end at 0x1FD + 2 * 64 = 0x27D, so the 67 bytes before this offset are
// unused. Such gaps belong to the format: an offset cannot be worked out from the end of the field
// before it.
constexpr size_t kOffBgFront = 0x2C0;
constexpr size_t kOffBgRaster = 0x2C5;
constexpr size_t kOffClickTable = 0x2C8;
constexpr size_t kClickEntrySize = 8;  // value, jump byte, 3 bytes unused
constexpr size_t kOffClickCurrent = 0x9C8;
constexpr size_t kOffClickScopePos = 0x9E4;
constexpr size_t kOffClickChosen = 0x9E8;
constexpr size_t kOffClickScopeActive = 0x9EC;
constexpr size_t kOffHitMapName = 0x9ED;
constexpr size_t kOffSeNames = 0xA2D;
constexpr size_t kOffSePlaying = 0xC2D;
constexpr size_t kOffSeLooping = 0xC35;
constexpr size_t kOffBgmName = 0xC60;
constexpr size_t kOffBgmPlaying = 0xCA0;
constexpr size_t kOffBgmLooping = 0xCA1;
constexpr size_t kOffSpeakers = 0xCA8;
constexpr size_t kOffNamePlateShown = 0x17A8;
constexpr size_t kOffMovieName = 0x17AA;
constexpr size_t kOffRollback = 0x17F8;
constexpr size_t kOffComment = 0x17F9;
constexpr size_t kOffFav = 0x1838;
constexpr size_t kOffVars = 0x185C;
constexpr size_t kOffGame = 0x19EC;

// 0x2C8 + 7 * 32 * 8 = 0x9C8: a changed area or entry count stops the build here instead of
// letting the table run into the next field.
static_assert(kOffClickTable + kClickAreaCount * kClickEntryCount * kClickEntrySize == kOffClickCurrent);
static_assert(kOffSpeakers + kSpeakerCount * kSpeakerRecordSize == kOffNamePlateShown);
// Four 32-bit game values end at 0x19FC; four unused bytes bring the image to 0x1A00 = 6656.
static_assert(kOffGame + 4 * 4 + 4 == kSceneRecordSize);

// Stores single fields into the image, numbers lowest byte first. Offsets are not checked, so they
// must leave room for the whole field.
class Writer {
 public:
  explicit Writer(Image& image) : image_(image) {}
  void I32(size_t off, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (size_t i = 0; i < 4; ++i) image_[off + i] = static_cast<uint8_t>(u >> (8 * i));
  }
  void U16(size_t off, uint16_t v) {
    image_[off] = static_cast<uint8_t>(v);
    image_[off + 1] = static_cast<uint8_t>(v >> 8);
  }
  void U8(size_t off, uint8_t v) { image_[off] = v; }
  template <size_t N>
  void Text(size_t off, const FixedText<N>& text) {
    std::memcpy(image_.data() + off, text.data(), N);
  }

 private:
  Image& image_;
};

// The mirror of Writer: the same method names and offsets, but each value is taken by reference
// and filled. A method added to one class is needed in the other, or Walk no longer compiles for
// both.
class Reader {
 public:
  explicit Reader(const Image& image) : image_(image) {}
  void I32(size_t off, int32_t& v) {
    uint32_t u = 0;
    for (size_t i = 0; i < 4; ++i) u |= static_cast<uint32_t>(image_[off + i]) << (8 * i);
    v = static_cast<int32_t>(u);
  }
  void U16(size_t off, uint16_t& v) {
    v = static_cast<uint16_t>(image_[off] | (image_[off + 1] << 8));
  }
  void U8(size_t off, uint8_t& v) { v = image_[off]; }
  template <size_t N>
  void Text(size_t off, FixedText<N>& text) {
    std::memcpy(text.data(), image_.data() + off, N);
  }

 private:
  const Image& image_;
};

// The elements of an array field, stride bytes apart.
template <class Io, class Array, class Field>
void Each(Io& io, size_t off, size_t stride, Array& fields, Field field) {
  // The element count comes from the array itself, so enlarging an array makes it write over the
  // field that follows unless the offsets are moved too.
  for (size_t i = 0; i < fields.size(); ++i) field(io, off + stride * i, fields[i]);
}

// One walk over the fields serves both directions, so the writer and the reader cannot disagree.
template <class Io, class Record>
void Walk(Io& io, Record& r) {
  // The auto& parameters bind to const fields when ToBytes walks a const record and to writable
  // ones when FromBytes fills a new one.
  const auto i32 = [](Io& o, size_t off, auto& v) { o.I32(off, v); };
  const auto u8 = [](Io& o, size_t off, auto& v) { o.U8(off, v); };
  const auto text = [](Io& o, size_t off, auto& v) { o.Text(off, v); };

  io.I32(kOffVersion, r.version);
  io.Text(kOffScriptName, r.scriptName);
  io.I32(kOffTokenIndex, r.tokenIndex);

  Each(io, kOffChrNames, kSceneNameSize, r.chrNames, text);
  Each(io, kOffChrFront, 4, r.chrFront, i32);
  Each(io, kOffChrAlpha, 4, r.chrAlpha, i32);
  Each(io, kOffChrPosition, 4, r.chrPosition, i32);
  Each(io, kOffChrShown, 1, r.chrShown, u8);
  io.U8(kOffAnimeRunning, r.animeRunning);
  io.U8(kOffChrRaster, r.chrRaster);

  Each(io, kOffBgNames, kSceneNameSize, r.bgNames, text);
  io.I32(kOffBgFront, r.bgFront);
  io.U8(kOffBgRaster, r.bgRaster);

  for (size_t a = 0; a < r.clickTable.size(); ++a) {
    for (size_t e = 0; e < r.clickTable[a].size(); ++e) {
      // Entries lie area by area: area 2, entry 5 is at 0x2C8 + (2 * 32 + 5) * 8 = 0x4F0, with its
      // jump byte at 0x4F4.
      const size_t off = kOffClickTable + (a * r.clickTable[a].size() + e) * kClickEntrySize;
      io.I32(off, r.clickTable[a][e].value);
      io.U8(off + 4, r.clickTable[a][e].jump);
    }
  }
  Each(io, kOffClickCurrent, 4, r.clickCurrent, i32);
  io.I32(kOffClickScopePos, r.clickScopePos);
  io.I32(kOffClickChosen, r.clickChosen);
  io.U8(kOffClickScopeActive, r.clickScopeActive);
  io.Text(kOffHitMapName, r.hitMapName);

  Each(io, kOffSeNames, kSceneNameSize, r.seNames, text);
  Each(io, kOffSePlaying, 1, r.sePlaying, u8);
  Each(io, kOffSeLooping, 1, r.seLooping, u8);

  io.Text(kOffBgmName, r.bgmName);
  io.U8(kOffBgmPlaying, r.bgmPlaying);
  io.U8(kOffBgmLooping, r.bgmLooping);

  for (size_t s = 0; s < r.speakers.size(); ++s) {
    // Inside a speaker record the name starts at 0, the color is at 18 and the name plate byte at
    // 20, so the name has to fit in the first 18 bytes.
    const size_t off = kOffSpeakers + s * kSpeakerRecordSize;
    io.Text(off, r.speakers[s].name);
    io.U16(off + 18, r.speakers[s].color);
    io.U8(off + 20, r.speakers[s].namePlate);
  }
  io.U8(kOffNamePlateShown, r.namePlateShown);
  io.Text(kOffMovieName, r.movieName);
  io.U8(kOffRollback, r.rollback);
  io.Text(kOffComment, r.comment);

  Each(io, kOffFav, 4, r.fav, i32);
  Each(io, kOffVars, 4, r.vars, i32);

  io.I32(kOffGame, r.game.score);
  io.I32(kOffGame + 4, r.game.round);
  io.I32(kOffGame + 8, r.game.bossStrength);
  io.I32(kOffGame + 12, r.game.lives);
}

}  // namespace

std::array<uint8_t, kSceneRecordSize> SceneRecord::ToBytes() const {
  // Zeroed first, as Walk does not touch the gaps; equal records therefore give equal images.
  Image image{};
  Writer writer(image);
  Walk(writer, *this);
  return image;
}

SceneRecord SceneRecord::FromBytes(const uint8_t* bytes, size_t count) {
  Image image{};
  // The limit keeps a longer input from running over the image, and with a count of 0 the pointer
  // is not used at all.
  if (count > 0) std::memcpy(image.data(), bytes, std::min(count, kSceneRecordSize));
  SceneRecord record;
  Reader reader(image);
  // Walk also overwrites the default version: an empty input yields version 0, which
  // CheckSceneRecord refuses.
  Walk(reader, record);
  return record;
}
