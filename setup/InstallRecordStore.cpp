/*
 * Reads, writes and deletes the registry record of the installed product. Each function checks the
 * title first, then goes through g_Registry, and the read and the write copy the result into
 * g_InstallRecord.
 */
#include "setup/InstallRecordStore.h"

#include "setup/Registry.h"
#include "setup/SetupState.h"

namespace {

// Bytes of the buffer the folder is read into, and the room the query is given.
constexpr size_t kInstallDirBufferSize = 1024;
constexpr size_t kInstallDirQuerySize = 256;
static_assert(kInstallDirQuerySize < kInstallDirBufferSize);

std::string RecordKey() { return std::string("SOFTWARE\\") + TITLE; }

// Without a title the key would be SOFTWARE itself.
bool HasTitle() { return TITLE[0] != '\0'; }

}  // namespace

int32_t ReadInstallRecord() {
  if (!HasTitle()) return -1;
  // KeyExists ignores its last argument, so this tests SOFTWARE alone. A product that was never
  // installed therefore gets past it and yields 0.
  if (!g_Registry.KeyExists(kHKeyLocalMachine, "SOFTWARE", TITLE)) return -1;
  int32_t installNo = 0;
  if (!g_Registry.ReadDword(kHKeyLocalMachine, RecordKey(), "INSTALL_NO", &installNo)) installNo = 0;
  std::string installDir;
  if (!g_Registry.ReadString(kHKeyLocalMachine, RecordKey(), "INSTALL_DIR", &installDir, kInstallDirQuerySize))
    installDir.clear();
  g_InstallRecord.installNo = installNo;
  g_InstallRecord.installDir = installDir;
  return installNo;
}

bool WriteInstallRecord() {
  if (!HasTitle()) return false;
  std::string dir = InstallDir();
  // The mirror is updated only after both writes succeed. If the second fails, the new number is
  // already in the registry while g_InstallRecord keeps the old values.
  if (!g_Registry.WriteDword(kHKeyLocalMachine, RecordKey(), "INSTALL_NO", INSTALL_NO)) return false;
  if (!g_Registry.WriteString(kHKeyLocalMachine, RecordKey(), "INSTALL_DIR", dir)) return false;
  g_InstallRecord.installNo = INSTALL_NO;
  g_InstallRecord.installDir = dir;
  return true;
}

bool DeleteInstallRecord() {
  if (!HasTitle()) return false;
  if (!g_Registry.KeyExists(kHKeyLocalMachine, "SOFTWARE", TITLE)) return false;
  g_Registry.DeleteKey(kHKeyLocalMachine, RecordKey());
  return true;
}
