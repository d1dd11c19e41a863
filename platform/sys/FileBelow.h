#pragma once
// Files and folders below a base folder, reached one path component at a time without following
// symbolic links (each component opened with O_NOFOLLOW), so that a link planted below the base
// cannot send a write or a delete outside it. The base itself may be a link. relative is a
// Windows-form path below the base ("SOUND\SE\a.wav"); each component is matched in letter case
// as ToHostPath does, and "." and ".." are refused. A link in the way answers kErrorAccessDenied.
#include <string>

#include "platform/sys/File.h"

namespace platform {

// CopyFile onto base\relative; a link in the destination's place is refused, not written through.
int CopyFileBelow(const std::string& from, const std::string& base, const std::string& relative, bool failIfExists);
// One level, as CreateFolder: kErrorAlreadyExists when something is there already.
int CreateFolderBelow(const std::string& base, const std::string& relative);
// As SetAttributesNormal; a link is refused.
int SetAttributesNormalBelow(const std::string& base, const std::string& relative);
// A file, or a link itself (never what it points to); a folder is refused.
int DeleteFileBelow(const std::string& base, const std::string& relative);
// An empty folder, or a link itself.
int RemoveFolderBelow(const std::string& base, const std::string& relative);
// Opens for writing, mode "wb" (replacing) or "ab" (appending), "t" as in OpenFile. With
// makeFolders the missing folders on the way are made. Null when it does not open; error then
// holds the Win32 code.
FilePtr OpenFileBelow(const std::string& base, const std::string& relative, const char* mode, bool makeFolders,
                      int& error);

}  // namespace platform
