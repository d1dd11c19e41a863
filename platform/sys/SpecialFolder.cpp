/*
 * Picks a host folder from environment variables, falls back to fixed places, and returns it in
 * the Windows form. Just the start menu and the desktop are created on the way; the program folder
 * is only named.
 */
#include "platform/sys/SpecialFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sys/Path.h"

namespace platform {
namespace {

// An unset variable and an empty one look the same to callers, so both lead to the fallback.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Stops at one character, so the root "/" survives.
std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string Home() { return Env("HOME"); }

// The shell's start menu and desktop always exist; a fresh home has neither, nor their parents.
void MakeWithParents(const std::string& host) {
  std::error_code ec;
  // The error_code overload reports failure without throwing, and ec is dropped on purpose.
  std::filesystem::create_directories(host, ec);
}

std::string DataHome() {
  std::string xdg = Env("XDG_DATA_HOME");
  if (!xdg.empty()) return Trimmed(xdg);
  std::string home = Home();
  return home.empty() ? "" : home + "/.local/share";
}

}  // namespace

std::string GetSpecialFolderPath(SpecialFolder folder) {
  std::string host;
  switch (folder) {
    case SpecialFolder::ProgramFiles:
      host = Env("VELUNE_PROGRAM_FILES");
      if (host.empty()) host = geteuid() == 0 ? "/opt" : DataHome();
      break;
    case SpecialFolder::Programs:
      host = DataHome();
      if (host.empty()) return {};
      host += "/applications";
      MakeWithParents(host);
      break;
    case SpecialFolder::Desktop:
      host = Env("XDG_DESKTOP_DIR");
      if (host.empty() && !Home().empty()) host = Home() + "/Desktop";
      if (host.empty()) return {};
      MakeWithParents(host);
      break;
  }
  if (host.empty()) return {};
  return FromHostPath(Trimmed(host));
}

}  // namespace platform
