/*
 * Keeps whole-token rows in a hash map and contained rows in a vector, since only the latter
 * depend on order.
 */
#include "adv/script/CommandTable.h"

void CCommandTable::Add(const std::string& text, CommandHandler handler, CommandOrder order) {
  whole_[text] = CommandRow{text, std::move(handler), order};
}

void CCommandTable::AddContained(const std::string& text, CommandHandler handler) {
  for (CommandRow& row : contained_) {
    if (row.text == text) {
      // Replacing in place keeps the row's rank in the search.
      row.handler = std::move(handler);
      return;
    }
  }
  contained_.push_back(CommandRow{text, std::move(handler), CommandOrder::Normal});
}

const CommandRow* CCommandTable::FindWhole(const std::string& token) const {
  const auto found = whole_.find(token);
  return found == whole_.end() ? nullptr : &found->second;
}

// The first hit wins: with "ab" added before "abc", token "xabc" gives "ab". A later AddContained
// can invalidate the pointer.
const CommandRow* CCommandTable::FindContained(const std::string& token) const {
  for (const CommandRow& row : contained_) {
    if (token.find(row.text) != std::string::npos) return &row;
  }
  return nullptr;
}
