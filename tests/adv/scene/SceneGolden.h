/*
 * Builds the expected bytes of a save record from a table of offsets that does not rely on
 * SceneRecord's own reader or writer. MakeSceneGolden registers each field through two lambdas,
 * which choose a value and keep a getter beside it, and then lays all values into a zeroed image.
 * Tests pass that image to SceneRecord::FromBytes and compare what each getter returns with the
 * stored value. Number values depend on the order of registration, so a field inserted in the
 * middle changes the values after it, in the table and the image alike.
 */
#pragma once
// A scene record image with a distinct value in every field, and where each field lies: the
// offsets and widths of the save file's layout, with the member each one reads into.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "adv/scene/SceneRecord.h"

// The getter widens to int64_t, so value holds what the member must read as after widening: 1- and
// 2-byte fields are positive numbers here, while 4-byte ones may be negative.
struct GoldenNumber {
  std::string name;
  size_t offset;
  int width;  // 1, 2 or 4 bytes; 4 is signed
  int64_t value;
  std::function<int64_t(const SceneRecord&)> member;
};

// size counts the closing NUL, so text is always size - 1 bytes long.
struct GoldenText {
  std::string name;
  size_t offset;
  size_t size;
  std::string text;  // fills the field but for its NUL
  std::function<std::string(const SceneRecord&)> member;
};

struct SceneGolden {
  std::vector<GoldenNumber> numbers;
  std::vector<GoldenText> texts;
  std::string image;  // 6,656 bytes, unused bytes zero
};

