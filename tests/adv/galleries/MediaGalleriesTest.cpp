#include "adv/galleries/MovieGallery.h"
#include "adv/galleries/SoundGallery.h"

#include "adv/galleries/GalleryScreenFixture.h"
#include "adv/screens/Title.h"
#include "framework/Log.h"
#include "framework/app/SoundChannels.h"
#include "framework/app/SystemSettings.h"
#include "platform/text/Text.h"

namespace {

using gallery_test::GalleryTest;

constexpr platform::Point kPrevious{280, 560};
constexpr platform::Point kPlay{350, 560};
constexpr platform::Point kStop{450, 560};
constexpr platform::Point kNext{510, 560};

// A bright pixel inside the rectangle: a white title is there.
bool HasWhite(const std::vector<uint32_t>& p, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const uint32_t c = p[static_cast<size_t>(800 * y + x)];
      if ((c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0 && ((c >> 16) & 0xFF) > 0xC0) return true;
    }
  return false;
}

class MediaGalleriesTest : public GalleryTest {
 protected:
  void Enter(TitleStep step, FrameMode mode) {
    adv_.State().TitleState = static_cast<int32_t>(step);
    Poll();
    adv_.Title_Flip();
    ASSERT_EQ(adv_.State().Mode, mode);
  }
  void Sound(platform::Point cursor, bool left = true) {
    Step([&] { adv_.SOUNDMODE_Proc(); }, cursor, left);
  }
  void Movie(platform::Point cursor, bool left = true) {
    Step([&] { adv_.MOVIEMODE_Proc(); }, cursor, left);
  }
};

// Every listed track can be chosen: next and previous wrap, the bar stands on the track's row,
// a track whose file is missing plays nothing, and the back button leaves at the music step.
TEST_F(MediaGalleriesTest, TheMusicListWrapsAndMarksItsTrack) {
  StartGalleries({{}, {}, {"One,one.ogg", "Two,two.ogg", "Three,three.ogg"}});
  Enter(TitleStep::SoundGallery, FrameMode::SoundGallery);
  const CSoundGallery& sound = adv_.SoundGallery();
  EXPECT_EQ(sound.Track(), 0);
  Sound(kNext);
  EXPECT_EQ(sound.Track(), 1);
  EXPECT_EQ(sound.Button(), MediaButton::Next);
  const std::vector<uint32_t> p = Draw([&] { adv_.SOUNDMODE_Flip(); });
  const uint32_t row0 = At(p, 600, 270 + 8);
  EXPECT_NE(At(p, 600, 270 + 17 + 8), row0);
  EXPECT_EQ(At(p, 600, 270 + 34 + 8), row0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(HasWhite(p, 70, 270 + 17 * i, 422, 287 + 17 * i)) << "title " << i;
  EXPECT_FALSE(HasWhite(p, 70, 270 + 51, 422, 268 + 68));

  Sound(kNext);
  Sound(kNext);
  EXPECT_EQ(sound.Track(), 0);
  Sound(kPrevious);
  EXPECT_EQ(sound.Track(), 2);
  Sound(kPlay);
  EXPECT_FALSE(g_Bgm.IsPlaying());
  Sound(kBackPoint);
  EXPECT_EQ(adv_.State().Mode, FrameMode::Title);
  EXPECT_EQ(adv_.State().TitleState, static_cast<int32_t>(TitleStep::Music));
}

// Without a list every button leaves the track at 0 and opens nothing.
TEST_F(MediaGalleriesTest, TheButtonsWithNoTracksStayOnTrackZero) {
  StartGalleries({});
  Enter(TitleStep::SoundGallery, FrameMode::SoundGallery);
  for (platform::Point button : {kNext, kNext, kPrevious, kPlay, kStop}) {
    Sound(button);
    EXPECT_EQ(adv_.SoundGallery().Track(), 0);
  }
  EXPECT_FALSE(g_Bgm.IsPlaying());
  Draw([&] { adv_.SOUNDMODE_Flip(); });
  Sound({10, 10}, false);
  Step([&] { adv_.SOUNDMODE_Proc(); }, {10, 10}, false, true);
  EXPECT_EQ(adv_.State().Mode, FrameMode::Title);
}

// Only seen movies show their titles; the selection steps over the locked rows too; play on a
// locked row does nothing, on a seen row whose file is missing it logs the path.
TEST_F(MediaGalleriesTest, TheMovieListShowsOnlySeenTitles) {
  StartGalleries({});
  g_UnlockData.movieSeen[2] = 1;
  Enter(TitleStep::MovieGallery, FrameMode::MovieGallery);
  const CMovieGallery& movie = adv_.MovieGallery();
  const std::vector<uint32_t> p = Draw([&] { adv_.MOVIEMODE_Flip(); });
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(HasWhite(p, 70, 68 + 22 * i, 422, 90 + 22 * i), i == 2) << "row " << i;

  Movie(kPrevious);
  EXPECT_EQ(movie.Selection(), 8);
  Movie(kNext);
  EXPECT_EQ(movie.Selection(), 0);
  g_LogQueue = CLogQueue{};
  Movie(kPlay);
  EXPECT_FALSE(adv_.State().MoviePlaying);
  EXPECT_TRUE(g_LogQueue.Lines().empty());
  Movie(kNext);
  Movie(kNext);
  Movie(kPlay);
  EXPECT_FALSE(adv_.State().MoviePlaying);
  const std::string path = g_Settings.movieSet != 0 ? "DATA\\1\\f3add" : "DATA\\2\\f3add";
  ASSERT_FALSE(g_LogQueue.Lines().empty());
  EXPECT_EQ(platform::SjisToUtf8(g_LogQueue.Lines().back()),
            "[CADV::MOVIEMODE_Proc : 0] 指定されたファイル(" + path + ")がありません。\n");
  Step([&] { adv_.MOVIEMODE_Proc(); }, {10, 10}, false, true);
  EXPECT_EQ(adv_.State().Mode, FrameMode::Title);
}

}  // namespace
