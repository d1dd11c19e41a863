/*
 * Plays generated movies through CMoviePlayer and checks the textures, sound, log lines and
 * message boxes that come out. Three files are made once for the suite, and a test opens one of
 * them on a recording device or on the software device. After Run, the tests move virtual time on
 * in 16 ms steps and ask CheckEvents for the end, so playback is paced by the clock and not by
 * real waiting. Picture checks read the renderer's current texture, whose rows run from the bottom
 * of the picture upwards. Sound checks need the player and the sound device closed before the
 * captured wave file is read.
 */
#include "framework/MoviePlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/Log.h"
#include "platform/window/Window.h"
#include "platform/sound/Sound.h"
#include "platform/sys/Clock.h"
#include "support/AudioCheck.h"
#include "support/MemoryTextures.h"
#include "support/MovieFiles.h"
#include "support/TempDir.h"

namespace {

using platform::HResult;

// Widens byte by byte without decoding, so it suits ASCII paths: "/tmp/a" becomes "\tmp\a".
std::wstring WindowsForm(const std::string& host) {
  std::wstring w;
  for (char c : host) w += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return w;
}

class MoviePlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    ASSERT_TRUE(movie_files::MakeMovie(*dir_ / "OPENING", {}));
    ASSERT_TRUE(movie_files::MakeMovie(*dir_ / "SILENT", {320, 240, 1.0, 0.0}));
    // The file exists but holds no movie, so Open gets past finding it and fails later, when the
    // filters are connected.
    WriteFileBytes(dir_->path() / "BROKEN", std::string(8192, '\x01'));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    setenv("VELUNE_MSGBOX", "", 1);
    platform::ResetWindowsForTest();
    platform::UseVirtualTime(10);
  }
  void TearDown() override {
    // The player goes first because it still uses the device and the sound output. The sound
    // device is unregistered before it is destroyed, so the platform is never left with a pointer
    // to a dead object.
    player_.reset();
    device_->Release();
    platform::SetMovieSoundDevice(nullptr);
    sound_.reset();
    platform::UseRealTime();
    unsetenv("VELUNE_MSGBOX");
  }

  std::wstring File(const std::string& name) { return WindowsForm(*dir_ / name); }

  // May be called several times in one test: the previous player is destroyed before the capture
  // starts, so boxes holds only what this Open wrote to standard error. The player is kept even
  // when Open fails, which lets a test go on questioning it.
  HResult Open(const std::string& name, bool withAudio, float volume, std::string* boxes) {
    player_ = std::make_unique<CMoviePlayer>();
    testing::internal::CaptureStderr();
    HResult hr = player_->Open(device_, File(name), withAudio, volume);
    *boxes = testing::internal::GetCapturedStderr();
    return hr;
  }

  // Has to come before Open in a test that measures sound, so that the player finds this device
  // registered when it builds its sound output.
  void CaptureSound(const std::string& path) {
    sound_ = platform::SoundDevice::CreateClocked(path);
    platform::SetMovieSoundDevice(sound_.get());
  }
  // Closes everything that can still write to the wave file, in the same order as TearDown, and
  // only then reads it. The later TearDown finds both pointers empty, which is harmless.
  audio_check::Capture EndCapture(const std::string& path) {
    player_.reset();
    platform::SetMovieSoundDevice(nullptr);
    sound_.reset();
    return audio_check::ReadCapture(path);
  }

  // Both texels come from column 160, the middle of the 320-wide picture, and from its first and
  // last rows in the texture.
  struct Shown {
    uint32_t bottomRow;  // texture row 0
    uint32_t topRow;     // texture row 239
  };
  // Runs frame by frame as the engine does, reading the renderer's current texture each frame;
  // answers how often CheckEvents reported the end.
  int Show(std::vector<Shown>* shown, uint32_t frames = 150) {
    EXPECT_EQ(player_->Run(), platform::kHrOk);
    int ends = 0;
    // The default of 150 steps covers 2400 ms, well past the end of a one-second movie, so a
    // second report of the end would be counted too.
    for (uint32_t i = 0; i < frames; ++i) {
      platform::SleepMs(16);
      if (player_->CheckEvents() < 0) ++ends;
      // The texture is asked for again at each step because the renderer changes between two of
      // them. The cast holds because the player was opened on a MemoryDevice.
      auto* texture = static_cast<MemoryTexture*>(player_->Renderer()->GetTexture());
      shown->push_back({texture->Texel32(160, 0), texture->Texel32(160, 239)});
    }
    return ends;
  }

  static TempDir* dir_;
  // Reference counted, so TearDown calls Release and does not delete it.
  MemoryDevice* device_ = new MemoryDevice;
  std::unique_ptr<CMoviePlayer> player_;
  std::unique_ptr<platform::SoundDevice> sound_;
};

