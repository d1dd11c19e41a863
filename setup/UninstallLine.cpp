#include "setup/UninstallLine.h"

#include "platform/sys/FileBelow.h"
#include "setup/LineList.h"
#include "setup/LineQueue.h"
#include "setup/SafeName.h"
#include "setup/SetupState.h"

namespace {

// A line may name only what lies inside the recorded folder.
bool InsideInstallFolder(const std::string& line, const std::string& argument) {
  return !g_InstallRecord.installDir.empty() && !IsCutLine(line) && IsSafeRelativePath(argument);
}

}  // namespace

bool RunUninstallLine(const std::string& line) {
  if (line.empty()) return true;
  SplitLine split = Split(line);
  std::string path = g_InstallRecord.installDir + "\\" + split.argument;
  bool inside = InsideInstallFolder(line, split.argument);
  // Reached without following links: a listed link goes itself, and nothing through a linked folder.
  if (split.command == "RMDIR") {
    if (inside) platform::RemoveFolderBelow(g_InstallRecord.installDir, split.argument);
  } else if (split.command == "DELETE") {
    if (inside) platform::DeleteFileBelow(g_InstallRecord.installDir, split.argument);
    g_CurrentFile = path;
  } else {
    return false;
  }
  return true;
}

bool WriteSelfDeleteBatch() {
  if (g_InstallRecord.installDir.empty()) return false;
  CLineQueue batch;
  batch.Add(std::string("DEL ") + "setup.exe");
  // The batch deletes itself last, since the command interpreter reads it line by line while it
  // runs.
  batch.Add(std::string("DEL ") + "del_me.bat");
  return batch.WriteAllAnew(g_InstallRecord.installDir + "\\" + "del_me.bat");
}
