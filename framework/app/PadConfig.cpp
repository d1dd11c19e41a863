/*
 * Reads the preset file as a small state machine. A line equal to a known key becomes the current
 * key, and every other non-empty line is a value for that key until the next one comes. :PAD_NO
 * chooses the record that later values go to, and the other keys fill its type or one of its
 * entries. Nothing is cleared first, so whatever the file does not mention keeps the value
 * g_PadConfig already had.
 */
#include "framework/app/PadConfig.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/ErrorReport.h"
#include "framework/SjisString.h"
#include "platform/sys/File.h"

PadConfig g_PadConfig[kPadConfigCount];

namespace {

constexpr size_t kLineBufferSize = 256;  // a longer line is read in pieces of 255 bytes

// The key lines in entry order, after ":PAD_NO" and ":TYPE".
constexpr const char* kEntryKeys[kPadEntryCount] = {
    ":AXIS_XPOS", ":AXIS_YPOS", ":AXIS_ZPOS", ":AXIS_XROLL", ":AXIS_YROLL", ":AXIS_ZROLL",
    ":BUTTON_1", ":BUTTON_2", ":BUTTON_3", ":BUTTON_4", ":BUTTON_L1", ":BUTTON_L2",
    ":BUTTON_L3", ":BUTTON_R1", ":BUTTON_R2", ":BUTTON_R3", ":BUTTON_SELECT", ":BUTTON_START",
};
// Negative, so that they cannot collide with the entry numbers 0 to 17 that KeyOf also returns.
constexpr int kKeyPadNo = -2;
constexpr int kKeyType = -1;
constexpr int kNotAKey = -3;
// Entries 0 to 5 are axes and take four fields; from 6 on a value is a single source name.
constexpr int kFirstButtonEntry = kPadButton1;

// The whole line must match, so ":TYPE" followed by a space is treated as a value of the current
// key.
int KeyOf(const char* line) {
  if (std::strcmp(line, ":PAD_NO") == 0) return kKeyPadNo;
  if (std::strcmp(line, ":TYPE") == 0) return kKeyType;
  for (int i = 0; i < kPadEntryCount; ++i) {
    if (std::strcmp(line, kEntryKeys[i]) == 0) return i;
  }
  return kNotAKey;
}

}  // namespace

int PadSourceIndex(const std::string& name) {
  static const char* kAxes[] = {"IX", "IY", "IZ", "IRX", "IRY", "IRZ"};
  for (int i = 0; i < 6; ++i) {
    if (name == kAxes[i]) return i;
  }
  for (int b = 1; b <= 15; ++b) {
    // Buttons continue after the six axes: BUTTON_1 gives 5 + 1 = 6 and BUTTON_15 gives 20.
    // BUTTON_16 matches nothing and ends at -1.
    if (name == "BUTTON_" + std::to_string(b)) return 5 + b;
  }
  if (name == "SLIDER1") return 21;
  if (name == "SLIDER2") return 22;
  return -1;
}