TempDir* MoviePlayerTest::dir_ = nullptr;

// The three helpers take one channel out of an 0xAARRGGBB texel. They answer int, so that a
// comparison such as lastGreen - 8 may go below zero.
int Red(uint32_t t) { return (t >> 16) & 0xFF; }
int Green(uint32_t t) { return (t >> 8) & 0xFF; }
int Blue(uint32_t t) { return t & 0xFF; }

TEST_F(MoviePlayerTest, A320By240MoviePlaysIntoTwo512By256TexturesWithItsSoundAndEndsOnce) {
  std::string capture = *dir_ / "opening.wav";
  CaptureSound(capture);
  std::string boxes;
  // Remembers how many lines the shared log already had, so that the check on the last line cannot
  // be met by one left from an earlier test.
  size_t logged = g_LogQueue.Lines().size();
  ASSERT_EQ(Open("OPENING", true, 100, &boxes), platform::kHrOk);
  EXPECT_EQ(boxes, "");
  ASSERT_GT(g_LogQueue.Lines().size(), logged);
  EXPECT_EQ(g_LogQueue.Lines().back(), "[CMovieTexture::SetMediaType : 0] movie texture size(512 x 256)\n");

  float u = 0, v = 0;
  player_->GetScale(&u, &v);
  // The scale is the part of the texture that the picture covers: 320 / 512 = 0.625 and 240 / 256
  // = 0.9375.
  EXPECT_FLOAT_EQ(u, 0.625f);
  EXPECT_FLOAT_EQ(v, 0.9375f);
  EXPECT_NEAR(player_->GetStopTime(), 1.0, 0.05);
  ASSERT_EQ(device_->textures.size(), 2u);
  // The frame texture is the second one, with a reference of its own.
  EXPECT_EQ(player_->GetTexture(nullptr), platform::kHrPointer);
  platform::Texture* frame = nullptr;
  // GetTexture adds a reference that belongs to the caller. The count is taken before the call to
  // show this, and the Release below gives the reference back.
  uint32_t before = device_->textures[1]->references();
  EXPECT_EQ(player_->GetTexture(&frame), platform::kHrOk);
  EXPECT_EQ(frame, device_->textures[1]);
  EXPECT_EQ(device_->textures[1]->references(), before + 1);
  frame->Release();

  std::vector<Shown> shown;
  EXPECT_EQ(Show(&shown), 1);
  // Row 0 of the texture holds the picture's bottom row (blue) and row 239 its top row (red),
  // which the movie quad's reversed rows put at the top of the screen.
  int lastGreen = -1;
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    if (shown[i].topRow == 0) continue;  // nothing written yet
    EXPECT_GT(Blue(shown[i].bottomRow), 200);
    EXPECT_LT(Red(shown[i].bottomRow), 50);
    EXPECT_GT(Red(shown[i].topRow), 200);
    EXPECT_LT(Blue(shown[i].topRow), 50);
    // Green rises with the frame number, so a fall of more than 8 would mean an older frame came
    // back. The first comparison is against -9 and holds for any colour.
    EXPECT_GE(Green(shown[i].bottomRow), lastGreen - 8);  // frames in order
    lastGreen = std::max(lastGreen, Green(shown[i].bottomRow));
  }
  // Green counts frames in units of kGreenStep, so this shows that playback got as far as frame 24
  // and did not stop early.
  EXPECT_NEAR(lastGreen, 24 * movie_files::kGreenStep, 8);

  audio_check::Capture c = EndCapture(capture);
  ASSERT_TRUE(c.ok);
  // Looks for the 1000 Hz tone at 44100 samples a second, starting a quarter of a second in, at
  // sample 11025, so that the start of playback has no part in the result.
  EXPECT_GT(audio_check::ToneAmplitude(c.left, 44100 / 4, 44100 / 2, 1000, 44100), 1000);
}

