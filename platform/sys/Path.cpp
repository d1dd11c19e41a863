/*
 * Converts paths between the Shift-JIS Windows form and UTF-8 host paths, and finds the current
 * and program folders. ToHostPath decodes the text, then looks on the disk for each component
 * whose letter case differs; FromHostPath goes back without touching the disk. The folder
 * comparison shared with other code is MatchEntry, which reads an open folder to the first match
 * and closes it.
 */
#include "platform/sys/Path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string_view>

#include "platform/sys/HostError.h"
#include "platform/text/Text.h"

namespace platform {
namespace {

// lstat rather than stat, so a link whose target is gone still counts as an existing name.
bool Exists(const std::string& hostPath) {
  struct stat st;
  return lstat(hostPath.c_str(), &st) == 0;
}

// Bytes of a multi-byte UTF-8 character lie outside A to Z and pass unchanged, so only ASCII
// letters lose their case.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// The name of an entry of `folder` matching `name` when the exact name is missing.
std::string MatchComponent(const std::string& folder, const std::string& name) {
  const std::string dirPath = folder.empty() ? "." : folder;
  if (Exists(folder.empty() ? name : folder + "/" + name)) return name;
  DIR* dir = opendir(dirPath.c_str());
  if (dir == nullptr) return name;
  return MatchEntry(dir, name);
}

}  // namespace

std::string MatchEntry(DIR* folder, const std::string& name) {
  std::string found = name;
  while (dirent* entry = readdir(folder)) {
    if (EqualsIgnoringAsciiCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(folder);
  return found;
}

std::string MapSeparators(const std::string& windowsPath) {
  std::string utf8 = SjisToUtf8(windowsPath);
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }
  return utf8;
}

// Builds the path from the left, so each lookup happens in the folder already matched:
// "sound\A.WAV" finds "SOUND", then searches SOUND and finds "a.wav". A component without a match
// keeps its given spelling, which lets callers name files that do not exist yet.
std::string ToHostPath(const std::string& windowsPath) {
  const std::string utf8 = MapSeparators(windowsPath);
  if (!utf8.empty() && Exists(utf8)) return utf8;  // the usual case: the exact name exists
  std::string result;
  size_t start = 0;
  if (!utf8.empty() && utf8[0] == '/') {
    result = "/";
    start = 1;
  }
  while (start <= utf8.size()) {
    size_t end = utf8.find('/', start);
    if (end == std::string::npos) end = utf8.size();
    std::string component = utf8.substr(start, end - start);
    if (!component.empty()) {
      std::string folder = result;
      if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      if (component != "." && component != "..") component = MatchComponent(folder, component);
      if (!result.empty() && result.back() != '/') result += '/';
      result += component;
    }
    start = end + 1;
  }
  if (result.empty() && !utf8.empty()) result = ".";
  return result;
}

std::string FromHostPath(const std::string& hostPath) {
  std::string sjis;
  size_t i = 0;
  while (i < hostPath.size()) {
    // One UTF-8 character at a time, so one unconvertible character costs only itself.
    const auto lead = static_cast<unsigned char>(hostPath[i]);
    // The lead byte gives the character's length, for example 0xE3 means 3 bytes. A stray
    // continuation byte counts as 1, and the next line shortens a character cut off at the end.
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (i + length > hostPath.size()) length = hostPath.size() - i;
    const std::string piece = hostPath.substr(i, length);
    if (length == 1 && lead < 0x80) {
      sjis += piece[0] == '/' ? '\\' : piece[0];
    } else if (auto converted = Utf8ToSjis(piece)) {
      sjis += *converted;
    } else {
      sjis += '?';
    }
    i += length;
  }
  return sjis;
}

std::string GetCurrentFolder() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return ".";
  std::string path = FromHostPath(buffer);
  if (path.size() > 1 && path.back() == '\\') path.pop_back();
  return path;
}

bool SetCurrentFolder(const std::string& windowsPath) { return chdir(ToHostPath(windowsPath).c_str()) == 0; }

std::string GetProgramFolder() {
  char buffer[PATH_MAX];
  // readlink writes no terminating zero, so the string below is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return GetCurrentFolder();
  std::string path(buffer, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  path = slash == 0 ? "/" : path.substr(0, slash);
  return FromHostPath(path);
}

}  // namespace platform
