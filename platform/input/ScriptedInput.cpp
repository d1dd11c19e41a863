/*
 * Reads a text script of input events and replays it frame by frame. Load turns each line into an
 * Event whose closure already holds the checked values, sorts the events by frame and applies
 * those of frame 0 at once. ApplyFrame then runs whatever has come due. An event changes the state
 * in platform::feed and, where it concerns a window, tells the registered WindowEvents afterwards.
 * All state sits in the one Script behind S().
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/input/ScriptedInput.h"

#include "platform/input/InputFeed.h"
#include "platform/text/Text.h"

namespace platform::script {
namespace {

struct Event {
  int frame = 0;
  std::function<void()> apply;
};

// Events before the index next have been applied and those from it on are still to come. The
// window pointer is not owned.
struct Script {
  bool loaded = false;
  WindowEvents* window = nullptr;
  std::vector<Event> events;  // in frame order, file order within a frame
  size_t next = 0;
};

Script& S() {
  static Script script;
  return script;
}

// The whole text must be a decimal number: "12" and "-3" pass, "12x" and an empty text do not.
bool ParseInt(const std::string& text, long long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtoll(text.c_str(), &end, 10);
  return end != nullptr && *end == '\0';
}

bool ParseUpDown(const std::string& text, bool& down) {
  if (text == "down") {
    down = true;
    return true;
  }
  if (text == "up") {
    down = false;
    return true;
  }
  return false;
}

// Events call this when they are applied, not when they are parsed, so a window registered after
// Load still receives the later events.
WindowEvents* Window() { return S().window; }

bool ParsePadType(const std::string& text, ControllerType& type) {
  static const std::pair<const char*, ControllerType> kTypes[] = {
      {"joystick", ControllerType::Joystick}, {"gamepad", ControllerType::Gamepad},
      {"driving", ControllerType::Driving},   {"flight", ControllerType::Flight},
      {"firstperson", ControllerType::FirstPerson}, {"supplemental", ControllerType::Supplemental}};
  for (const auto& [name, value] : kTypes) {
    if (text == name) {
      type = value;
      return true;
    }
  }
  return false;
}

// One line's event, or nothing (with the reason) when it does not follow the grammar.
bool ParseLine(const std::string& line, Event& event, std::string& error) {
  // Words are split at any white space, which also drops the carriage return of a Windows line
  // end. Reading words[0] below relies on Load having skipped blank lines.
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  long long frame = 0;
  // The upper bound keeps the cast to int below from changing the value.
  if (!ParseInt(words[0], frame) || frame < 0 || frame > 0x7FFFFFFF) {
    error = "bad frame";
    return false;
  }
  event.frame = static_cast<int>(frame);
  const std::string kind = words.size() > 1 ? words[1] : "";
  if (kind == "key" && words.size() == 4) {
    int code = KeyCodeFromName(words[2]);
    bool down = false;
    if (code < 0 || !ParseUpDown(words[3], down)) {
      error = "bad key event";
      return false;
    }
    // The feed changes first, so a window handler that asks the feed sees the new key state.
    event.apply = [code, down] {
      feed::SetKey(code, down);
      if (WindowEvents* window = Window()) window->KeyChanged(code, down);
    };
    return true;
  }
  if (kind == "mouse" && words.size() == 4) {
    long long x = 0, y = 0;
    if (!ParseInt(words[2], x) || !ParseInt(words[3], y)) {
      error = "bad mouse position";
      return false;
    }
    event.apply = [x, y] {
      feed::MoveMouseTo(static_cast<int>(x), static_cast<int>(y));
      if (WindowEvents* window = Window()) window->PointerMoved(feed::MousePosition());
    };
    return true;
  }
  if (kind == "button" && words.size() == 4) {
    int button = words[2] == "left" ? 0 : words[2] == "right" ? 1 : words[2] == "middle" ? 2 : -1;
    bool down = false;
    if (button < 0 || !ParseUpDown(words[3], down)) {
      error = "bad button event";
      return false;
    }
    event.apply = [button, down] {
      feed::SetMouseButton(button, down);
      // The window hears of the left button's release alone; other changes are seen through the
      // feed.
      if (button != 0 || down) return;
      if (WindowEvents* window = Window()) window->LeftButtonReleased(feed::MousePosition());
    };
    return true;
  }
  if (kind == "wheel" && words.size() == 3) {
    long long n = 0;
    if (!ParseInt(words[2], n)) {
      error = "bad wheel value";
      return false;
    }
    event.apply = [n] { feed::AddWheel(static_cast<int>(n)); };
    return true;
  }
  if (kind == "close" && words.size() == 2) {
    event.apply = [] {
      if (WindowEvents* window = Window()) window->CloseRequested();
    };
    return true;
  }
  if (kind == "activate" && words.size() == 3 && (words[2] == "0" || words[2] == "1")) {
    bool active = words[2] == "1";
    event.apply = [active] {
      feed::SetActive(active);
      if (WindowEvents* window = Window()) window->ActivationChanged(active);
    };
    return true;
  }
  if (kind == "pad" && words.size() >= 4) {
    long long p = 0;
    // Events use feed::Pad(pad) without a null test and rely on this range check.
    if (!ParseInt(words[2], p) || p < 0 || p >= feed::kMaxScriptedPads) {
      error = "bad pad number";
      return false;
    }
    int pad = static_cast<int>(p);
    const std::string& what = words[3];
    if (what == "attach" && words.size() >= 6) {
      ControllerType type{};
      // Attaching is limited to frame 0, whose events Load applies itself, so the pads are there
      // once it returns.
      if (event.frame != 0 || !ParsePadType(words[4], type)) {
        error = "a pad attaches at frame 0 with a known type";
        return false;
      }
      // The name is the rest of the line.
      size_t at = line.find(words[4]) + words[4].size();
      // At least six words were counted, so there is text after the type. "0 pad 1 attach gamepad
      // My Pad" gives "My Pad", with inner blanks kept as written.
      std::string name = line.substr(line.find_first_not_of(" \t", at));
      name = name.substr(0, name.find_last_not_of(" \t\r") + 1);
      // Names are kept in Shift-JIS; one that cannot be converted stays as it was read.
      std::string sjis = Utf8ToSjis(name).value_or(name);
      event.apply = [pad, type, sjis] {
        feed::ScriptedPad* sp = feed::Pad(pad);
        sp->attached = true;
        sp->info.instanceName = sjis;
        sp->info.productName = sjis;
        sp->info.type = type;
      };
      return true;
    }
    if (what == "button" && words.size() == 6) {
      long long b = 0;
      bool down = false;
      if (!ParseInt(words[4], b) || b < 0 || b > 31 || !ParseUpDown(words[5], down)) {
        error = "bad pad button";
        return false;
      }
      // DirectInput marks a pressed button by the high bit, hence 0x80.
      event.apply = [pad, b, down] { feed::Pad(pad)->state.buttons[b] = down ? 0x80 : 0; };
      return true;
    }
    if (what == "axis" && words.size() == 6) {
      static const char* kAxes[] = {"X", "Y", "Z", "RX", "RY", "RZ", "S0", "S1"};
      int axis = -1;
      for (int i = 0; i < 8; ++i) {
        if (words[4] == kAxes[i]) axis = i;
      }
      long long v = 0;
      if (axis < 0 || !ParseInt(words[5], v)) {
        error = "bad pad axis";
        return false;
      }
      event.apply = [pad, axis, v] {
        JoyState& s = feed::Pad(pad)->state;
        int32_t* axes[8] = {&s.x, &s.y, &s.z, &s.rx, &s.ry, &s.rz, &s.slider[0], &s.slider[1]};
        *axes[axis] = static_cast<int32_t>(v);
      };
      return true;
    }
    if (what == "hat" && words.size() == 5) {
      long long v = 0;
      if (!ParseInt(words[4], v)) {
        error = "bad pad hat";
        return false;
      }
      // A value of -1 becomes 0xFFFFFFFF, which is how DirectInput reports a centred hat.
      event.apply = [pad, v] { feed::Pad(pad)->state.pov[0] = static_cast<uint32_t>(v); };
      return true;
    }
  }
  // A known kind with the wrong number of words ends here too, such as a key line without "up" or
  // "down".
  error = "unknown event";
  return false;
}

}  // namespace

void SetWindowEvents(WindowEvents* events) { S().window = events; }

void Load() {
  Script& s = S();
  if (s.loaded) return;
  // Set before the file is opened, so a missing variable or file is not tried again by later
  // calls.
  s.loaded = true;
  const char* file = std::getenv("VELUNE_INPUT");
  if (file == nullptr || *file == '\0') return;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "VELUNE_INPUT: cannot open %s\n", file);
    return;
  }
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    Event event;
    std::string error;
    if (ParseLine(line, event, error)) {
      s.events.push_back(std::move(event));
    } else {
      // A bad line is reported and left out; the rest of the script still runs.
      std::fprintf(stderr, "VELUNE_INPUT line %d: %s\n", lineNo, error.c_str());
    }
  }
  // The sort must be stable: a key pressed and released in the same frame would otherwise risk
  // ending up held down.
  std::stable_sort(s.events.begin(), s.events.end(),
                   [](const Event& a, const Event& b) { return a.frame < b.frame; });
  ApplyFrame(0);
}

// Also catches up on skipped frames: with events at 3 and 5, a call with 6 runs both in order. The
// index moves on after the event has run, so a window handler must not call this itself.
void ApplyFrame(int frame) {
  Script& s = S();
  while (s.next < s.events.size() && s.events[s.next].frame <= frame) {
    s.events[s.next].apply();
    ++s.next;
  }
}

// Forgets the script so that Load reads again, but keeps the registered window. The feed's state
// is not touched.
void ResetForTest() {
  WindowEvents* window = S().window;
  S() = Script{};
  S().window = window;
}

}  // namespace platform::script