TEST_F(MoviePlayerTest, VolumeLevels) {
  struct Case {
    float volume;
    int32_t level;
  };
  // trunc(2000 ln(v / 100)), v = min(max(volume, 0), 99) + 1.
  const Case cases[] = {{100, 0}, {150, 0}, {99, 0}, {0, -9210}, {-5, -9210}, {50, -1346}, {10, -4414}, {98, -20}};
  // For 50, v is 51 and 2000 ln 0.51 is about -1346.7, cut towards zero to -1346. 99, 100 and 150
  // all reach v = 100 and give 0, while 0 and -5 both reach v = 1 and give -9210.
  for (const Case& c : cases) EXPECT_EQ(MovieVolumeLevel(c.volume), c.level) << c.volume;
}

TEST_F(MoviePlayerTest, VolumeZeroIsAlmostSilentAndAMovieWithoutAudioIsSilent) {
  // Plays a movie to its end and answers the strength of its tone. The first and third runs below
  // share one file name, as it is made from the movie and the volume only; this works because each
  // capture is read before the next run starts.
  auto toneOf = [&](const std::string& name, bool withAudio, float volume) {
    platform::UseRealTime();
    platform::UseVirtualTime(10);
    std::string capture = *dir_ / (name + std::to_string(volume) + ".wav");
    CaptureSound(capture);
    std::string boxes;
    EXPECT_EQ(Open(name, withAudio, volume, &boxes), platform::kHrOk);
    std::vector<Shown> shown;
    // 80 steps are 1280 ms, enough for the one-second movie to report its end.
    EXPECT_EQ(Show(&shown, 80), 1);
    audio_check::Capture c = EndCapture(capture);
    EXPECT_TRUE(c.ok);
    return audio_check::ToneAmplitude(c.left, 44100 / 4, 44100 / 2, 1000, 44100);
  };
  double full = toneOf("OPENING", true, 100);
  double quiet = toneOf("OPENING", true, 0);
  double none = toneOf("OPENING", false, 100);
  ASSERT_GT(full, 1000);
  // The level counts hundredths of a decibel, so the expected ratio is 10^-4.605, about 0.000025.
  // With the tolerance of 0.0005 the check is in effect an upper limit on the quiet tone.
  EXPECT_NEAR(quiet / full, std::pow(10.0, -9210 / 2000.0), 0.0005);
  EXPECT_LT(none, 1.0);
}

