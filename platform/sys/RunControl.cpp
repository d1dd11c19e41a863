/*
 * Keeps one atomic frame counter and reads the run's settings from the environment. Nothing read
 * is stored, so each call parses its variable afresh. ParseFrame checks the numbers; its -1 means
 * no limit or no fault for the first callers and a refusal for the title state.
 */
#include "platform/sys/RunControl.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

std::atomic<int> g_frame{0};

// A whole decimal number >= 0 that fits an int, or -1.
int ParseFrame(const std::string& text) {
  // Allowing digits only keeps out the signs, leading blanks and trailing text that strtol would
  // accept.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  errno = 0;
  long value = std::strtol(text.c_str(), nullptr, 10);
  if (errno != 0 || value > 0x7FFFFFFF) return -1;
  return static_cast<int>(value);
}

}  // namespace

bool IsHeadless() {
  const char* text = std::getenv("VELUNE_HEADLESS");
  return text != nullptr && std::strcmp(text, "1") == 0;
}

void BeginFrame() { g_frame.fetch_add(1); }

int CurrentFrame() { return g_frame.load(); }

int MaxFrames() {
  const char* text = std::getenv("VELUNE_MAX_FRAMES");
  return text == nullptr ? -1 : ParseFrame(text);
}

// With "nosound,save@12", "nosound" answers 0 and "save" answers 12. An item whose frame does not
// parse, such as "save@x", is passed over, and a later item of the same name can still answer.
int FaultFrame(const std::string& what) {
  const char* text = std::getenv("VELUNE_FAULT");
  if (text == nullptr || what.empty()) return -1;
  std::string list = text;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(start, end - start);
    size_t at = item.find('@');
    if (item.substr(0, at) == what) {
      if (at == std::string::npos) return 0;
      int frame = ParseFrame(item.substr(at + 1));
      if (frame >= 0) return frame;
    }
    start = end + 1;
  }
  return -1;
}

std::optional<TitleStateRequest> TitleStateOverride() {
  const char* text = std::getenv("VELUNE_TITLE_STATE");
  if (text == nullptr) return std::nullopt;
  const std::string value = text;
  const size_t comma = value.find(',');
  TitleStateRequest request;
  request.state = ParseFrame(value.substr(0, comma));
  // "30" gives scenario 0 and "30,5" gives 5, but "30," parses an empty text to -1 and is refused.
  request.scenario = comma == std::string::npos ? 0 : ParseFrame(value.substr(comma + 1));
  const int s = request.state;
  const bool known = s == 23 || s == 30 || s == 40 || s == 50 || s == 60 || s == 99;
  if (!known || request.scenario < 0 || request.scenario > 98) {
    std::fprintf(stderr, "VELUNE_TITLE_STATE=%s refused: the state is one of 23, 30, 40, 50, 60, 99 and the "
                 "scenario 0 to 98\n", text);
    return std::nullopt;
  }
  return request;
}

}  // namespace platform
