/*
 * Feeds media types and samples straight to CMovieTexture, without a filter graph, and inspects
 * the textures it fills on a MemoryDevice. SetMediaType has to succeed first: it sizes and creates
 * a pair of textures, and DoRenderSample then copies a frame into the one not being shown and
 * makes it the current one. GetTexture answers that current texture, so the tests can tell whether
 * a frame was taken or dropped. The device's failure switches bring out the error paths, whose
 * boxes are read from standard error.
 */
#include "framework/MovieTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Log.h"
#include "platform/window/Window.h"
#include "support/MemoryTextures.h"

namespace {

using platform::HResult;
using platform::MediaType;

// Builds the one kind of type the renderer accepts; tests then spoil single fields of it. The
// height is passed on with its sign, so a negative one can be tried.
MediaType Rgb24(int32_t width, int32_t height) {
  MediaType t;
  t.majorType = platform::kMediaTypeVideo;
  t.subType = platform::kMediaSubtypeRgb24;
  t.formatType = platform::kFormatVideoInfo;
  t.videoInfo.bmiHeader.width = width;
  t.videoInfo.bmiHeader.height = height;
  t.videoInfo.bmiHeader.bitCount = 24;
  return t;
}

class MovieTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELUNE_MSGBOX", "", 1);
    platform::ResetWindowsForTest();
    renderer_ = std::make_shared<CMovieTexture>(nullptr, &created_);
    // The device must be known before SetMediaType, which creates the textures on it.
    renderer_->SetDevice(device_);
  }
  void TearDown() override {
    renderer_.reset();
    device_->Release();
    unsetenv("VELUNE_MSGBOX");
  }

  // Sets the type, answering the result and what the error boxes showed.
  HResult SetType(const MediaType& t, std::string* boxes) {
    // Only the call itself is captured, so the text holds the boxes of this one type and nothing
    // from earlier calls.
    testing::internal::CaptureStderr();
    HResult hr = renderer_->SetMediaType(&t);
    *boxes = testing::internal::GetCapturedStderr();
    return hr;
  }

  // Starts as a failure so that the later check for kHrOk proves the constructor wrote its result
  // here.
  HResult created_ = platform::kHrFail;
  MemoryDevice* device_ = new MemoryDevice;
  std::shared_ptr<CMovieTexture> renderer_;
};

TEST_F(MovieTextureTest, AcceptsOnlyRgb24VideoInAVideoInfoFormat) {
  EXPECT_EQ(created_, platform::kHrOk);
  EXPECT_EQ(renderer_->ClassId(), kClsidTextureRenderer);
  EXPECT_EQ(renderer_->CheckMediaType(nullptr), platform::kHrPointer);
  MediaType t = Rgb24(320, 240);
  EXPECT_EQ(renderer_->CheckMediaType(&t), platform::kHrOk);
  // A wrong format type is answered with kHrInvalidArg, while a wrong major type or subtype below
  // gives kHrFail.
  t.formatType = platform::kFormatMpegVideo;
  EXPECT_EQ(renderer_->CheckMediaType(&t), platform::kHrInvalidArg);
  for (const platform::Guid* sub : {&platform::kMediaSubtypeRgb32, &platform::kMediaSubtypeRgb565}) {
    t = Rgb24(320, 240);
    t.subType = *sub;
    EXPECT_EQ(renderer_->CheckMediaType(&t), platform::kHrFail);
  }
  t = Rgb24(320, 240);
  t.majorType = platform::kMediaTypeAudio;
  EXPECT_EQ(renderer_->CheckMediaType(&t), platform::kHrFail);
}

