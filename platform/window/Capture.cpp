/*
 * Saves a window's picture as a PNG on the frames named in the environment. CaptureIfListed takes
 * the frame list from List, which reads VELUNE_CAPTURE and VELUNE_CAPTURE_FRAMES on first use and
 * keeps them in g_list, then hands the picture to WritePng. Later changes to the environment are
 * not seen until ResetCaptureForTest clears the list.
 */
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

#include "platform/sys/RunControl.h"
#include "platform/window/WindowInternal.h"

namespace platform::window_detail {
namespace {

struct CaptureList {
  bool read = false;
  std::string dir;
  std::set<int> frames;
};

CaptureList g_list;

CaptureList& List() {
  CaptureList& list = g_list;
  if (!list.read) {
    list.read = true;
    const char* dir = std::getenv("VELUNE_CAPTURE");
    const char* frames = std::getenv("VELUNE_CAPTURE_FRAMES");
    // Both variables must be set, otherwise frames stays empty and nothing is captured. An entry
    // counts when it is wholly a non-negative number: "12,5a,-1,30" gives 12 and 30.
    if (dir != nullptr && frames != nullptr) {
      list.dir = dir;
      std::stringstream in(frames);
      for (std::string item; std::getline(in, item, ',');) {
        char* end = nullptr;
        long f = std::strtol(item.c_str(), &end, 10);
        if (end != item.c_str() && *end == '\0' && f >= 0) list.frames.insert(static_cast<int>(f));
      }
    }
  }
  return list;
}

}  // namespace

void ResetCaptureForTest() { g_list = CaptureList{}; }

bool WritePng(const std::string& hostPath, const uint32_t* pixels, int width, int height, int pitchPixels) {
  std::FILE* file = std::fopen(hostPath.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Built before setjmp, because a libpng error jumps back there and would skip the destructor of
  // a vector made later.
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  bool ok = png != nullptr && info != nullptr;
  if (ok && setjmp(png_jmpbuf(png)) != 0) ok = false;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      const uint32_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitchPixels);
      for (int x = 0; x < width; ++x) {
        // The top byte of a pixel is dropped and red comes first: 0x123456 is stored as 12 34 56.
        row[static_cast<size_t>(x) * 3 + 0] = static_cast<png_byte>(src[x] >> 16);
        row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
        row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(src[x]);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at fclose, so its failure counts as a failed write too.
  return std::fclose(file) == 0 && ok;
}

void CaptureIfListed(const Window& window) {
  CaptureList& list = List();
  int frame = CurrentFrame();
  if (list.frames.count(frame) == 0 || window.picture.empty()) return;
  char name[32];
  std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
  std::error_code ignored;
  std::filesystem::create_directories(list.dir, ignored);
  if (!WritePng(list.dir + name, window.picture.data(), window.pictureWidth, window.pictureHeight,
                window.pictureWidth)) {
    std::fprintf(stderr, "capture: cannot write %s%s\n", list.dir.c_str(), name);
  }
}

}  // namespace platform::window_detail
