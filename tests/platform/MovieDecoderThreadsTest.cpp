/*
 * Decodes each test movie with one thread as the reference, then with two, three and four, and
 * demands the same number of pictures with the same bytes in the same order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/movie/MovieInternal.h"
#include "platform/sys/Clock.h"
#include "support/MovieFiles.h"
#include "support/TempDir.h"

namespace {

std::vector<std::vector<uint8_t>> Pictures(const std::string& path, int threads) {
  std::vector<std::vector<uint8_t>> pictures;
  // push_back copies the planes, so the list does not depend on what happens to the decoder's
  // buffer after the callback.
  bool decoded = platform::movie_detail::DecodeVideoPictures(
      path, threads, [&](const std::vector<uint8_t>& planes) { pictures.push_back(planes); });
  EXPECT_TRUE(decoded) << threads << " threads";
  return pictures;
}

// Decoder threads must change nothing in the pictures, or runs would differ between machines.
TEST(MovieDecoderThreadsTest, ThreadsDecodeEveryPictureByteForByteAsOneThread) {
  const struct {
    const char* name;
    movie_files::MovieShape shape;
  } kMovies[] = {
      {"SMALL", {320, 240, 1.0, 1.0}},
      {"LARGE", {800, 600, 1.0, 0.0}},  // 600 rows: the last macroblock row is half a row
      {"ODD", {176, 144, 1.0, 0.0}},
  };
  TempDir dir;
  platform::UseVirtualTime(10);
  for (const auto& movie : kMovies) {
    SCOPED_TRACE(movie.name);
    std::string path = dir / movie.name;
    ASSERT_TRUE(movie_files::MakeMovie(path, movie.shape));
    std::vector<std::vector<uint8_t>> one = Pictures(path, 1);
    // One second of movie holds 25 pictures; fixing the count here keeps an empty reference from
    // matching empty threaded runs.
    ASSERT_EQ(one.size(), 25u);
    for (int threads : {2, 3, 4}) {
      std::vector<std::vector<uint8_t>> many = Pictures(path, threads);
      // Stops here on a shorter list, which the loop below would index past its end.
      ASSERT_EQ(many.size(), one.size()) << threads << " threads";
      for (size_t i = 0; i < one.size(); ++i) EXPECT_TRUE(many[i] == one[i]) << threads << " threads, picture " << i;
    }
  }
  platform::UseRealTime();
}

}  // namespace
