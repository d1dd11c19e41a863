#pragma once
// The byte copy CopyFile and CopyFileBelow share, on descriptors they have opened.
namespace platform {

// Copies the rest of in to out; kErrorSuccess or the Win32 code of the failure.
int CopyContents(int in, int out);

}  // namespace platform