inline SceneGolden MakeSceneGolden() {
  SceneGolden g;
  auto number = [&g](std::string name, size_t offset, int width, std::function<int64_t(const SceneRecord&)> member) {
    // The count before the push serves as the field's running index: version gets 0, tokenIndex 1.
    const int64_t k = static_cast<int64_t>(g.numbers.size());
    int64_t value = 0;
    // Even indexes give positive values, odd ones negative: version becomes 0x01020304, whose four
    // different bytes expose a wrong byte order, and tokenIndex becomes -1001.
    if (width == 4) value = (k % 2 == 0) ? 0x01020304 + 0x010101 * k : -1000 - k;
    // The top bit is set, so a member that read the field as signed would come out negative.
    // speakers[0].color has index 497 and gets 0x85D4.
    if (width == 2) value = 0x8001 + 3 * k;
    // Stays within 1 to 254, never the zero of an unused byte. chrShown[0], index 10, gets 11,
    // which also shows that flag bytes are kept as they are and not reduced to 0 or 1.
    if (width == 1) value = 1 + k % 254;
    g.numbers.push_back({std::move(name), offset, width, value, std::move(member)});
  };
  auto text = [&g](std::string name, size_t offset, size_t size, std::function<std::string(const SceneRecord&)> member) {
    const std::string tag = name + "|";
    std::string t;
    while (t.size() < size - 1) t += tag;
    // Cuts the repeated tag to the longest text that leaves room for the NUL. In the 18-byte
    // speaker field, "speakers[0].name|" fits exactly, and "speakers[100].name|" is cut to
    // "speakers[100].nam", which still holds its index.
    t.resize(size - 1);
    g.texts.push_back({std::move(name), offset, size, t, std::move(member)});
  };
  auto idx = [](const char* field, size_t i) { return std::string(field) + "[" + std::to_string(i) + "]"; };

  number("version", 0x000, 4, [](const SceneRecord& r) { return r.version; });
  text("scriptName", 0x004, 64, [](const SceneRecord& r) { return GetFixedText(r.scriptName); });
  number("tokenIndex", 0x044, 4, [](const SceneRecord& r) { return r.tokenIndex; });
  // Registration need not follow the offsets, since each entry carries its own. The six names end
  // at 0x1C8, where chrFront starts.
  for (size_t i = 0; i < 6; ++i) {
    text(idx("chrNames", i), 0x048 + 64 * i, 64, [i](const SceneRecord& r) { return GetFixedText(r.chrNames[i]); });
    number(idx("chrAlpha", i), 0x1D4 + 4 * i, 4, [i](const SceneRecord& r) { return r.chrAlpha[i]; });
  }
  for (size_t i = 0; i < 3; ++i) {
    number(idx("chrFront", i), 0x1C8 + 4 * i, 4, [i](const SceneRecord& r) { return r.chrFront[i]; });
    number(idx("chrPosition", i), 0x1EC + 4 * i, 4, [i](const SceneRecord& r) { return r.chrPosition[i]; });
    number(idx("chrShown", i), 0x1F8 + i, 1, [i](const SceneRecord& r) { return r.chrShown[i]; });
  }
  number("animeRunning", 0x1FB, 1, [](const SceneRecord& r) { return r.animeRunning; });
  number("chrRaster", 0x1FC, 1, [](const SceneRecord& r) { return r.chrRaster; });
  for (size_t i = 0; i < 2; ++i) {
    text(idx("bgNames", i), 0x1FD + 64 * i, 64, [i](const SceneRecord& r) { return GetFixedText(r.bgNames[i]); });
  }
  number("bgFront", 0x2C0, 4, [](const SceneRecord& r) { return r.bgFront; });
  number("bgRaster", 0x2C5, 1, [](const SceneRecord& r) { return r.bgRaster; });
  for (size_t a = 0; a < 7; ++a) {
    for (size_t e = 0; e < 32; ++e) {
      // Seven tables of 32 entries, 8 bytes each: table 1 starts at 0x3C8, and the last entry, at
      // 0x9C0, ends where clickCurrent begins at 0x9C8.
      const size_t off = 0x2C8 + 8 * (32 * a + e);
      const std::string name = idx("clickTable", a) + "[" + std::to_string(e) + "]";
      number(name + ".value", off, 4, [a, e](const SceneRecord& r) { return r.clickTable[a][e].value; });
      number(name + ".jump", off + 4, 1, [a, e](const SceneRecord& r) { return r.clickTable[a][e].jump; });
    }
    number(idx("clickCurrent", a), 0x9C8 + 4 * a, 4, [a](const SceneRecord& r) { return r.clickCurrent[a]; });
  }
  number("clickScopePos", 0x9E4, 4, [](const SceneRecord& r) { return r.clickScopePos; });
  number("clickChosen", 0x9E8, 4, [](const SceneRecord& r) { return r.clickChosen; });
  number("clickScopeActive", 0x9EC, 1, [](const SceneRecord& r) { return r.clickScopeActive; });
  text("hitMapName", 0x9ED, 64, [](const SceneRecord& r) { return GetFixedText(r.hitMapName); });
  for (size_t i = 0; i < 8; ++i) {
    text(idx("seNames", i), 0xA2D + 64 * i, 64, [i](const SceneRecord& r) { return GetFixedText(r.seNames[i]); });
    number(idx("sePlaying", i), 0xC2D + i, 1, [i](const SceneRecord& r) { return r.sePlaying[i]; });
    number(idx("seLooping", i), 0xC35 + i, 1, [i](const SceneRecord& r) { return r.seLooping[i]; });
  }
  text("bgmName", 0xC60, 64, [](const SceneRecord& r) { return GetFixedText(r.bgmName); });
  number("bgmPlaying", 0xCA0, 1, [](const SceneRecord& r) { return r.bgmPlaying; });
  number("bgmLooping", 0xCA1, 1, [](const SceneRecord& r) { return r.bgmLooping; });
  for (size_t s = 0; s < 128; ++s) {
    // A speaker takes 22 bytes: 18 of name, 2 of color, 1 of name plate and 1 unused. 128 of them
    // end at 0x17A8, the offset of namePlateShown.
    const size_t off = 0xCA8 + 22 * s;
    text(idx("speakers", s) + ".name", off, 18, [s](const SceneRecord& r) { return GetFixedText(r.speakers[s].name); });
    number(idx("speakers", s) + ".color", off + 18, 2, [s](const SceneRecord& r) { return r.speakers[s].color; });
    number(idx("speakers", s) + ".namePlate", off + 20, 1, [s](const SceneRecord& r) { return r.speakers[s].namePlate; });
  }
  number("namePlateShown", 0x17A8, 1, [](const SceneRecord& r) { return r.namePlateShown; });
  text("movieName", 0x17AA, 78, [](const SceneRecord& r) { return GetFixedText(r.movieName); });
  number("rollback", 0x17F8, 1, [](const SceneRecord& r) { return r.rollback; });
  text("comment", 0x17F9, 63, [](const SceneRecord& r) { return GetFixedText(r.comment); });
  for (size_t i = 0; i < 6; ++i) number(idx("fav", i), 0x1838 + 4 * i, 4, [i](const SceneRecord& r) { return r.fav[i]; });
  for (size_t i = 0; i < 100; ++i) number(idx("vars", i), 0x185C + 4 * i, 4, [i](const SceneRecord& r) { return r.vars[i]; });
  number("game.score", 0x19EC, 4, [](const SceneRecord& r) { return r.game.score; });
  number("game.round", 0x19F0, 4, [](const SceneRecord& r) { return r.game.round; });
  number("game.bossStrength", 0x19F4, 4, [](const SceneRecord& r) { return r.game.bossStrength; });
  number("game.lives", 0x19F8, 4, [](const SceneRecord& r) { return r.game.lives; });

  g.image.assign(6656, '\0');
  for (const GoldenNumber& n : g.numbers) {
    const uint64_t u = static_cast<uint64_t>(n.value);
    // Lowest byte first. The cast to unsigned keeps the two's complement bits, so -1001 is stored
    // as 17 FC FF FF.
    for (int b = 0; b < n.width; ++b) g.image[n.offset + b] = static_cast<char>(u >> (8 * b));
  }
  // Replaces as many bytes as it inserts, so the image keeps its length; the NUL after each text
  // is the zero already there.
  for (const GoldenText& t : g.texts) g.image.replace(t.offset, t.text.size(), t.text);
  return g;
}

// The pointer is good only while the string lives and is not changed.
inline const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Takes the length from the array, so zero bytes inside the image do not end the string.
template <size_t N>
std::string ImageText(const std::array<uint8_t, N>& image) {
  return std::string(reinterpret_cast<const char*>(image.data()), N);
}