bool LoadPadSettings(const std::string& fileName) {
  platform::FilePtr file = platform::OpenFile(fileName, "rb");
  if (!file) return false;
  // Until a key line appears, values are taken as pad numbers. With no :PAD_NO in the file,
  // everything goes to the first record.
  int key = kKeyPadNo;
  PadConfig* record = &g_PadConfig[0];
  char buffer[kLineBufferSize];
  while (std::fgets(buffer, sizeof buffer, file.get()) != nullptr) {
    for (char& c : buffer) {
      // fgets keeps the line ending, and binary mode keeps the CR as well. Both must go, or the
      // exact comparisons below would fail.
      if (c == '\r' || c == '\n') c = '\0';
    }
    if (buffer[0] == '\0') continue;
    int lineKey = KeyOf(buffer);
    if (lineKey != kNotAKey) {
      key = lineKey;
      continue;
    }
    std::string line(buffer);
    std::vector<std::string> fields;
    CSjisString::Split(line, fields);
    if (key == kKeyPadNo) {
      int n = std::atoi(buffer);
      // The file counts from 1, so "2" selects g_PadConfig[1]. atoi turns plain text into 0, which
      // is refused here, and the record chosen before stays in use.
      if (n >= 1 && n <= kPadConfigCount) {
        record = &g_PadConfig[n - 1];
      } else {
        // :PAD_NOに指定できるのは1-3の数値です。
        ErrorBox(":PAD_NO\x82\xc9\x8e\x77\x92\xe8\x82\xc5\x82\xab\x82\xe9\x82\xcc\x82\xcd" "1-3"
                 "\x82\xcc\x90\x94\x92\x6c\x82\xc5\x82\xb7\x81\x42");
      }
    } else if (key == kKeyType) {
      // The file format spells it this way, so "DIGITAL" brings up the message and leaves the type
      // alone.
      if (line == "DEGITAL") {
        record->type = kPadDigital;
      } else if (line == "ANALOG") {
        record->type = kPadAnalog;
      } else if (line == "HANDLE") {
        record->type = kPadHandle;
      } else {
        // :TYPEに指定できるのはDEGITAL/ANALOG/HANDLEのいずれかです。
        ErrorBox(":TYPE\x82\xc9\x8e\x77\x92\xe8\x82\xc5\x82\xab\x82\xe9\x82\xcc\x82\xcd"
                 "DEGITAL/ANALOG/HANDLE\x82\xcc\x82\xa2\x82\xb8\x82\xea\x82\xa9\x82\xc5\x82\xb7\x81\x42");
      }
    } else if (key < kFirstButtonEntry) {
      // Skips the colon, because the message text supplies its own.
      const char* name = kEntryKeys[key] + 1;
      PadConfigEntry& entry = record->entries[static_cast<size_t>(key)];
      if (fields.size() != 4) {
        // :%sのパラメーター数が異常です。
        ErrorBox(":%s\x82\xcc\x83\x70\x83\x89\x83\x81\x81\x5b\x83\x5e\x81\x5b\x90\x94\x82\xaa\x88\xd9\x8f\xed\x82\xc5\x82\xb7\x81\x42",
                 name);
        // Leaves before anything is stored, so a wrong field count keeps the entry as it was.
        continue;
      }
      int source = PadSourceIndex(fields[0]);
      if (source == -1) {
        // :%sのパラメーターが異常です。
        ErrorBox(":%s\x82\xcc\x83\x70\x83\x89\x83\x81\x81\x5b\x83\x5e\x81\x5b\x82\xaa\x88\xd9\x8f\xed\x82\xc5\x82\xb7\x81\x42", name);
      } else {
        entry.source = source;
      }
      entry.minimum = std::atoi(fields[1].c_str());
      entry.maximum = std::atoi(fields[2].c_str());
      if (entry.minimum > entry.maximum) {
        // :%s minがmaxより大きく指定されています。
        ErrorBox(":%s min\x82\xaamax\x82\xe6\x82\xe8\x91\xe5\x82\xab\x82\xad\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42",
                 name);
      }
      entry.divisor = std::atoi(fields[3].c_str());
      // Keeps the stored divisor from being zero, which "0" or a field without a leading number
      // would give.
      if (entry.divisor == 0) entry.divisor = 1;
    } else {
      const char* name = kEntryKeys[key] + 1;
      // The unsplit line is the name here, and an unknown one keeps the earlier source.
      int source = PadSourceIndex(line);
      if (source == -1) {
        // :%sのパラメーターが異常です。
        ErrorBox(":%s\x82\xcc\x83\x70\x83\x89\x83\x81\x81\x5b\x83\x5e\x81\x5b\x82\xaa\x88\xd9\x8f\xed\x82\xc5\x82\xb7\x81\x42", name);
      } else {
        record->entries[static_cast<size_t>(key)].source = source;
      }
    }
  }
  return true;
}
