#pragma once
// Opaque PNG pictures whose pixels a test can name: one colour, or a gradient that gives each
// texel's place.
#include <cstdint>
#include <string>
#include <vector>

#include "support/PngWriter.h"

namespace velune_test {

inline std::string SolidPng(int width, int height, uint32_t rgb) {
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(width) * height * 4);
  for (int i = 0; i < width * height; ++i) {
    rgba.push_back(static_cast<uint8_t>(rgb >> 16));
    rgba.push_back(static_cast<uint8_t>(rgb >> 8));
    rgba.push_back(static_cast<uint8_t>(rgb));
    rgba.push_back(255);
  }
  return MakePng(width, height, PNG_COLOR_TYPE_RGBA, 8, rgba);
}

// Picture n, 256 x 256: red 40n, green the row, blue the column, so that a texel names its
// picture and its place.
inline std::string GradientPng(int n) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      rgba.push_back(static_cast<uint8_t>(40 * n));
      rgba.push_back(static_cast<uint8_t>(y));
      rgba.push_back(static_cast<uint8_t>(x));
      rgba.push_back(255);
    }
  return MakePng(256, 256, PNG_COLOR_TYPE_RGBA, 8, rgba);
}

}  // namespace velune_test
