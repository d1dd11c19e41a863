#pragma once
// Files and folders by Windows-form path, with the Win32 error codes the callers test.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Win32 error codes kept with their values.
constexpr int kErrorSuccess = 0;
constexpr int kErrorFileNotFound = 2;
constexpr int kErrorPathNotFound = 3;
constexpr int kErrorAccessDenied = 5;
constexpr int kErrorSharingViolation = 32;
constexpr int kErrorFileExists = 80;
constexpr int kErrorDirNotEmpty = 145;
constexpr int kErrorAlreadyExists = 183;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// fopen on the mapped path; mode as for fopen ("rb", "wb", "ab", "at"). Text mode "t" on
// writing turns each "\n" into "\r\n", as the Windows C library does: callers that need that
// write through WriteText.
FilePtr OpenFile(const std::string& windowsPath, const char* mode);
// Writes bytes with "\n" expanded to "\r\n" (the Windows text-mode stream).
bool WriteText(std::FILE* file, const std::string& bytes);

bool FileExists(const std::string& windowsPath);    // a file or a folder
bool IsFolder(const std::string& windowsPath);
// Each answers kErrorSuccess or a Win32 error code.
int CreateFolder(const std::string& windowsPath);   // kErrorAlreadyExists when it exists already
int RemoveFolder(const std::string& windowsPath);   // empty folders only
int DeleteFile(const std::string& windowsPath);
int CopyFile(const std::string& from, const std::string& to, bool failIfExists);
// Clears the read-only state (FILE_ATTRIBUTE_NORMAL): the owner may read and write.
int SetAttributesNormal(const std::string& windowsPath);
// Names (Shift-JIS) of the entries of a folder, without "." and "..".
std::vector<std::string> ListFolder(const std::string& windowsPath);

enum class DriveType { Unknown, NoRootDir, Removable, Fixed, Remote, CdRom, RamDisk };
// A path without ":\" is tested whole; a local read-write file system counts as Fixed.
DriveType GetDriveType(const std::string& windowsPath);

}  // namespace platform
