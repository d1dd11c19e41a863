#pragma once
// Whole files written so that a crash, a full disk or a size limit never leaves a half-written
// one: the bytes go to a new file beside the target, are flushed to the disk, and the new file is
// renamed over the old one. Until the rename the old file stays as it was; a link in the target's
// place is replaced by the file, never written through.
#include <string>

namespace platform {

// Writes bytes as the whole file at windowsPath. False when anything fails: the old file (or
// none) is then left, and no new file remains beside it. A replaced file keeps its permissions.
bool WriteFileReplacing(const std::string& windowsPath, const std::string& bytes);

}  // namespace platform
