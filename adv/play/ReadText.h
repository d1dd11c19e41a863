#pragma once
// The read-text map of the whole run: loaded from text.dat once at start, raised at every page,
// choice and script change, written back only at the return to the title and the quit.
#include <cstdint>
#include <string>

#include "adv/scene/ReadTextRecords.h"

class CReadText {
 public:
  // False (and the lost-records line logged) when text.dat cannot be opened.
  bool Load();
  // False (logged alike) when text.dat cannot be written; the previous file then stays whole.
  bool Save() const;
  void Mark(const std::string& scriptName, int32_t line);
  // The page at line of the script has been read before; an unknown script is entered with 0.
  bool IsRead(const std::string& scriptName, int32_t line);

  const ReadTextMap& Map() const { return map_; }

 private:
  ReadTextMap map_;
};
