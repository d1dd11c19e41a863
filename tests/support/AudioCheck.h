/*
 * Makes sine data, writes it as PCM WAV, reads 16-bit stereo captures back and measures tones and
 * peaks in them. ReadCapture splits a file into left and right vectors, which go with the
 * capture's rate to ToneAmplitude, or to PeakAbs. Sine16 yields bytes in the order WriteWav stores
 * them, so its result can be passed straight on. The functions share no state.
 */
#pragma once
// Reading a captured mix back and measuring a tone in it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace audio_check {

// ok is set last, so a rejected file leaves the rate, the format fields and both vectors at their
// defaults.
struct Capture {
  bool ok = false;
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;
  std::vector<int16_t> left, right;
};

inline uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The canonical 44-byte header of a 16-bit stereo file, with sizes that match the file.
inline Capture ReadCapture(const std::string& path) {
  Capture c;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return c;
  std::vector<uint8_t> bytes;
  uint8_t block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + n);
  std::fclose(f);
  if (bytes.size() < 44) return c;
  const uint8_t* h = bytes.data();
  if (std::string(reinterpret_cast<const char*>(h), 4) != "RIFF" ||
      std::string(reinterpret_cast<const char*>(h + 8), 8) != "WAVEfmt " ||
      std::string(reinterpret_cast<const char*>(h + 36), 4) != "data")
    return c;
  uint32_t dataBytes = Le32(h + 40);
  // The RIFF size leaves out its own first 8 bytes: 400 data bytes give 436 there and a file of
  // 444. Extra chunks or a cut-off file fail here.
  if (Le32(h + 4) != 36 + dataBytes || bytes.size() != 44 + size_t(dataBytes)) return c;
  c.channels = Le16(h + 22);
  c.rate = Le32(h + 24);
  c.bits = Le16(h + 34);
  // One step is a 4-byte frame, left sample first; channels and bits are reported to the caller,
  // not checked.
  for (size_t i = 44; i + 4 <= bytes.size(); i += 4) {
    c.left.push_back(static_cast<int16_t>(Le16(&bytes[i])));
    c.right.push_back(static_cast<int16_t>(Le16(&bytes[i + 2])));
  }
  c.ok = true;
  return c;
}

// Amplitude of the component at `frequency` over samples [first, first + count) (Goertzel).
inline double ToneAmplitude(const std::vector<int16_t>& s, size_t first, size_t count, double frequency,
                            double rate) {
  // Phase advance per sample in radians: 1000 Hz at 44100 gives about 0.1425.
  double w = 2.0 * M_PI * frequency / rate;
  double coeff = 2.0 * std::cos(w);
  double q1 = 0, q2 = 0;
  for (size_t i = first; i < first + count && i < s.size(); ++i) {
    double q0 = coeff * q1 - q2 + s[i];
    q2 = q1;
    q1 = q0;
  }
  // Squared magnitude from the last two filter states; rounding can push it just below zero, hence
  // the max before the root.
  double power = q1 * q1 + q2 * q2 - coeff * q1 * q2;
  // A sine of amplitude A over whole periods has magnitude A * count / 2, so this scaling gives A
  // back. count must not be zero, and a range running past the end of s reads low.
  return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(count);
}

inline int PeakAbs(const std::vector<int16_t>& s, size_t first, size_t count) {
  int peak = 0;
  // Widening to int first lets -32768 give 32768. An empty range gives 0.
  for (size_t i = first; i < first + count && i < s.size(); ++i) peak = std::max(peak, std::abs(int(s[i])));
  return peak;
}

// Writes a canonical PCM WAV file.
inline bool WriteWav(const std::string& path, uint32_t rate, uint16_t channels, uint16_t bits,
                     const std::vector<uint8_t>& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) std::fputc((v >> (8 * i)) & 0xFF, f); };
  auto put16 = [&](uint16_t v) { std::fputc(v & 0xFF, f); std::fputc(v >> 8, f); };
  std::fwrite("RIFF", 1, 4, f);
  put32(36 + static_cast<uint32_t>(data.size()));
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(16);
  put16(1);
  put16(channels);
  put32(rate);
  // Bytes per second, then bytes per frame: 44100 Hz, 2 channels and 16 bits give 176400 and 4.
  put32(rate * channels * bits / 8);
  put16(static_cast<uint16_t>(channels * bits / 8));
  put16(bits);
  std::fwrite("data", 1, 4, f);
  put32(static_cast<uint32_t>(data.size()));
  if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
  return std::fclose(f) == 0;
}

// 16-bit samples of a sine, little-endian, the same on every channel.
inline std::vector<uint8_t> Sine16(double frequency, uint32_t rate, uint16_t channels, uint32_t frames,
                                   double amplitude) {
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < frames; ++i) {
    // amplitude must stay within 32767 for the rounded value to fit the sample.
    auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * frequency * i / rate)));
    for (uint16_t c = 0; c < channels; ++c) {
      out.push_back(static_cast<uint8_t>(v & 0xFF));
      out.push_back(static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF));
    }
  }
  return out;
}

}  // namespace audio_check
