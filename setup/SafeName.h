#pragma once
// Checks on names that come from outside the program (the lists, the configuration), so that no
// line can reach beyond the installation folder, the start-menu group or the record's own key.
// The bytes are walked as Shift-JIS characters: a trail byte (0x5C among them) is part of its
// character, never a separator or a forbidden character.
#include <string>

// One file or folder name: not empty, not "." or "..", no control characters, none of
// < > : " / \ | ? *, no ".." anywhere, no broken double-byte character.
bool IsSafeName(const std::string& name);
// A path relative to a folder: names as above joined by single "\", none empty (so not
// absolute and without a trailing "\").
bool IsSafeRelativePath(const std::string& path);
// True when the last character (not a trail byte) is "\".
bool EndsWithSeparator(const std::string& path);