TEST_F(MovieTextureTest, TexturesArePowersOfTwoAtLeastTheVideoAndTheSizeIsLogged) {
  struct Case {
    int32_t width, height;
    uint32_t texWidth, texHeight;
    int32_t pitch;
  };
  // The pitch is the row's bytes rounded up to a multiple of four: 322 * 3 = 966 becomes 968, and
  // 257 * 3 = 771 becomes 772. Texture sides start at 2, even for a video of 1 x 1, and a side
  // that is already a power of two, such as 256, is kept.
  const Case cases[] = {
      {320, 240, 512, 256, 960}, {322, 240, 512, 256, 968}, {1, 1, 2, 2, 4},
      {800, -600, 1024, 1024, 2400}, {256, 256, 256, 256, 768}, {257, 3, 512, 4, 772},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Each new type creates two fresh textures, so the recorded calls are cleared to count those
    // of this case alone.
    device_->calls.clear();
    size_t logged = g_LogQueue.Lines().size();
    std::string boxes;
    EXPECT_EQ(SetType(Rgb24(c.width, c.height), &boxes), platform::kHrOk);
    EXPECT_EQ(boxes, "");
    ASSERT_EQ(device_->calls.size(), 2u);
    for (const MemoryDevice::Call& call : device_->calls) {
      EXPECT_EQ(call.width, c.texWidth);
      EXPECT_EQ(call.height, c.texHeight);
      EXPECT_EQ(call.levels, 1u);
      EXPECT_EQ(call.usage, 0u);
      EXPECT_EQ(call.format, platform::Format::X8R8G8B8);
      EXPECT_EQ(call.pool, platform::Pool::Managed);
    }
    // One line for the pair of textures, not one for each.
    ASSERT_EQ(g_LogQueue.Lines().size(), logged + 1);
    EXPECT_EQ(g_LogQueue.Lines().back(), "[CMovieTexture::SetMediaType : 0] movie texture size(" +
                                             std::to_string(c.texWidth) + " x " + std::to_string(c.texHeight) +
                                             ")\n");
    int32_t w = 0, h = 0, pitch = 0;
    renderer_->GetVideoSize(&w, &h, &pitch);
    EXPECT_EQ(w, c.width);
    // The size is reported without its sign: -600 comes back as 600.
    EXPECT_EQ(h, c.height < 0 ? -c.height : c.height);
    EXPECT_EQ(pitch, c.pitch);
  }
}

TEST_F(MovieTextureTest, TextureFailuresShowTheirBoxes) {
  std::string boxes;
  device_->failCreateAt = 1;
  // Called directly, the renderer hands back the device's own error code. Through a player the
  // same failure appears as kHrCannotConnect.
  EXPECT_EQ(SetType(Rgb24(320, 240), &boxes), static_cast<HResult>(0x8876017Cu));
  EXPECT_EQ(boxes, "messagebox: : Could not create the D3DX texture!  hr=0x8876017c\n");

  // Turns the creation failure off again, so that the next error comes from reading the level
  // description alone.
  device_->failCreateAt = -1;
  device_->failDesc = true;
  device_->calls.clear();
  EXPECT_EQ(SetType(Rgb24(320, 240), &boxes), platform::kErrInvalidCall);
  EXPECT_EQ(boxes, "messagebox: : Could not get level Description of D3DX texture! hr = 0x8876086c\n");

  device_->failDesc = false;
  device_->calls.clear();
  device_->formatGiven = platform::Format::R5G6B5;
  EXPECT_EQ(SetType(Rgb24(320, 240), &boxes), platform::kHrTypeNotAccepted);
  EXPECT_EQ(boxes, "messagebox: : Texture is format we can't handle! Format = 0x17\n");

  // The second format the renderer can fill, besides X8R8G8B8.
  device_->formatGiven = platform::Format::A1R5G5B5;
  EXPECT_EQ(SetType(Rgb24(320, 240), &boxes), platform::kHrOk);
  EXPECT_EQ(boxes, "");
}

// A bottom-up RGB24 frame whose every pixel differs, with padding bytes that must not be copied.
struct Frame {
  int32_t width, height, pitch;
  std::vector<uint8_t> bytes;
  // The pitch follows the same rounding as the renderer's: a row of 322 pixels has 966 bytes of
  // colour and 2 of padding. The salt changes the colours from frame to frame, so a texture left
  // with an older frame is noticed.
  Frame(int32_t w, int32_t h, int salt) : width(w), height(h), pitch((w * 3 + 3) & ~3) {
    bytes.assign(static_cast<size_t>(pitch) * h, 0xEE);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &bytes[static_cast<size_t>(y) * pitch + x * 3u];
        // Bytes are in the order blue, green, red, and values above 255 wrap round.
        p[0] = static_cast<uint8_t>(x * 7 + salt);
        p[1] = static_cast<uint8_t>(y * 13 + x);
        p[2] = static_cast<uint8_t>(x + y * 3 + salt * 5);
      }
    }
  }
  const uint8_t* Pixel(int x, int y) const { return &bytes[static_cast<size_t>(y) * pitch + x * 3u]; }
  // The sample points into bytes and does not own them, so the Frame must outlive it.
  platform::MediaSample Sample() { return {bytes.data(), static_cast<int32_t>(bytes.size()), 0, 400000}; }
};

