/*
 * Keeps a small registry in a text file, one key or value per line with tabs between the fields
 * and the value bytes in hex. The public functions normalize the key and check its root, then load
 * the whole file; the ones that change something edit the list of lines and store it whole.
 * Comparisons use folded copies, while the spelling first stored stays in the file. Nothing is
 * cached between calls and no lock is taken.
 */
#include "platform/sys/Registry.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace platform {
namespace {

// One line of the file in one of three forms: a bare key, a key with a value, or text kept in raw.
// The other fields count only while raw is empty.
struct RegLine {
  std::string key;
  bool keyOnly = true;
  std::string name;
  RegValueType type = RegValueType::Sz;
  std::string bytes;
  std::string raw;  // a line we could not read is kept as it was
};

const char* const kRoots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                              "HKEY_USERS", "HKEY_CURRENT_CONFIG"};

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// ASCII letters fold, the trail byte of a double-byte character does not.
std::string Fold(const std::string& s) {
  std::string out = s;
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    // The byte after a lead byte is skipped, so 0x83 0x61 keeps its 0x61 although that is the code
    // of "a".
    if (IsLead(c)) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

// The components of a key path; a trail byte 0x5C of a double-byte character is no separator.
std::vector<std::string> Components(const std::string& keyPath) {
  // Starting with one empty component means that the result is never empty and parts.back() is
  // valid from the first character on.
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < keyPath.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(keyPath[i]);
    if (IsLead(c) && i + 1 < keyPath.size()) {
      parts.back() += keyPath.substr(i, 2);
      ++i;
    } else if (c == '\\') {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(c);
    }
  }
  return parts;
}

// Without trailing separators; empty when the path is malformed (empty, or an empty component
// before the end).
std::string Normalize(const std::string& keyPath) {
  // "HKEY_USERS\a\\" becomes "HKEY_USERS\a", while "HKEY_USERS\\a" is malformed and gives an empty
  // string.
  std::vector<std::string> parts = Components(keyPath);
  while (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) return {};
    out += (out.empty() ? "" : "\\") + part;
  }
  return out;
}

std::string RootOf(const std::string& key) { return key.substr(0, key.find('\\')); }

bool KnownRoot(const std::string& key) {
  std::string root = Fold(RootOf(key));
  for (const char* r : kRoots)
    if (root == r) return true;
  return false;
}

// Expects a folded key. These keys exist without a line in the file, and RegDeleteKey refuses
// them.
bool AlwaysThere(const std::string& folded) {
  for (const char* r : kRoots)
    if (folded == r) return true;
  return folded == "HKEY_LOCAL_MACHINE\\SOFTWARE";
}

// Tabs separate fields and line breaks end a line, so a key or name holding one could not be read
// back.
bool Printable(const std::string& s) { return s.find_first_of("\t\r\n") == std::string::npos; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool FromHex(const std::string& hex, std::string* out) {
  if (hex.size() % 2 != 0) return false;
  out->clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    // On failure out may already hold the bytes decoded so far.
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

std::string ToHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// Empty fields are kept, so a value with an empty name still splits into four parts.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return parts;
    start = tab + 1;
  }
}

RegLine ParseLine(const std::string& line) {
  RegLine r;
  std::vector<std::string> parts = SplitTabs(line);
  if (parts.size() == 1 && !Normalize(parts[0]).empty()) {
    r.key = Normalize(parts[0]);
    return r;
  }
  // The hex field is decoded last, once the other fields fit. If that fails, r.bytes may be partly
  // filled, but raw is set below and the bytes are then ignored.
  if (parts.size() == 4 && !Normalize(parts[0]).empty() &&
      (parts[2] == "REG_SZ" || parts[2] == "REG_DWORD") && FromHex(parts[3], &r.bytes)) {
    r.key = Normalize(parts[0]);
    r.keyOnly = false;
    r.name = parts[1];
    r.type = parts[2] == "REG_SZ" ? RegValueType::Sz : RegValueType::Dword;
    return r;
  }
  // Keeping the text lets a line that does not parse survive the next Store.
  r.raw = line;
  return r;
}

// False when the file is there but cannot be read: nothing may then be written over it.
bool Load(std::vector<RegLine>* lines) {
  lines->clear();
  const std::string path = RegistryFilePath();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::error_code ec;
    // A file that does not exist is an empty registry and counts as success. If its existence
    // cannot be determined, the answer is false as well, so a caller does not replace it.
    return !std::filesystem::exists(path, ec) && !ec;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines->push_back(ParseLine(line));
  }
  return !in.bad();
}

