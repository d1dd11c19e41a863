#pragma once
// For the movie benchmark only, not for the programs: its yardstick, the video of an MPEG system
// stream decoded to raw frames on one thread and nothing else.
#include <string>

namespace platform {

// The frames decoded, -1 when the file cannot be opened.
int DecodeAllFramesForBenchmark(const std::string& hostPath);

}  // namespace platform
