/*
 * Picks the way to ask for a folder on a desktop and runs it. OnPath looks for a helper program,
 * RunForLine starts it and reads the chosen path from its standard output through a pipe, and
 * without a helper the drawn box or the terminal takes over.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <vector>

#include "platform/window/FolderBox.h"

extern char** environ;

namespace platform::window_detail {
namespace {

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // Empty PATH entries are passed over, not taken as the current folder.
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
  // The child writes its standard output into the pipe; its copies of both pipe ends are then
  // closed.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Must happen before reading: while this end stays open here, read would never report the end of
  // the output.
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
  // Tries again when a signal interrupts the wait; without it the child would remain a zombie.
  while (waitpid(pid, &status, 0) < 0) {
  }
  // Death by a signal or a non-zero status counts as no choice.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  output = output.substr(0, output.find('\n'));
  if (output.empty()) return std::nullopt;
  return output;
}

std::optional<std::string> AskOnTerminal(const std::string& title) {
  // Without a terminal on standard input there is nobody to ask, so this gives up instead of
  // reading.
  if (!isatty(0)) return std::nullopt;
  std::cerr << title << ": " << std::flush;
  std::string line;
  if (!std::getline(std::cin, line) || line.empty()) return std::nullopt;
  return line;
}

}  // namespace

// The first way available is final: cancelling in zenity answers nothing and does not bring up
// kdialog or the box.
std::optional<std::string> AskFolderOnDesktop(Window* owner, const std::string& titleUtf8, const ShowComposed& show) {
  bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (display && OnPath("zenity"))
    return RunForLine({"zenity", "--file-selection", "--directory", "--title=" + titleUtf8});
  if (display && OnPath("kdialog"))
    return RunForLine({"kdialog", "--getexistingdirectory", FolderBoxStart(), "--title", titleUtf8});
  if (owner != nullptr) return RunFolderBox(*owner, titleUtf8, FolderBoxStart(), show);
  return AskOnTerminal(titleUtf8);
}

}  // namespace platform::window_detail
