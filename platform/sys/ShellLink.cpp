/*
 * Builds the text of a desktop entry from a shell link and writes it as one host file. Saving and
 * deleting both map the link name through ShellLinkFile, so they reach the same file. Paths go
 * through ToHostPath, and each value taken from the link is escaped as a whole just before it
 * joins the text.
 */
#include "platform/sys/ShellLink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/sys/Path.h"
#include "platform/text/Text.h"

namespace platform {
namespace {

// Only s is folded, so tail must be given in lower case: "READ.TXT" ends with ".txt", but nothing
// ends with ".TXT".
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char a = s[s.size() - tail.size() + i], b = tail[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// The escapes of a desktop-entry string value.
std::string EscapeValue(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// One quoted argument of an Exec line, before the value escapes.
std::string QuoteArgument(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    // This is the inner of two layers: a $ becomes \$ here and \\$ once EscapeValue has run over
    // the whole Exec value.
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    // A single % would start a field code in an Exec line, so it is doubled.
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

std::string FileUrl(const std::string& hostPath) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "file://";
  // The bytes are read as unsigned so that the shift gives a valid digit index above 0x7F: a space
  // becomes %20 and byte 0xE3 becomes %E3.
  for (unsigned char c : hostPath) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

std::string LinkName(const std::string& linkPath) {
  std::string name = linkPath.substr(linkPath.find_last_of('\\') + 1);
  if (EndsWithNoCase(name, ".lnk")) name.resize(name.size() - 4);
  return SjisToUtf8(name);
}

}  // namespace

std::string ShellLinkFile(const std::string& linkPath) {
  std::string path = linkPath;
  if (EndsWithNoCase(path, ".lnk")) path = path.substr(0, path.size() - 4) + ".desktop";
  return ToHostPath(path);
}

bool SaveShellLink(const std::string& linkPath, const ShellLink& link) {
  std::string file = ShellLinkFile(linkPath);
  std::string target = ToHostPath(link.target);
  std::string text = "[Desktop Entry]\nVersion=1.0\n";
  text += "Name=" + EscapeValue(LinkName(linkPath)) + "\n";
  if (!link.description.empty()) text += "Comment=" + EscapeValue(SjisToUtf8(link.description)) + "\n";
  if (EndsWithNoCase(link.target, ".txt")) {
    text += "Type=Link\nURL=" + EscapeValue(FileUrl(target)) + "\n";
  } else {
    std::string exec = QuoteArgument(target);
    if (!link.arguments.empty()) exec += " " + SjisToUtf8(link.arguments);
    text += "Type=Application\nExec=" + EscapeValue(exec) + "\n";
    if (!link.workingFolder.empty())
      text += "Path=" + EscapeValue(ToHostPath(link.workingFolder)) + "\n";
    text += "Terminal=false\n";
  }
  if (!link.iconPath.empty()) text += "Icon=" + EscapeValue(ToHostPath(link.iconPath)) + "\n";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << text;
  // Closing flushes the buffered text, so a write error such as a full disk may show only in the
  // check after it.
  out.close();
  if (!out) return false;
  // Many desktops want execute permission before they launch an entry. A failure here still counts
  // as saved.
  chmod(file.c_str(), 0755);
  return true;
}

bool DeleteShellLink(const std::string& linkPath) {
  std::string file = ShellLinkFile(linkPath);
  struct stat st;
  // lstat does not follow a symbolic link, so the link itself is removed, even a dangling one, and
  // not its target.
  if (lstat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return unlink(file.c_str()) == 0;
}

}  // namespace platform
