#include "setup/UninstallLine.h"

#include "platform/sys/File.h"
#include "setup/LineList.h"
#include "setup/LineQueue.h"
#include "setup/SetupState.h"

namespace {

// A list line may name only what lies inside the recorded folder.
bool InsideInstallFolder(const std::string& argument) {
  if (g_InstallRecord.installDir.empty() || argument.empty()) return false;
  size_t start = 0;
  for (;;) {
    size_t end = argument.find_first_of("\\/", start);
    std::string part = argument.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

}  // namespace

bool RunUninstallLine(const std::string& line) {
  if (line.empty()) return true;
  SplitLine split = Split(line);
  std::string path = g_InstallRecord.installDir + "\\" + split.argument;
  bool inside = InsideInstallFolder(split.argument);
  if (split.command == "RMDIR") {
    if (inside) platform::RemoveFolder(path);
  } else if (split.command == "DELETE") {
    if (inside) platform::DeleteFile(path);
    g_CurrentFile = path;
  } else {
    return false;
  }
  return true;
}

void WriteSelfDeleteBatch() {
  CLineQueue batch;
  batch.Add(std::string("DEL ") + "setup.exe");
  batch.Add(std::string("DEL ") + "del_me.bat");
  batch.WriteAll(g_InstallRecord.installDir + "\\" + "del_me.bat");
}
