// pkd: makes, lists and unpacks "PACK" packages. Names are Shift-JIS inside a package and UTF-8
// on the command line and in listings.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/PackFile.h"
#include "platform/sys/FileBelow.h"
#include "platform/sys/Path.h"
#include "platform/text/Text.h"
#include "tools/pkd/PackWriter.h"

namespace fs = std::filesystem;

namespace {

// Answers 2, so that a wrong command line can be told from a command that ran and failed, which
// ends with the 1 of Fail.
int Usage() {
  std::fprintf(stderr,
               "usage: pkd pack OUT.pkd DIR [--names LIST]\n"
               "       pkd list FILE.pkd\n"
               "       pkd extract FILE.pkd DIR\n"
               "       pkd cat FILE.pkd NAME\n");
  return 2;
}

// The message goes to stderr because stdout carries the output of list and cat. The 1 it answers
// serves directly as the exit code.
int Fail(const std::string& message) {
  std::fprintf(stderr, "pkd: %s\n", message.c_str());
  return 1;
}

// On failure sjis is left as it was and error carries the name in UTF-8, ready for Fail to print.
bool ToEntryName(const std::string& utf8, std::string& sjis, std::string& error) {
  auto converted = platform::Utf8ToSjis(utf8);
  if (!converted) {
    error = "name has no Shift-JIS form: " + utf8;
    return false;
  }
  sjis = *converted;
  return true;
}

// Every regular file below dir, named by its path below dir with "\" separators.
bool CollectTree(const fs::path& dir, std::vector<PackSource>& sources, std::string& error) {
  std::vector<fs::path> files;
  std::error_code ec;
  // The error_code forms do not throw: a failed open or step sets ec, which ends the loop, and the
  // check after it tells that from a normal end.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  if (ec) {
    error = "cannot read folder " + dir.string() + ": " + ec.message();
    return false;
  }
  // Directory iteration has no defined order; sorting gives the same tree the same order of
  // entries on each run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // With dir "data", the file "data/bg/a.png" becomes "bg/a.png" and then the entry name
    // "bg\a.png".
    std::string relative = file.lexically_relative(dir).generic_string();
    std::replace(relative.begin(), relative.end(), '/', '\\');
    PackSource source;
    if (!ToEntryName(relative, source.entryName, error)) return false;
    source.hostPath = file.string();
    sources.push_back(source);
  }
  return true;
}

// LIST lines: path below dir, a tab, the entry name exactly.
bool CollectList(const fs::path& dir, const std::string& listPath, std::vector<PackSource>& sources, std::string& error) {
  std::ifstream in(listPath);
  if (!in) {
    error = "cannot read list " + listPath;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline removes only the line feed, so a list with CRLF ends would otherwise leave a
    // carriage return in the entry name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // The first tab splits the line; a later one stays in the entry name.
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      error = listPath + ":" + std::to_string(number) + ": expected PATH<TAB>NAME";
      return false;
    }
    PackSource source;
    // An absolute path in the list replaces dir, as operator/ of filesystem paths does.
    source.hostPath = (dir / line.substr(0, tab)).string();
    // Unlike in CollectTree, slashes are not turned into "\" here: the name is only converted to
    // Shift-JIS.
    if (!ToEntryName(line.substr(tab + 1), source.entryName, error)) return false;
    sources.push_back(source);
  }
  return true;
}

// A missing path or a folder is refused before Open is tried. A relative path is made absolute
// against the current folder, then put in the platform's form.
bool OpenPack(const std::string& path, CPackFile& pack) {
  if (!fs::is_regular_file(path)) return false;
  return pack.Open(platform::FromHostPath(fs::absolute(path).string()));
}

// A name that would leave the target folder is not extracted.
bool IsSafeRelative(const fs::path& relative) {
  // The test is on the parts, not on where the path ends up: "a/../b" is refused although it would
  // stay inside.
  if (relative.empty() || relative.is_absolute()) return false;
  for (const auto& part : relative) {
    if (part == ".." || part == ".") return false;
  }
  return true;
}

