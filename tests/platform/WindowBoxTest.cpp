#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/window/WindowBox.h"

namespace {

using namespace platform;

int g_paints = 0;
int g_moves = 0;

intptr_t OwnerProc(Window* w, uint32_t m, uintptr_t a, intptr_t b) {
  if (m == kWmPaint) {
    // The box's loop reaches the paint once the queue is empty; the click comes after it.
    ++g_paints;
    PostMessage(w, kWmLButtonUp, 0, MakePointParam(250, 200));
  }
  if (m == kWmMouseMove) ++g_moves;
  return DefWindowProc(w, m, a, b);
}

// The box drawn inside its owner, driven by the owner's queue.
TEST(WindowBoxTest, ModalLoopKeepsTheOwnersPaintsAndMovesAndAnswersTheClickedButton) {
  setenv("VELUNE_HEADLESS", "1", 1);
  ResetWindowsForTest();
  RegisterWindowClass({"box-owner", OwnerProc, Cursor::Arrow});
  Window* w = CreateWindow("box-owner", "owner", kWsVisible, 0, 0, 480, 360);
  ASSERT_NE(w, nullptr);
  std::vector<uint32_t> picture(480 * 360, 0x336699);
  PresentPicture(w, picture.data(), 480, 360, 480 * 4);
  g_paints = g_moves = 0;
  // A one-line Yes/No box is 100 pixels high, centred: buttons 84 wide with a gap of 10,
  // "はい" at 151..235 and "いいえ" at 245..329, rows 194..218.
  InvalidateRect(w, false);
  PostMessage(w, kWmMouseMove, 0, MakePointParam(250, 200));
  PostMessage(w, kWmApp + 1, 0, 0);  // kept for after the box
  std::vector<std::vector<uint32_t>> shown;
  int answer = window_detail::RunWindowBox(*w, "text", "caption", kMbYesNo,
                                           [&](Window&, const std::vector<uint32_t>& px, int width, int height) {
                                             EXPECT_EQ(width, 480);
                                             EXPECT_EQ(height, 360);
                                             shown.push_back(px);
                                           });
  EXPECT_EQ(answer, kIdNo);
  EXPECT_EQ(g_moves, 1);
  EXPECT_EQ(g_paints, 1);
  ASSERT_FALSE(shown.empty());
  const std::vector<uint32_t>& last = shown.back();
  EXPECT_EQ(last[5 * 480 + 5], 0x336699u);          // the owner's picture around the box
  EXPECT_EQ(last[185 * 480 + 40], 0xF0F0F0u);       // the panel
  EXPECT_EQ(last[196 * 480 + 246], 0xC8D8F0u);      // the hovered button
  EXPECT_EQ(last[196 * 480 + 152], 0xE0E0E0u);      // the other one
  Message m;
  ASSERT_TRUE(PeekMessage(m));
  EXPECT_EQ(m.message, kWmApp + 1);
  ResetWindowsForTest();
}

}  // namespace
