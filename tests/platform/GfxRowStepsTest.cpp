// A triangle's rows found by stepping its edges against RowSpan's divisions row by row, empty
// rows included, and the double division the steps start from against the integer one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "platform/gfx/Rasterizer.h"
#include "platform/gfx/TriangleSetup.h"

namespace velune_test {
namespace {

using namespace platform;
using namespace platform::raster;

// Quotients just below and above integers, where a rounded quotient could reach the next one,
// of numerators up to the bound (|a| + b = 2^53) and divisors up to 2^33.
TEST(RowStepsTest, DoubleDivisionFloorsAsTheIntegerOne) {
  constexpr int64_t kBound = int64_t{1} << 53;
  const int64_t divisors[] = {1, 2, 3, 255, 256, 257, 65535, (int64_t{1} << 32) - 1, (int64_t{1} << 33) - 3};
  std::mt19937_64 random(7);
  int checked = 0;
  for (const int64_t b : divisors) {
    const int64_t top = (kBound - b) / b;  // the largest quotient with k b + b - 1 inside the bound
    for (const int64_t k : {int64_t{0}, int64_t{1}, int64_t{1000}, top / 2, top - 1, top}) {
      for (const int64_t offset : {int64_t{-1}, int64_t{0}, int64_t{1}, b - 1}) {
        for (const int64_t sign : {1, -1}) {
          const int64_t a = sign * (k * b + offset);
          if (a > kBound - b || -a > kBound - b) continue;
          ASSERT_EQ(FloorDivPositive(a, b), FloorDiv(a, b)) << a << " / " << b;
          ++checked;
        }
      }
    }
    for (int i = 0; i < 2000; ++i) {
      const int64_t a = static_cast<int64_t>(random() % static_cast<uint64_t>(2 * (kBound - b) + 1)) - (kBound - b);
      ASSERT_EQ(FloorDivPositive(a, b), FloorDiv(a, b)) << a << " / " << b;
    }
  }
  EXPECT_GT(checked, 150);
}

// Slivers, edges along the axes, corners far outside the clip and at the coordinates' limits, on
// the whole target and a clip inside it.
TEST(RowStepsTest, EqualRowSpanOnEveryRow) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(0, 1);
  const auto coordinate = [&](double size) {
    switch (random() % 6) {
      case 0:
        return (unit(random) - 0.5) * 90000;  // beyond the limits, snapped to them
      case 1:
        return std::floor(unit(random) * size) + 0.5 * static_cast<double>(random() % 2);
      default:
        return unit(random) * (size + 80) - 40;
    }
  };
  int rows = 0, emptyRows = 0;
  for (int i = 0; i < 20000; ++i) {
    PixelPipeline p;
    const bool inner = i % 3 == 0;
    p.clipLeft = inner ? 100 : 0;
    p.clipTop = inner ? 50 : 0;
    p.clipRight = inner ? 600 : 800;
    p.clipBottom = inner ? 450 : 600;
    RasterVertex v[3];
    for (RasterVertex& vertex : v) {
      vertex.x = coordinate(800);
      vertex.y = coordinate(600);
    }
    switch (i % 4) {
      case 0:  // a sliver along the first edge
        v[2].x = v[0].x + (v[1].x - v[0].x) * unit(random) + unit(random) * 0.3;
        v[2].y = v[0].y + (v[1].y - v[0].y) * unit(random) + unit(random) * 0.3;
        break;
      case 1:  // a horizontal and a vertical edge
        v[1].y = v[0].y;
        v[2].x = v[0].x;
        break;
      default:
        break;
    }
    raster::Setup s;
    if (!raster::SetUp(p, SnapVertex(v[0]), SnapVertex(v[1]), SnapVertex(v[2]), s)) continue;
    RowSteps steps(s);
    for (int py = s.rowMin; py <= s.rowMax; ++py) {
      int first, last, stepFirst, stepLast;
      RowSpan(s, py, first, last);
      steps.Next(stepFirst, stepLast);
      ASSERT_EQ(stepFirst, first) << "triangle " << i << " row " << py;
      ASSERT_EQ(stepLast, last) << "triangle " << i << " row " << py;
      ++rows;
      emptyRows += first > last;
    }
  }
  EXPECT_GT(rows, 100000);
  EXPECT_GT(emptyRows, 100);
}

}  // namespace
}  // namespace velune_test