TEST_F(MoviePlayerTest, OpenFailuresShowTheirMessages) {
  std::string boxes;
  EXPECT_EQ(Open("NOFILE", true, 100, &boxes), platform::kHrNotFound);
  EXPECT_EQ(boxes,
            "messagebox: : Could not add source filter to graph!  (hr==VFW_E_NOT_FOUND)\r\n\r\n"
            "This sample reads a media file from the DirectX SDK's media path.\r\n"
            "Please install the DirectX 9 SDK on this machine.\n");
  // A player whose Open failed answers 0, so a caller polling it does not mistake the failure for
  // the end of a movie.
  EXPECT_EQ(player_->CheckEvents(), 0);

  // With sound, a file the splitter refuses fails in the filter chain, which shows nothing.
  EXPECT_EQ(Open("BROKEN", true, 100, &boxes), platform::kHrCannotConnect);
  EXPECT_EQ(boxes, "");
  EXPECT_EQ(Open("BROKEN", false, 100, &boxes), platform::kHrCannotConnect);
  EXPECT_EQ(boxes, "messagebox: : Could not connect pins!  hr=0x80040217\n");
  // With sound asked for, a movie without a sound track cannot feed the sound decoder.
  EXPECT_EQ(Open("SILENT", true, 100, &boxes), platform::kHrFail);
  EXPECT_EQ(boxes, "");

  // A texture format the renderer cannot fill refuses the connection.
  device_->formatGiven = platform::Format::R5G6B5;
  // The renderer shows its own box first and the failed connection adds a second. Open answers the
  // connection's code, not the renderer's.
  EXPECT_EQ(Open("OPENING", true, 100, &boxes), platform::kHrCannotConnect);
  EXPECT_EQ(boxes,
            "messagebox: : Texture is format we can't handle! Format = 0x17\n"
            "messagebox: : Could not connect pins!  hr=0x80040217\n");
  device_->formatGiven = platform::Format::Unknown;
  device_->failCreateAt = 0;
  EXPECT_EQ(Open("OPENING", false, 100, &boxes), platform::kHrCannotConnect);
  EXPECT_EQ(boxes,
            "messagebox: : Could not create the D3DX texture!  hr=0x8876017c\n"
            "messagebox: : Could not connect pins!  hr=0x80040217\n");
}

TEST_F(MoviePlayerTest, WithoutAudioThePictureStillPlaysAndA16BitTextureIsFilled) {
  // Set before Open, because the textures are created while the filters are being connected.
  device_->formatGiven = platform::Format::A1R5G5B5;
  std::string boxes;
  ASSERT_EQ(Open("SILENT", false, 50, &boxes), platform::kHrOk);
  EXPECT_EQ(boxes, "");
  EXPECT_EQ(player_->Run(), platform::kHrOk);
  int ends = 0;
  for (int i = 0; i < 100; ++i) {
    platform::SleepMs(16);
    if (player_->CheckEvents() < 0) ++ends;
  }
  EXPECT_EQ(ends, 1);
  auto* texture = static_cast<MemoryTexture*>(player_->Renderer()->GetTexture());
  uint16_t top = texture->Texel16(160, 239);
  uint16_t bottom = texture->Texel16(160, 0);
  EXPECT_EQ(top & 0x8000, 0x8000);
  // Five-bit channels run to 31. A value of 26 stands for 208 or more of 255, and 6 for at most
  // 55, which leaves room for colours changed slightly by the movie's coding.
  EXPECT_GE((top >> 10) & 0x1F, 26);  // red
  EXPECT_LE(top & 0x1F, 6);
  EXPECT_GE(bottom & 0x1F, 26);  // blue
  EXPECT_LE((bottom >> 10) & 0x1F, 6);
}

TEST_F(MoviePlayerTest, DeletingThePlayerMidwayStopsTheGraph) {
  std::string boxes;
  ASSERT_EQ(Open("OPENING", true, 100, &boxes), platform::kHrOk);
  ASSERT_EQ(player_->Run(), platform::kHrOk);
  platform::SleepMs(200);
  // The lock counters are read after the player is gone, so MemoryDevice has to keep its textures
  // alive beyond the player's own references.
  MemoryTexture& first = *device_->textures[0];
  MemoryTexture& second = *device_->textures[1];
  player_.reset();
  int locks = first.locks + second.locks;
  // Shows that frames were really being written before the delete; otherwise an unchanged count
  // afterwards would prove nothing.
  EXPECT_GE(locks, 4);
  platform::SleepMs(1000);
  EXPECT_EQ(first.locks + second.locks, locks);
  // The two sleeps add up to 1200 ms, which leaves about 100 ms for all else: destroying the
  // player must not wait for the movie to finish.
  EXPECT_LE(platform::NowMs(), 1300u);
}

