#pragma once
// Files and a clocked device for the sound channel tests.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/Sound.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Path.h"
#include "support/AudioCheck.h"

namespace sound_fixtures {

inline void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

struct Chunk {
  std::string tag;
  std::vector<uint8_t> body;
  int64_t claimedLength = -1;  // the length field when it is not the body's
};

inline std::vector<uint8_t> Riff(const std::vector<Chunk>& chunks) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const Chunk& c : chunks) {
    out.insert(out.end(), c.tag.begin(), c.tag.end());
    Put32(out, c.claimedLength >= 0 ? static_cast<uint32_t>(c.claimedLength) : static_cast<uint32_t>(c.body.size()));
    out.insert(out.end(), c.body.begin(), c.body.end());
  }
  uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  return out;
}

// A "fmt " body of 16, 18 or 40 bytes; the 40-byte one is the extensible record with the given
// sub-format code.
inline std::vector<uint8_t> Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t size = 16,
                                uint16_t subFormat = 1) {
  std::vector<uint8_t> b;
  Put16(b, tag);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * channels * bits / 8);
  Put16(b, static_cast<uint16_t>(channels * bits / 8));
  Put16(b, bits);
  if (size >= 18) Put16(b, size == 40 ? 22 : 0);
  if (size == 40) {
    Put16(b, bits);
    Put32(b, channels == 2 ? 3 : 4);
    const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    Put16(b, subFormat);
    b.insert(b.end(), guidTail, guidTail + 14);
  }
  return b;
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  return std::fclose(f) == 0;
}

// A fresh folder for one test, removed with it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = ::testing::TempDir() + "/velune_sound_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    path_ = mkdtemp(buf.data());
  }
  ~TempFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& Host() const { return path_; }
  std::string Host(const std::string& name) const { return path_ + "/" + name; }
  // The Windows form that the channels are given.
  std::string Windows(const std::string& name) const { return platform::FromHostPath(Host(name)); }

 private:
  std::string path_;
};

// Encodes a WAV file as Ogg Vorbis with oggenc.
inline bool Encode(const std::string& wav, const std::string& ogg) {
  std::string command = "oggenc -Q -q 6 -o '" + ogg + "' '" + wav + "' > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Virtual time with a clocked device, optionally capturing its mix.
class ClockedSound : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::UseVirtualTime(10);
    device_ = platform::SoundDevice::CreateClocked(CapturePath());
  }
  void TearDown() override {
    device_.reset();
    platform::UseRealTime();
  }
  virtual std::string CapturePath() { return ""; }
  // Sleeps in virtual time until the condition holds or limitMs passed; the time it took.
  template <class Condition>
  uint64_t SleepUntil(Condition done, uint64_t limitMs) {
    uint64_t start = platform::NowMs();
    while (!done() && platform::NowMs() - start < limitMs) platform::SleepMs(1);
    return platform::NowMs() - start;
  }
  std::unique_ptr<platform::SoundDevice> device_;
};

}  // namespace sound_fixtures
