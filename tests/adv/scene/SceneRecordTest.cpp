/*
 * Pins the 6,656-byte save layout of SceneRecord against the table from MakeSceneGolden. The first
 * tests show that the table matches the members and accounts for every byte, which is what lets
 * the later ones compare whole images. The rest cover the round trip, clearing, images that are
 * too short or too long, and the fixed-size text helpers.
 */
#include "adv/scene/SceneRecord.h"

#include <gtest/gtest.h>

#include "adv/scene/SceneGolden.h"

namespace {

TEST(SceneRecordTest, GoldenImageReadsIntoTheNamedMembers) {
  const SceneGolden g = MakeSceneGolden();
  const SceneRecord r = SceneRecord::FromBytes(Bytes(g.image), g.image.size());
  for (const GoldenNumber& n : g.numbers) EXPECT_EQ(n.member(r), n.value) << n.name;
  for (const GoldenText& t : g.texts) EXPECT_EQ(t.member(r), t.text) << t.name;
}

TEST(SceneRecordTest, GoldenTableLeavesOnlyTheUnusedBytes) {
  const SceneGolden g = MakeSceneGolden();
  std::vector<bool> covered(6656, false);
  // Claims each byte once. The ASSERT leaves only this lambda, so the test goes on to the next
  // field after an overlap.
  auto cover = [&](size_t offset, size_t width) {
    for (size_t i = offset; i < offset + width; ++i) {
      ASSERT_FALSE(covered[i]) << "byte " << i << " in two fields";
      covered[i] = true;
    }
  };
  for (const GoldenNumber& n : g.numbers) cover(n.offset, static_cast<size_t>(n.width));
  for (const GoldenText& t : g.texts) cover(t.offset, t.size);
  // Gaps between fields, as offset and length: 0x27D + 67 = 0x2C0, for instance, reaches from the
  // end of bgNames to bgFront. A new field placed in a gap must shrink its entry here, or the byte
  // counts as claimed twice.
  std::vector<std::pair<size_t, size_t>> unused = {{0x27D, 67}, {0x2C4, 1}, {0x2C6, 2}, {0xC3D, 35}, {0xCA2, 6},
                                                   {0x17A9, 1}, {0x1850, 12}, {0x19FC, 4}};
  // A click entry uses 4 bytes of value and 1 of jump, which leaves 3 of its 8.
  for (size_t e = 0; e < 7 * 32; ++e) unused.push_back({0x2C8 + 8 * e + 5, 3});
  for (size_t s = 0; s < 128; ++s) unused.push_back({0xCA8 + 22 * s + 21, 1});
  for (const auto& [offset, width] : unused) cover(offset, width);
  for (size_t i = 0; i < covered.size(); ++i) EXPECT_TRUE(covered[i]) << "byte " << i;
}

TEST(SceneRecordTest, WritesTheGoldenImageAndReadsItBackUnchanged) {
  const SceneGolden g = MakeSceneGolden();
  const SceneRecord r = SceneRecord::FromBytes(Bytes(g.image), g.image.size());
  // The golden version is 0x01020304, so this also shows that FromBytes and ToBytes carry any
  // version through; refusing one is left to CheckSceneRecord.
  EXPECT_EQ(ImageText(r.ToBytes()), g.image);
  const auto bytes = r.ToBytes();
  const SceneRecord again = SceneRecord::FromBytes(bytes.data(), bytes.size());
  EXPECT_EQ(again, r);
  EXPECT_EQ(ImageText(again.ToBytes()), g.image);
}

TEST(SceneRecordTest, BytesAfterANameNulCarryThrough) {
  SceneRecord r;
  SetFixedText(r.scriptName, "SCP\\startup.scp");
  // The name ends at byte 15, so byte 40 lies in the tail. The tail is saved and takes part in the
  // comparison of records.
  r.scriptName[40] = 'x';  // what an earlier, longer name left behind
  const auto bytes = r.ToBytes();
  EXPECT_EQ(bytes[0x004 + 40], 'x');
  EXPECT_EQ(SceneRecord::FromBytes(bytes.data(), bytes.size()), r);
}

TEST(SceneRecordTest, ScriptVariablesWrittenThroughTheInterpretersViewsLandAtTheirOffsets) {
  SceneRecord r;
  // The views refer to the record's own arrays, so a script's writes reach the saved bytes with no
  // copying step.
  const ScriptVariables views{r.vars, r.fav};
  views.locals[99] = -2;
  views.affection[5] = 0x01020304;
  const auto bytes = r.ToBytes();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 0x185C + 4 * 99, 4), "\xFE\xFF\xFF\xFF");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 0x1838 + 4 * 5, 4), "\x04\x03\x02\x01");
}

TEST(SceneRecordTest, ClearedRecordIsZeroWithTheVersion) {
  SceneRecord r = SceneRecord::FromBytes(Bytes(MakeSceneGolden().image), 6656);
  // Clearing sets the version back to 1000 (0x3E8, stored as E8 03 00 00), so a cleared record
  // equals a default one.
  r.Clear();
  std::string expected(6656, '\0');
  expected.replace(0, 4, "\xE8\x03\x00\x00", 4);  // 1000
  EXPECT_EQ(ImageText(r.ToBytes()), expected);
  EXPECT_EQ(ImageText(SceneRecord{}.ToBytes()), expected);
}

TEST(SceneRecordTest, ShortImageReadsZeroesAndLongImageStopsAtTheRecord) {
  const SceneGolden g = MakeSceneGolden();
  // 0x48 bytes end right after tokenIndex, so the cut falls between two fields.
  const SceneRecord head = SceneRecord::FromBytes(Bytes(g.image), 0x48);
  std::string expected(6656, '\0');
  expected.replace(0, 0x48, g.image, 0, 0x48);
  EXPECT_EQ(ImageText(head.ToBytes()), expected);
  // With no input even the version reads as 0, unlike in a default record, so CheckSceneRecord
  // would refuse the result.
  EXPECT_EQ(ImageText(SceneRecord::FromBytes(nullptr, 0).ToBytes()), std::string(6656, '\0'));

  const std::string longer = g.image + std::string(100, '\xFF');
  EXPECT_EQ(ImageText(SceneRecord::FromBytes(Bytes(longer), longer.size()).ToBytes()), g.image);
}

TEST(SceneRecordTest, FixedTextCutsAtACharacterBoundaryAndZeroesTheRest) {
  FixedText<6> field;
  // Filled with 'z' first, so that any byte the call fails to zero shows up.
  field.fill('z');
  EXPECT_TRUE(SetFixedText(field, "ab"));
  EXPECT_EQ(std::string(field.data(), 6), std::string("ab\0\0\0\0", 6));
  // Five bytes fit before the NUL: "ab" and "あ" do, "い" would end on the sixth.
  EXPECT_FALSE(SetFixedText(field, "ab\x82\xA0\x82\xA2"));
  // The fifth byte is zero and not 0x82, the first half of the character that did not fit. The
  // false result above reports the cut.
  EXPECT_EQ(std::string(field.data(), 6), std::string("ab\x82\xA0\0\0", 6));
  field.fill('z');
  EXPECT_EQ(GetFixedText(field), "");  // no NUL: nothing rather than past the field
}

}  // namespace