// The software device, with the movie quad of the scene drawing: the texture's rows reversed
// put the picture's top row at the top of the screen.
TEST_F(MoviePlayerTest, OnTheSoftwareDeviceTheQuadShowsThePictureUpright) {
  platform::Direct3D* d3d = platform::CreateDirect3D(32);
  ASSERT_NE(d3d, nullptr);
  platform::PresentParameters pp;
  pp.backBufferWidth = 800;
  pp.backBufferHeight = 600;
  pp.windowed = true;
  // The back buffer is read pixel by pixel at the end, which needs it to be lockable.
  pp.flags = platform::kPresentFlagLockableBackBuffer;
  platform::Device* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, platform::DeviceType::Hal, nullptr,
                              platform::kCreateHardwareVertexProcessing | platform::kCreateMultithreaded, &pp, &device),
            platform::kOk);
  // The Open helper is not used here since it always passes the fixture's MemoryDevice.
  player_ = std::make_unique<CMoviePlayer>();
  ASSERT_EQ(player_->Open(device, File("SILENT"), false, 100), platform::kHrOk);
  float u = 0, v = 0;
  player_->GetScale(&u, &v);
  ASSERT_EQ(player_->Run(), platform::kHrOk);
  for (int i = 0; i < 40; ++i) platform::SleepMs(16);  // half the movie

  platform::Texture* texture = player_->Renderer()->GetTexture();
  platform::SurfaceDesc desc;
  ASSERT_EQ(texture->GetLevelDesc(0, &desc), platform::kOk);
  EXPECT_EQ(desc.format, platform::Format::X8R8G8B8);
  EXPECT_EQ(desc.pool, platform::Pool::Managed);
  EXPECT_EQ(desc.width, 512u);
  EXPECT_EQ(desc.height, 256u);

  struct Vertex {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float tu, tv;
  };
  // Strip order is top left, top right, bottom left, bottom right. The top corners take v =
  // 0.9375, the picture's last row in the texture, and the bottom corners take 0, which turns the
  // bottom-up rows over.
  const Vertex quad[4] = {{0, 0, 0.9f, 1, 0xFFFFFFFFu, 0, 0, v},
                          {800, 0, 0.9f, 1, 0xFFFFFFFFu, 0, u, v},
                          {0, 600, 0.9f, 1, 0xFFFFFFFFu, 0, 0, 0},
                          {800, 600, 0.9f, 1, 0xFFFFFFFFu, 0, u, 0}};
  ASSERT_EQ(device->BeginScene(), platform::kOk);
  device->Clear(0, nullptr, platform::kClearTarget, 0xFF000000u, 1.0f, 0);
  device->SetFVF(platform::kFvfScreenVertex);
  device->SetTexture(0, texture);
  ASSERT_EQ(device->DrawPrimitiveUP(platform::PrimitiveType::TriangleStrip, 2, quad, sizeof(Vertex)), platform::kOk);
  // Takes the texture off the device, so that the device no longer refers to it when the player is
  // destroyed.
  device->SetTexture(0, nullptr);
  device->EndScene();
  platform::Surface* back = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, 0, &back), platform::kOk);
  // Both points lie 20 pixels inside the screen. With 240 picture rows drawn over 600, y = 20
  // falls about 8 rows below the picture's top edge.
  uint32_t top = platform::ReadSurfacePixel(back, 400, 20);
  uint32_t bottom = platform::ReadSurfacePixel(back, 400, 580);
  EXPECT_GT(Red(top), 200);
  EXPECT_LT(Blue(top), 50);
  EXPECT_GT(Blue(bottom), 200);
  EXPECT_LT(Red(bottom), 50);
  // 12 is half of the last frame's number, 24. The margin of five frames allows for which frame
  // happens to be showing after 640 ms.
  EXPECT_NEAR(Green(top), 12 * movie_files::kGreenStep, 5 * movie_files::kGreenStep);
  // GetBackBuffer handed over a reference. The player must be gone before its device is released,
  // and the device before the Direct3D object.
  back->Release();
  player_.reset();
  device->Release();
  d3d->Release();
}

}  // namespace