int Pack(int argc, char** argv) {
  // Four arguments are the plain form and six the one with --names; argv[4] is read only when
  // there are six.
  if (argc != 4 && !(argc == 6 && std::string(argv[4]) == "--names")) return Usage();
  std::vector<PackSource> sources;
  std::string error;
  const bool ok = argc == 6 ? CollectList(argv[3], argv[5], sources, error) : CollectTree(argv[3], sources, error);
  // WritePack runs only once the sources are complete; whichever step fails has left its message
  // in error.
  if (!ok || !WritePack(argv[2], sources, error)) return Fail(error);
  return 0;
}

int List(const char* path) {
  CPackFile pack;
  if (!OpenPack(path, pack)) return Fail(std::string("not a package: ") + path);
  for (const auto& [key, entry] : pack.Index()) {
    std::printf("%s\t%d\t%d\n", platform::SjisToUtf8(entry.storedName).c_str(), entry.size, entry.offset);
  }
  return 0;
}

// Every entry is written below dir without following a link there: an entry that would reach
// through one is refused with its message, and the others are still extracted.
int Extract(const char* path, const fs::path& dir) {
  CPackFile pack;
  if (!OpenPack(path, pack)) return Fail(std::string("not a package: ") + path);
  std::error_code ec;
  fs::create_directories(dir, ec);
  const std::string base = platform::FromHostPath(fs::absolute(dir).string());
  int result = 0;
  for (const auto& [key, entry] : pack.Index()) {
    // Converted before the separators are replaced, because the second byte of a Shift-JIS
    // character can itself be 0x5C, the code of "\".
    std::string relative = platform::SjisToUtf8(entry.storedName);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (!IsSafeRelative(relative)) {
      // A failure sets result to 1 and no later success resets it, so one bad entry is enough for
      // a failing exit code.
      result = Fail("refusing entry outside the folder: " + relative);
      continue;
    }
    // The extra byte gives even an empty entry a buffer; it is neither counted in the comparison
    // nor written out.
    std::vector<char> bytes(static_cast<size_t>(entry.size) + 1);
    if (pack.Read(entry.storedName, bytes.data()) != entry.size) {
      result = Fail("cannot read entry " + relative);
      continue;
    }
    int error = platform::kErrorSuccess;
    // Takes the stored Shift-JIS name; the UTF-8 form in relative serves the check above and the
    // messages.
    platform::FilePtr out = platform::OpenFileBelow(base, entry.storedName, "wb", true, error);
    const size_t size = static_cast<size_t>(entry.size);
    const bool written = out && std::fwrite(bytes.data(), 1, size, out.get()) == size;
    // fclose is checked too, since buffered bytes may fail only when flushed. release() hands the
    // file over, so that the pointer does not close it a second time.
    if (!out || std::fclose(out.release()) != 0 || !written) result = Fail("cannot write " + (dir / relative).string());
  }
  return result;
}

int Cat(const char* path, const std::string& utf8Name) {
  CPackFile pack;
  if (!OpenPack(path, pack)) return Fail(std::string("not a package: ") + path);
  std::string name, error;
  if (!ToEntryName(utf8Name, name, error)) return Fail(error);
  // A negative size means no such entry; zero is an empty entry, which prints nothing and
  // succeeds.
  const int32_t size = pack.GetSize(name);
  if (size < 0) return Fail("no entry " + utf8Name);
  std::vector<char> bytes(static_cast<size_t>(size) + 1);
  if (pack.Read(name, bytes.data()) != size) return Fail("cannot read entry " + utf8Name);
  std::fwrite(bytes.data(), 1, static_cast<size_t>(size), stdout);
  return 0;
}

}  // namespace

// Fewer than three arguments are turned away first, so argv[1] and argv[2] exist below. pack
// checks its own count because it has two forms; an unknown command or a wrong count for the
// others falls through to Usage.
int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  if (command == "pack") return Pack(argc, argv);
  if (command == "list" && argc == 3) return List(argv[2]);
  if (command == "extract" && argc == 4) return Extract(argv[2], argv[3]);
  if (command == "cat" && argc == 4) return Cat(argv[2], argv[3]);
  return Usage();
}