TEST_F(MovieTextureTest, A322WideFrameIsCopiedRowForRowIntoTheWriteTextureWhichThenTurns) {
  std::string boxes;
  ASSERT_EQ(SetType(Rgb24(322, 240), &boxes), platform::kHrOk);
  ASSERT_EQ(device_->textures.size(), 2u);
  MemoryTexture& first = *device_->textures[0];
  MemoryTexture& second = *device_->textures[1];
  EXPECT_EQ(renderer_->GetTexture(), &second);  // nothing written yet

  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    Frame frame(322, 240, n);
    platform::MediaSample sample = frame.Sample();
    ASSERT_EQ(renderer_->DoRenderSample(&sample), platform::kHrOk);
    // Frames go to the first, the second and again the first texture, and the one just written
    // becomes the current one.
    MemoryTexture& written = n % 2 == 0 ? first : second;
    EXPECT_EQ(renderer_->GetTexture(), &written);
    // The rows keep the sample's order; every pixel, the two after the 80 groups included.
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 322; ++x) {
        const uint8_t* p = frame.Pixel(x, y);
        uint32_t expected = 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];
        ASSERT_EQ(written.Texel32(x, y), expected) << x << "," << y;
      }
    }
    // The picture is 322 wide in a texture of 512, so column 322 is the first that must stay
    // untouched.
    EXPECT_EQ(written.Texel32(322, 0), 0u);  // beyond the picture
    EXPECT_TRUE(written.PaddingUntouched());
  }
  // Three frames make two locks of the first texture and one of the second, so a frame costs
  // exactly one lock.
  EXPECT_EQ(first.locks, 2);
  EXPECT_EQ(second.locks, 1);
}

TEST_F(MovieTextureTest, A1R5G5B5TexturesTakeTheTopFiveBitsOfEachColour) {
  device_->formatGiven = platform::Format::A1R5G5B5;
  std::string boxes;
  ASSERT_EQ(SetType(Rgb24(37, 5), &boxes), platform::kHrOk);
  Frame frame(37, 5, 3);
  platform::MediaSample sample = frame.Sample();
  ASSERT_EQ(renderer_->DoRenderSample(&sample), platform::kHrOk);
  MemoryTexture& written = *device_->textures[0];
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 37; ++x) {
      const uint8_t* p = frame.Pixel(x, y);
      // With salt 3, pixel (1, 0) has blue 10, green 1 and red 16. Dropping the low three bits
      // gives 1, 0 and 2, so the texel is 0x8000 | 2 << 10 | 1 = 0x8801.
      uint16_t expected = static_cast<uint16_t>(0x8000 | (p[2] >> 3) << 10 | (p[1] >> 3) << 5 | (p[0] >> 3));
      ASSERT_EQ(written.Texel16(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_TRUE(written.PaddingUntouched());
}

TEST_F(MovieTextureTest, FramesThatCannotBeCopiedAreDroppedAndTheNextIsTried) {
  std::string boxes;
  ASSERT_EQ(SetType(Rgb24(16, 4), &boxes), platform::kHrOk);
  MemoryTexture& first = *device_->textures[0];
  Frame frame(16, 4, 1);
  platform::MediaSample sample = frame.Sample();
  EXPECT_EQ(renderer_->DoRenderSample(nullptr), platform::kHrPointer);

  // The three failures below all concern the first texture, the one due to be written. None may
  // change which texture is current, or a picture without valid content would be shown.
  first.failLock = true;
  EXPECT_EQ(renderer_->DoRenderSample(&sample), platform::kHrFail);
  first.failLock = false;
  first.nullBits = true;
  EXPECT_EQ(renderer_->DoRenderSample(&sample), platform::kHrFail);
  first.nullBits = false;
  // The frame needs 4 rows of 48 bytes, 192 in all. With 191 the last row would be read past its
  // end, so the whole frame is refused.
  platform::MediaSample shortSample(frame.bytes.data(), static_cast<int32_t>(frame.bytes.size()) - 1, 0, 0);
  EXPECT_EQ(renderer_->DoRenderSample(&shortSample), platform::kHrFail);
  EXPECT_EQ(renderer_->GetTexture(), device_->textures[1]);  // the index did not turn

  EXPECT_EQ(renderer_->DoRenderSample(&sample), platform::kHrOk);  // unlocked after the failure
  EXPECT_EQ(renderer_->GetTexture(), &first);
  EXPECT_EQ(first.Texel32(0, 0), 0xFF000000u | frame.Pixel(0, 0)[2] << 16 | frame.Pixel(0, 0)[1] << 8 |
                                     frame.Pixel(0, 0)[0]);
}

}  // namespace
