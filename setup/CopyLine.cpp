/*
 * Runs one line of the copy list at a time: RunCopyLine splits it, checks the path of a MKDIR or
 * COPY and calls the matching step. The steps share state that outlives a line: MODE sets
 * g_CopyMode for the COPY lines after it, and MKDIR and COPY add their undo lines to
 * g_UninstallQueue. A failed operation shows a box and the step goes on, so one line can show more
 * than one box.
 */
#include "setup/CopyLine.h"

#include <filesystem>

#include "platform/sys/File.h"
#include "platform/sys/FileBelow.h"
#include "platform/sys/Path.h"
#include "framework/WindowClass.h"
#include "setup/Folders.h"
#include "setup/LineList.h"
#include "setup/SafeName.h"
#include "setup/SetupBox.h"
#include "setup/SetupState.h"
#include "setup/SetupTexts.h"

namespace {

constexpr const char kCaptionInit[] = "SETUP[INIT]";
constexpr const char kCaptionMkdir[] = "SETUP[MKDIR]";
constexpr const char kCaptionCopy[] = "SETUP[COPY]";
constexpr const char kCaptionNoReplace[] = "SETUP[PROTECT/NOTEXIST]";

// What CopyFileA answers for a file copied onto itself; the copy would otherwise empty it.
constexpr int kErrorSharingViolation = 32;

// Compares the files themselves, so two spellings of one path count as the same. An error, such as
// a destination that does not exist yet, gives false and the copy goes ahead.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(platform::ToHostPath(a), platform::ToHostPath(b), ec) && !ec;
}

// Creates the folder and resets its attributes, each failure in its own box.
void MakeFolder(const std::string& folder, const char* caption) {
  if (platform::CreateFolder(folder) != platform::kErrorSuccess) CopyCommandBox(folder + kTextNoOwnership, caption);
  if (platform::SetAttributesNormal(folder) != platform::kErrorSuccess)
    CopyCommandBox(folder + kTextNoAttributes, caption);
}

void RunInit() {
  // A base folder ending in ":" is a bare drive such as "C:", which can neither be created nor
  // needs its attributes reset.
  if (g_BaseDir.empty() || g_BaseDir.back() != ':') {
    if (!PathExists(g_BaseDir, false, true) && platform::CreateFolder(g_BaseDir) != platform::kErrorSuccess)
      CopyCommandBox(g_BaseDir + kTextNoOwnership, kCaptionInit);
    if (platform::SetAttributesNormal(g_BaseDir) != platform::kErrorSuccess)
      CopyCommandBox(g_BaseDir + kTextNoAttributes, kCaptionInit);
  }
  std::string dir = InstallDir();
  if (!PathExists(dir, false, true)) MakeFolder(dir, kCaptionInit);
}

// Everything below the install folder is reached without following links, so that a link
// planted there cannot send a folder or a copy outside it.
void RunMkdir(const std::string& argument) {
  std::string dir = InstallDir();
  std::string folder = dir + "\\" + argument;
  if (!PathExists(folder, false, true)) {
    if (platform::CreateFolderBelow(dir, argument) != platform::kErrorSuccess)
      CopyCommandBox(folder + kTextNoOwnership, kCaptionMkdir);
    if (platform::SetAttributesNormalBelow(dir, argument) != platform::kErrorSuccess)
      CopyCommandBox(folder + kTextNoAttributes, kCaptionMkdir);
  }
  // Queued even when the folder was there already. The argument stays relative to the install
  // folder: MKDIR of "DATA" queues "RMDIR", a TAB and "DATA".
  g_UninstallQueue.Add("RMDIR\t" + argument);
}

void RunCopy(const std::string& argument) {
  std::string source = GetCurrentDir() + "\\" + argument;
  std::string dir = InstallDir();
  std::string destination = dir + "\\" + argument;
  bool replace = g_CopyMode == kCopyModeOverwrite;
  const char* caption = replace ? kCaptionCopy : kCaptionNoReplace;
  // Outside overwrite mode an existing file ends the step here: no box, no uninstall line, and
  // g_CurrentFile keeps its value.
  if (!replace && PathExists(destination, true, false)) return;
  int error = SameFile(source, destination) ? kErrorSharingViolation
                                            : platform::CopyFileBelow(source, dir, argument, !replace);
  if (error != platform::kErrorSuccess) CopyCommandBox(source + kTextCannotCopy + std::to_string(error), caption);
  if (platform::SetAttributesNormalBelow(dir, argument) != platform::kErrorSuccess)
    CopyCommandBox(destination + kTextNoAttributes, caption);
  g_UninstallQueue.Add("DELETE\t" + argument);
  g_CurrentFile = argument;
}

void RunMode(const std::string& argument) {
  if (argument == "OVERWRITE") {
    g_CopyMode = kCopyModeOverwrite;
  } else if (argument == "NOTEXIST") {
    g_CopyMode = kCopyModeNotExist;
  } else if (argument == "PROTECT") {
    // PROTECT is settled when the line runs, by comparing numbers: INSTALL_NO 3 over a recorded 2
    // overwrites, 1 over 2 protects. Both values must therefore be in place before the list
    // starts.
    g_CopyMode = INSTALL_NO >= g_InstallRecord.installNo ? kCopyModeOverwrite : kCopyModeProtect;
  }
}

}  // namespace

bool RunCopyLine(const std::string& line) {
  if (line.empty()) return true;
  if (IsCutLine(line)) return false;
  SplitLine split = Split(line);
  if (split.command == "INIT") {
    RunInit();
  } else if (split.command == "MKDIR") {
    if (!IsSafeRelativePath(split.argument)) return false;
    RunMkdir(split.argument);
  } else if (split.command == "COPY") {
    if (!IsSafeRelativePath(split.argument)) return false;
    RunCopy(split.argument);
  } else if (split.command == "MODE") {
    RunMode(split.argument);
  } else {
    return false;
  }
  return true;
}
