#pragma once
// The headless platform's scripted input for a test: lines "F event" with F counted from the next
// frame, since the run's frame counter only grows from one test to the next.
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/sys/RunControl.h"
#include "support/TempDir.h"

// Writes the script as input.txt of the folder and names it in VELUNE_INPUT; answers the frame
// the lines count from. With keepFrameZero, lines of frame 0 stay at 0 (before the first frame).
inline int UseScriptedInput(const TempDir& dir, const std::string& script, bool keepFrameZero = false) {
  const int base = platform::CurrentFrame();
  std::istringstream in(script);
  std::string shifted;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    int frame = 0;
    words >> frame;
    std::string rest;
    std::getline(words, rest);
    shifted += std::to_string(keepFrameZero && frame == 0 ? 0 : frame + base) + rest + "\n";
  }
  WriteFileBytes(dir.path() / "input.txt", shifted);
  setenv("VELUNE_INPUT", (dir / "input.txt").c_str(), 1);
  return base;
}
