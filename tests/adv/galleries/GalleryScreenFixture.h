#pragma once
// The engine on the headless device with gallery lists, solid-coloured thumbnails and
// backgrounds, replay scripts that end at once and a story that opens the CG gallery; the gallery's steps are called by the test
// after each poll, as the screen tests do.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "adv/scene/UnlockData.h"
#include "adv/screens/ScreenFixture.h"
#include "platform/gfx/Gfx.h"

namespace gallery_test {

using screen_test::SolidPng;

constexpr uint32_t kGalleryBackground = 0x102030;
constexpr uint32_t kLockedColour = 0x808080;

// Thumbnail n of the CG (base 0) or memories (base 100) set: its own red and blue.
inline uint32_t ThumbColour(int base, int n) {
  return static_cast<uint32_t>(((40 + base + 3 * n) << 16) | 0xC000 | (base + n));
}

inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

inline std::string Numbered(const char* format, int n) {
  char name[64];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

struct GalleryLists {
  std::vector<std::string> cg;
  std::vector<std::string> memories;
  std::vector<std::string> sound;
};

class GalleryTest : public screen_test::ScreenTest {
 protected:
  void TearDown() override {
    g_UnlockData = UnlockData{};
    ScreenTest::TearDown();
  }

  // The lists given; the pictures of every CG and memories number and the replay scripts.
  void StartGalleries(const GalleryLists& lists, const std::string& input = "") {
    std::vector<std::pair<std::string, std::string>> extra = {
        {"CONFIG\\no_release.png", SolidPng(160, 120, kLockedColour)},
        {"CONFIG\\CGMODE.png", SolidPng(800, 600, kGalleryBackground)},
        {"CONFIG\\OMOIDEMODE.png", SolidPng(800, 600, kGalleryBackground)},
        {"CONFIG\\SOUNDMODE.png", SolidPng(800, 600, kGalleryBackground)},
        {"SCP\\startup.scp", "#cg_quit\r\nEOF\r\n"},
    };
    if (!lists.cg.empty()) extra.push_back({"CONFIG\\CGMODE.TXT", Lines(lists.cg)});
    if (!lists.memories.empty()) extra.push_back({"CONFIG\\OMOIDEMODE.TXT", Lines(lists.memories)});
    if (!lists.sound.empty()) extra.push_back({"CONFIG\\SOUNDMODE.TXT", Lines(lists.sound)});
    std::vector<std::pair<std::string, std::string>> thumbs;
    for (int n = 1; n <= 30; ++n) {
      thumbs.push_back({Numbered("THUMB\\CGMODE\\%02d.png", n), SolidPng(160, 120, ThumbColour(0, n))});
      extra.push_back({Numbered("SCP\\CG\\%02d.scp", n), "EOF\r\n"});
    }
    for (int n = 1; n <= 19; ++n) {
      thumbs.push_back({Numbered("THUMB\\OMOIDEMODE\\%02d.png", n), SolidPng(160, 120, ThumbColour(100, n))});
      extra.push_back({Numbered("SCP\\OMOIDE\\%02d.scp", n), "EOF\r\n"});
    }
    Start(input, extra, thumbs);
    g_App.Tick();  // the opening is missing: the title
  }

  // A frame of the mode's own logic and drawing through the engine, input as given.
  template <class Proc>
  void Step(Proc proc, platform::Point cursor = {-100, -100}, bool left = false, bool right = false) {
    Poll(cursor, left, right);
    proc();
  }

  // The logic and the drawing of the gallery the engine is in.
  void GalleryProc() {
    switch (adv_.State().Mode) {
      case FrameMode::CgGallery: adv_.CGMODE_Proc(); break;
      case FrameMode::MemoriesGallery: adv_.OMOIDEMODE_Proc(); break;
      case FrameMode::MovieGallery: adv_.MOVIEMODE_Proc(); break;
      case FrameMode::SoundGallery: adv_.SOUNDMODE_Proc(); break;
      default: break;
    }
  }
  void GalleryFlip() {
    switch (adv_.State().Mode) {
      case FrameMode::CgGallery: adv_.CGMODE_Flip(); break;
      case FrameMode::MemoriesGallery: adv_.OMOIDEMODE_Flip(); break;
      case FrameMode::MovieGallery: adv_.MOVIEMODE_Flip(); break;
      case FrameMode::SoundGallery: adv_.SOUNDMODE_Flip(); break;
      default: break;
    }
  }

  // Script play until the mode is left, at most a few frames.
  void RunScriptPlay() {
    AdvState& state = adv_.State();
    for (int f = 0; f < 10 && state.Mode == FrameMode::ScriptPlay; ++f) g_App.Tick();
  }

  static platform::Point CellPoint(int k) { return {53 + 177 * (k % 4) + 40, 144 + 135 * (k / 4) + 80}; }
  static platform::Point TabPoint(int i) { return {608 + 32 * i + 12, 520}; }
  static constexpr platform::Point kBackPoint{740, 540};

  // The pixel in the lower half of cell k, away from the count text and the frame.
  static uint32_t CellPixel(const std::vector<uint32_t>& p, int k) {
    const platform::Point at = CellPoint(k);
    return At(p, at.x, at.y);
  }
};

}  // namespace gallery_test
