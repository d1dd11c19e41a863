// Planes built two at a time against the one at a time that the generic set-up always took, bit for
// bit: flat and varying attributes in either lane, over triangles whose doubled area is a power of
// two (the multiplication by its reciprocal) and others (the division).
#include <gtest/gtest.h>
#include <emmintrin.h>

#include <bit>
#include <cstdint>
#include <random>

#include "platform/gfx/TriangleSetup.h"

namespace velune_test {
namespace {

using namespace platform;
using namespace platform::raster;

uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }

TEST(PlaneBuilderTest, PairsEqualSinglePlanes) {
  struct Corners {
    int64_t x[3], y[3];
  };
  const Corners triangles[] = {
      {{0, 512, 0}, {0, 0, 512}},          // area 2^18
      {{256, 1280, 256}, {256, 256, 768}}, // area 2^19, reference pixel off the origin
      {{0, 700, 90}, {0, 33, 601}},        // no power of two
      {{-5000, 9001, 17}, {3, -77, 12345}},
  };
  std::mt19937 random(11);
  std::uniform_real_distribution<double> value(-300, 300);
  int pairs = 0;
  for (const Corners& t : triangles) {
    raster::Setup s;
    s.X[0] = t.x[0], s.X[1] = t.x[1], s.X[2] = t.x[2];
    s.Y[0] = t.y[0], s.Y[1] = t.y[1], s.Y[2] = t.y[2];
    const int64_t area = (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.x[2] - t.x[0]) * (t.y[1] - t.y[0]);
    ASSERT_GT(area, 0);
    const PlaneBuilder pb = MakePlaneBuilder(s, area);
    for (int kind = 0; kind < 4; ++kind) {  // bit 0: the low lane varies, bit 1: the high one
      for (int i = 0; i < 50; ++i) {
        double lo[3], hi[3];
        lo[0] = lo[1] = lo[2] = value(random);
        hi[0] = hi[1] = hi[2] = value(random);
        if (kind & 1) lo[1] = value(random), lo[2] = value(random);
        if (kind & 2) hi[2] = value(random);
        __m128d c, ax, ay;
        pb.BuildPair(_mm_setr_pd(lo[0], hi[0]), _mm_setr_pd(lo[1], hi[1]), _mm_setr_pd(lo[2], hi[2]), c, ax, ay);
        double cs[2], axs[2], ays[2];
        _mm_storeu_pd(cs, c);
        _mm_storeu_pd(axs, ax);
        _mm_storeu_pd(ays, ay);
        const Plane single[2] = {pb.Build(lo[0], lo[1], lo[2]), pb.Build(hi[0], hi[1], hi[2])};
        for (int lane = 0; lane < 2; ++lane) {
          ASSERT_EQ(Bits(cs[lane]), Bits(single[lane].c)) << kind << " lane " << lane;
          ASSERT_EQ(Bits(axs[lane]), Bits(single[lane].ax)) << kind << " lane " << lane;
          ASSERT_EQ(Bits(ays[lane]), Bits(single[lane].ay)) << kind << " lane " << lane;
        }
        ++pairs;
      }
    }
  }
  EXPECT_EQ(pairs, 4 * 4 * 50);
}

}  // namespace
}  // namespace velune_test