bool Store(const std::vector<RegLine>& lines) {
  std::filesystem::path file(RegistryFilePath());
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::string text;
  for (const RegLine& r : lines) {
    // raw is tested first because such a line still has keyOnly at its default and would otherwise
    // be written as an empty key.
    if (!r.raw.empty()) {
      text += r.raw;
    } else if (r.keyOnly) {
      text += r.key;
    } else {
      text += r.key + "\t" + r.name + "\t" + (r.type == RegValueType::Sz ? "REG_SZ" : "REG_DWORD") +
              "\t" + ToHex(r.bytes);
    }
    text += "\n";
  }
  // The text goes to a temporary file in the same folder and is then renamed over the real one, so
  // a reader finds either the old or the new contents, never half of them. The process id keeps
  // two processes from sharing a temporary name.
  std::string temp = file.string() + ".new." + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    // Flushing before the test brings out errors such as a full disk while the old file is still
    // in place.
    out.flush();
    if (!out) {
      out.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), file.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// The second argument must already be folded, here and in UnderKey.
bool SameKey(const RegLine& r, const std::string& folded) { return r.raw.empty() && Fold(r.key) == folded; }

bool UnderKey(const RegLine& r, const std::string& folded) {
  if (!r.raw.empty()) return false;
  std::vector<std::string> stored = Components(Fold(r.key)), asked = Components(folded);
  // Comparing whole components keeps "HKEY_USERS\AB" from counting as a subkey of "HKEY_USERS\A",
  // which a plain text prefix would allow. The key itself is not under itself.
  return stored.size() > asked.size() && std::equal(asked.begin(), asked.end(), stored.begin());
}

// A key also exists when only something below it is stored: a line for "HKEY_USERS\a\b" makes
// "HKEY_USERS\a" exist.
bool Exists(const std::vector<RegLine>& lines, const std::string& key) {
  std::string folded = Fold(key);
  if (AlwaysThere(folded)) return true;
  for (const RegLine& r : lines)
    if (SameKey(r, folded) || UnderKey(r, folded)) return true;
  return false;
}

}  // namespace

std::string RegistryFilePath() {
  if (const char* file = std::getenv("VELUNE_REGISTRY"); file && *file) return file;
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    config = std::string(home ? home : ".") + "/.config";
  }
  return config + "/velune/registry";
}

bool RegKeyExists(const std::string& keyPath) {
  std::string key = Normalize(keyPath);
  if (key.empty() || !KnownRoot(key)) return false;
  std::vector<RegLine> lines;
  // A file that cannot be read gives the same answer as a missing key.
  return Load(&lines) && Exists(lines, key);
}

bool RegCreateKey(const std::string& keyPath) {
  std::string key = Normalize(keyPath);
  if (key.empty() || !KnownRoot(key) || !Printable(key)) return false;
  std::vector<RegLine> lines;
  if (!Load(&lines)) return false;
  // An existing key, in whatever letter case, is a success and leaves the file untouched.
  if (Exists(lines, key)) return true;
  RegLine r;
  r.key = key;
  lines.push_back(r);
  return Store(lines);
}

bool RegQueryValue(const std::string& keyPath, const std::string& name, RegValueType* type,
                   std::string* bytes) {
  std::string key = Normalize(keyPath);
  if (key.empty() || !KnownRoot(key)) return false;
  std::string folded = Fold(key), foldedName = Fold(name);
  std::vector<RegLine> lines;
  if (!Load(&lines)) return false;
  for (const RegLine& r : lines) {
    if (SameKey(r, folded) && !r.keyOnly && Fold(r.name) == foldedName) {
      // Either pointer may be null when the caller wants only the other part or a test for
      // existence. On failure neither target is changed.
      if (type) *type = r.type;
      if (bytes) *bytes = r.bytes;
      return true;
    }
  }
  return false;
}

bool RegSetValue(const std::string& keyPath, const std::string& name, RegValueType type,
                 const std::string& bytes) {
  std::string key = Normalize(keyPath);
  if (key.empty() || !KnownRoot(key) || !Printable(key) || !Printable(name)) return false;
  std::vector<RegLine> lines;
  if (!Load(&lines)) return false;
  std::string folded = Fold(key), foldedName = Fold(name);
  bool replaced = false;
  for (size_t i = 0; i < lines.size();) {
    RegLine& r = lines[i];
    // A bare key line is no longer needed once the key has a value, since the value's line proves
    // the key exists. Erasing moves the next line to index i, so i is not advanced.
    if (SameKey(r, folded) && r.keyOnly) {
      lines.erase(lines.begin() + static_cast<long>(i));
      continue;
    }
    // The match ignores ASCII case and only type and bytes change, so setting "PATH" over a stored
    // "Path" keeps the old spelling.
    if (SameKey(r, folded) && Fold(r.name) == foldedName && !replaced) {
      r.type = type;
      r.bytes = bytes;
      replaced = true;
    }
    ++i;
  }
  if (!replaced) {
    RegLine r;
    r.key = key;
    r.keyOnly = false;
    r.name = name;
    r.type = type;
    r.bytes = bytes;
    lines.push_back(r);
  }
  return Store(lines);
}

bool RegDeleteKey(const std::string& keyPath) {
  std::string key = Normalize(keyPath);
  if (key.empty() || !KnownRoot(key)) return false;
  std::string folded = Fold(key);
  if (AlwaysThere(folded)) return false;
  std::vector<RegLine> lines;
  if (!Load(&lines)) return false;
  bool found = false;
  for (const RegLine& r : lines) {
    // A key with subkeys is refused. Nothing has been changed at this point, so leaving in
    // mid-loop is harmless.
    if (UnderKey(r, folded)) return false;
    if (SameKey(r, folded)) found = true;
  }
  if (!found) return false;
  // The key's bare line and its values go together; unparsed lines never match SameKey and are
  // carried over.
  std::vector<RegLine> kept;
  for (RegLine& r : lines)
    if (!SameKey(r, folded)) kept.push_back(std::move(r));
  return Store(kept);
}

}  // namespace platform
