// A device lost in the middle of a claim's animation or of the reveal: the render target goes
// with the reset, and the field drawn after it is the field drawn before.
#include "action/game/GameRig.h"

namespace {

using velune_test::GameRig;
using velune_test::kBorderShown;
using velune_test::kCoverShown;
using velune_test::kPictureShown;

struct Point {
  int x, y;
  uint32_t colour;
};

class DeviceLossTest : public GameRig {
 protected:
  // The device is lost on the third application frame from now.
  void OpenLosingOnThirdFrame() { Open("lost@" + std::to_string(platform::CurrentFrame() + 3)); }

  // The left strip up to column 101 claimed by a cut from the top border to the bottom one; the
  // player ends on the bottom border, the cover's shards faded.
  void ClaimLeftStrip() {
    StartInPlay();
    Frames(42, {kButtonRight});
    Frames(132, {kButtonDown, kButtonDecide});
    ASSERT_TRUE(State().claimAnimation);
    for (int i = 0; i < 100 && State().claimAnimation; ++i) Frame({});
    ASSERT_FALSE(State().claiming);
    ASSERT_EQ(State().player.x, 101);
    ASSERT_EQ(State().player.y, 297);
    Frames(100, {});
  }

  // Cell (x, y) shows on the pixels 2x - 1 and 2x, 2y - 1 and 2y.
  std::vector<uint32_t> Sample(const std::vector<Point>& points) {
    std::vector<uint32_t> out;
    for (const Point& p : points) out.push_back(Pixel(p.x, p.y));
    return out;
  }
  static std::vector<uint32_t> Colours(const std::vector<Point>& points) {
    std::vector<uint32_t> out;
    for (const Point& p : points) out.push_back(p.colour);
    return out;
  }
};

TEST_F(DeviceLossTest, FieldIsTheSameAfterALossDuringAClaimAnimation) {
  OpenLosingOnThirdFrame();
  ClaimLeftStrip();
  Frames(100, {kButtonRight});  // along the bottom border to column 301
  ASSERT_EQ(State().player.x, 301);
  Frames(132, {kButtonUp, kButtonDecide});
  ASSERT_TRUE(State().claimAnimation);
  // claimed (60, 150), free (250, 150), the bottom border at (200, 297), the cut's line at 301
  const std::vector<Point> points{{120, 300, kPictureShown}, {500, 300, kCoverShown}, {400, 594, kBorderShown},
                                  {602, 300, 0xFFCCCC55u}};
  AppFrame();
  AppFrame();
  EXPECT_EQ(Sample(points), Colours(points));
  AppFrame();  // lost
  AppFrame();
  AppFrame();  // reset
  EXPECT_EQ(g_App.device->TestCooperativeLevel(), platform::kOk);
  AppFrame();
  EXPECT_TRUE(State().claimAnimation);
  EXPECT_EQ(Sample(points), Colours(points));
  for (int i = 0; i < 100 && State().claimAnimation; ++i) AppFrame();
  EXPECT_EQ(State().field.Get(350, 150), kCellClaimed);
}

TEST_F(DeviceLossTest, FieldIsTheSameAfterALossDuringTheReveal) {
  OpenLosingOnThirdFrame();
  ClaimLeftStrip();
  State().roundState = RoundState::ClearStart;
  // claimed, free, the right border
  const std::vector<Point> points{{120, 300, kPictureShown}, {500, 300, kCoverShown}, {762, 300, kBorderShown}};
  AppFrame();
  AppFrame();
  ASSERT_EQ(State().roundState, RoundState::Reveal);
  EXPECT_EQ(Sample(points), Colours(points));
  AppFrame();  // lost
  AppFrame();
  AppFrame();  // reset
  AppFrame();
  EXPECT_EQ(State().roundState, RoundState::Reveal);
  EXPECT_EQ(Sample(points), Colours(points));
  for (int i = 0; i < 100 && State().roundState == RoundState::Reveal; ++i) AppFrame();
  EXPECT_EQ(State().roundState, RoundState::ClearLetters);
}

}  // namespace
