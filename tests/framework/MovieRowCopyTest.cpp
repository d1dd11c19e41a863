// The vector row copies against the generic one, texel for texel, over widths around the
// vector steps, with the source ending exactly at the row's last byte.
#include "framework/MovieRowCopy.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

TEST(MovieRowCopyTest, EveryPathGivesTheGenericTexels) {
  const int32_t widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 20, 21, 31, 32, 33, 47, 48, 49, 50, 63,
                            64, 65, 100, 799, 800, 801};
  const bool hasAvx2 = BestRowCopyPath() == RowCopyPath::Avx2;
  std::mt19937 rng(7);
  for (int32_t width : widths) {
    SCOPED_TRACE(std::to_string(width));
    // Exactly the row's bytes in their own block, so that reading past it is caught by the
    // sanitizers.
    std::vector<uint8_t> source(static_cast<size_t>(width) * 3);
    for (uint8_t& b : source) b = static_cast<uint8_t>(rng());
    std::vector<uint32_t> expected(static_cast<size_t>(width) + 1, 0x12345678u);
    CopyRowToX8R8G8B8(RowCopyPath::Generic, source.data(), expected.data(), width);
    // The generic row as the documented layout has it: opaque, then R, G, B from bytes 2, 1, 0.
    for (int32_t x = 0; x < width; ++x) {
      uint32_t want = 0xFF000000u | static_cast<uint32_t>(source[3 * x + 2]) << 16 |
                      static_cast<uint32_t>(source[3 * x + 1]) << 8 | source[3 * x];
      ASSERT_EQ(expected[x], want) << x;
    }
    for (RowCopyPath path : {RowCopyPath::Sse2, RowCopyPath::Avx2}) {
      if (path == RowCopyPath::Avx2 && !hasAvx2) continue;
      SCOPED_TRACE(static_cast<int>(path));
      std::vector<uint32_t> texels(static_cast<size_t>(width) + 1, 0x12345678u);
      CopyRowToX8R8G8B8(path, source.data(), texels.data(), width);
      EXPECT_EQ(texels, expected);  // the texel past the row stays untouched too
    }
  }
}

}  // namespace
