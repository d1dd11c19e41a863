#pragma once
// The line lists the installer runs: the configuration "system", the copy list "install.dir"
// and the uninstall list "Uninstall.dir".
#include <string>

struct SplitLine {
  std::string command;
  std::string argument;
};
// At the first TAB; a line without one is both command and argument.
SplitLine Split(const std::string& line);

// Loads a list into g_LineList (count = number of CR LF pairs, index 0): an entry of "data.pkd"
// (false when it is missing, empty or cannot be read) or a loose file (false when it does not
// open); a failed load keeps the previous list.
bool LoadLines(const std::string& name, bool fromPackage);
// The lines of a list text; the text after the last CR LF is not a line. A line longer than
// kLineBufferSize - 1 bytes keeps kLineBufferSize bytes, which marks it as cut.
void SplitIntoLines(const std::string& data);
// A cut line is refused by every list: it could name another file than the one written.
bool IsCutLine(const std::string& line);
