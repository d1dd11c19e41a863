#pragma once
// Small MPEG-1 system streams made at test time with the ffmpeg command. The picture is blue
// with a red band over its top quarter, and its green level is nine times the frame number, so
// that order and orientation can be read back; the sound is a 1000 Hz tone.
#include <cstdlib>
#include <string>

namespace movie_files {

struct MovieShape {
  int width = 320;
  int height = 240;
  double seconds = 1.0;
  double soundSeconds = 1.0;  // 0: no sound track
};

constexpr int kBandRows = 60;  // red rows at the top of a 240-row picture
constexpr int kGreenStep = 9;

inline bool MakeMovie(const std::string& path, const MovieShape& shape) {
  std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
  std::string band = std::to_string(shape.height / 4);
  std::string command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -t " + std::to_string(shape.seconds) +
                        " -i \"color=black:s=" + size + ":r=25,format=rgb24,geq=r='if(lt(Y\\," + band +
                        ")\\,255\\,0)':g='N*" + std::to_string(kGreenStep) + "':b='if(lt(Y\\," + band +
                        ")\\,0\\,255)'\"";
  if (shape.soundSeconds > 0)
    command += " -f lavfi -t " + std::to_string(shape.soundSeconds) + " -i sine=frequency=1000:sample_rate=44100";
  command += " -c:v mpeg1video -q:v 2";
  if (shape.soundSeconds > 0) command += " -c:a mp2";
  command += " -f mpeg \"" + path + "\"";
  return std::system(command.c_str()) == 0;
}

}  // namespace movie_files
