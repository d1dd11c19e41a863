/*
 * Asks for a folder and answers it in the Windows form. ChooseFolder takes a preset from the
 * environment or calls AskHost, which picks one way of asking: an external dialog program, the SDL
 * message boxes or the terminal. Those helpers work with host paths in UTF-8 and answer nothing on
 * cancel or failure; ChooseFolder then makes the path absolute and converts it. Once a way is
 * picked, its failure does not lead on to the next one.
 */
#include "platform/sys/FolderChooser.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

#include "platform/sys/Path.h"
#include "platform/sys/RunControl.h"
#include "platform/text/Text.h"

// Passed to posix_spawnp so that the dialog program inherits this process's environment, including
// the display settings.
extern char** environ;

namespace platform {
namespace {

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // Empty entries, as in "/usr/bin::/bin", are skipped rather than read as the current folder.
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return false;
}

// Runs the program directly (no shell) and answers its first output line when it ends with 0.
std::optional<std::string> RunForLine(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the write end of the pipe. The two original descriptors
  // are then closed in the child, as descriptor 1 is the only one it needs.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  // The pointers refer into args, which outlives the spawn call; posix_spawnp wants a list ended
  // by a null pointer.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end before reading, or read would never see the end of the
  // output and would wait forever.
  close(fds[1]);
  std::string output;
  if (spawned == 0) {
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  // waitpid is called again when it fails, as it does when a signal interrupts it. Waiting also
  // keeps the child from staying behind as a zombie.
  while (waitpid(pid, &status, 0) < 0) {
  }
  // The dialog programs end with a non-zero status on cancel, so this also covers a user who backs
  // out.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  output = output.substr(0, output.find('\n'));
  if (output.empty()) return std::nullopt;
  return output;
}

std::optional<std::string> AskOnTerminal(const std::string& title) {
  if (!isatty(0)) return std::nullopt;
  std::cerr << title << ": " << std::flush;
  std::string line;
  // End of input and an empty line both count as a cancel.
  if (!std::getline(std::cin, line) || line.empty()) return std::nullopt;
  return line;
}

// Our own chooser: a series of message boxes whose buttons walk the folders, a page at a time.
std::optional<std::string> AskWithBoxes(const std::string& titleUtf8) {
  namespace fs = std::filesystem;
  constexpr size_t kFoldersPerPage = 6;
  constexpr size_t kButtonTextLimit = 24;
  // Folder buttons carry 100 plus the index in the whole sorted list, not in the page, which keeps
  // them clear of the fixed ids. With six folders a page, the second button of the second page has
  // id 107 and selects folders[7].
  enum { kChoose = 1, kUp, kMore, kCancel, kFirstFolder = 100 };
  const char* home = std::getenv("HOME");
  fs::path current = home && *home ? fs::path(home) : fs::path("/");
  size_t page = 0;
  for (;;) {
    // The folder is listed afresh on each round, so the boxes follow changes on disk. If it cannot
    // be read the list is empty, and the buttons to accept, go up or cancel still work.
    std::vector<std::string> folders;
    std::error_code ec;
    for (fs::directory_iterator it(current, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
      std::string name = it->path().filename().string();
      std::error_code dirEc;
      if (!name.empty() && name[0] != '.' && it->is_directory(dirEc)) folders.push_back(name);
    }
    std::sort(folders.begin(), folders.end());
    // Going past the last page wraps to the first: with 14 folders, page 3 would start at 18, so
    // page becomes 0.
    if (page * kFoldersPerPage >= folders.size()) page = 0;
    std::vector<std::string> labels;
    std::vector<SDL_MessageBoxButtonData> buttons;
    buttons.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kChoose, "OK"});
    if (current.has_parent_path() && current != current.root_path()) buttons.push_back({0, kUp, ".."});
    const size_t first = page * kFoldersPerPage;
    const size_t last = std::min(folders.size(), first + kFoldersPerPage);
    // The buttons keep pointers into these strings. Without the reservation a growing vector could
    // move them and leave earlier buttons pointing at freed text.
    labels.reserve(last - first);
    for (size_t i = first; i < last; ++i) {
      std::string label = folders[i].size() > kButtonTextLimit ? folders[i].substr(0, kButtonTextLimit) + "..." : folders[i];
      labels.push_back(label + "/");
      buttons.push_back({0, static_cast<int>(kFirstFolder + i), labels.back().c_str()});
    }
    if (folders.size() > kFoldersPerPage) buttons.push_back({0, kMore, ">>"});
    buttons.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kCancel, "Cancel"});
    const std::string message = current.string();
    SDL_MessageBoxData data = {SDL_MESSAGEBOX_INFORMATION, nullptr, titleUtf8.c_str(), message.c_str(),
                               static_cast<int>(buttons.size()), buttons.data(), nullptr};
    int pressed = kCancel;
    // A failed call, the cancel button and a negative id, which SDL gives when the box is closed
    // without a button, all end the choice.
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed == kCancel || pressed < 0) return std::nullopt;
    if (pressed == kChoose) return current.string();
    if (pressed == kUp) {
      current = current.parent_path();
      page = 0;
    } else if (pressed == kMore) {
      ++page;
    } else {
      current /= folders[static_cast<size_t>(pressed - kFirstFolder)];
      page = 0;
    }
  }
}

std::optional<std::string> AskHost(const std::string& titleUtf8) {
  // A headless run never waits for a person.
  if (IsHeadless()) return std::nullopt;
  bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (display) {
    // zenity is preferred to kdialog; the message boxes serve only when neither is on the path.
    if (OnPath("zenity"))
      return RunForLine({"zenity", "--file-selection", "--directory", "--title=" + titleUtf8});
    if (OnPath("kdialog")) {
      const char* home = std::getenv("HOME");
      return RunForLine({"kdialog", "--getexistingdirectory", home ? home : "/", "--title", titleUtf8});
    }
    return AskWithBoxes(titleUtf8);
  }
  return AskOnTerminal(titleUtf8);
}

}  // namespace

std::optional<std::string> ChooseFolder(const std::string& sjisTitle) {
  std::optional<std::string> host;
  // The preset is looked at before AskHost, so it also works in a headless run; an empty value
  // counts as unset.
  if (const char* fixed = std::getenv("VELUNE_FOLDER"); fixed && *fixed) {
    host = fixed;
  } else {
    host = AskHost(SjisToUtf8(sjisTitle));
  }
  if (!host) return std::nullopt;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(*host, ec);
  // The path is tidied as text, without resolving links: "games/../data/" under /home/u becomes
  // "/home/u/data/", and the loop below drops the last slash. If absolute fails, the answer is
  // used as given.
  std::string path = ec ? *host : absolute.lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return FromHostPath(path);
}

}  // namespace platform
