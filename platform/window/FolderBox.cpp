/*
 * Runs a modal folder chooser painted over a copy of the owner's picture. Chooser holds the
 * browsing state, LayoutIn fixes the rectangles once from the picture's size, and RunFolderBox
 * ties them together: its loop turns messages, polled keys and the wheel into Chooser calls, then
 * composes the whole box again and hands it to show. Drawing and hit tests share the same Layout,
 * so what is seen is what is clicked. Messages that the box does not use are held back and posted
 * again when it ends.
 */
#include "platform/window/FolderBox.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/input/InputFeed.h"
#include "platform/window/BoxCanvas.h"

namespace platform::window_detail {
namespace {

namespace fs = std::filesystem;

constexpr int kMargin = 8;
constexpr int kMaxWidth = 420;
constexpr int kMaxHeight = 320;
constexpr int kCaptionHeight = 22;
constexpr int kFieldHeight = 22;
constexpr int kRowHeight = 18;
constexpr int kGap = 6;
constexpr int kUpWidth = 60;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 24;
constexpr int kWheelRows = 3;  // rows a wheel notch scrolls

constexpr int kKeyEscape = 0x01;
constexpr int kKeyBack = 0x0E;
constexpr int kKeyTab = 0x0F;
constexpr int kKeyReturn = 0x1C;
constexpr int kKeyLShift = 0x2A;
constexpr int kKeyRShift = 0x36;
constexpr int kKeyUp = 0xC8;
constexpr int kKeyDown = 0xD0;

constexpr uint32_t kPanel = 0xF0F0F0;
constexpr uint32_t kInk = 0x000000;
constexpr uint32_t kEdge = 0x404040;
constexpr uint32_t kCaption = 0x2050A0;
constexpr uint32_t kField = 0xFFFFFF;
constexpr uint32_t kHighlight = 0x3070C0;
constexpr uint32_t kButton = 0xE0E0E0;
constexpr uint32_t kHover = 0xC8D8F0;
constexpr uint32_t kFocus = 0x2050A0;
constexpr uint32_t kRefused = 0xC03030;

// The character a key gives on a US layout, unshifted and shifted; 0 for none.
char KeyChar(int code, bool shift) {
  // A stretch of consecutive key codes; both strings must have the same length, as the length of
  // plain bounds the index into either. Code 0x12 with shift is index 2 of the second run, 'E'.
  struct Run {
    int first;
    const char* plain;
    const char* shifted;
  };
  static const Run kRuns[] = {
      {0x02, "1234567890-=", "!@#$%^&*()_+"}, {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
      {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"}, {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
      {0x39, " ", " "},
  };
  for (const Run& run : kRuns) {
    int length = static_cast<int>(std::char_traits<char>::length(run.plain));
    if (code >= run.first && code < run.first + length) return (shift ? run.shifted : run.plain)[code - run.first];
  }
  return 0;
}

// UTF-8 as the file names hold it; a byte that does not decode shows as U+FFFD.
std::u32string Decode(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    // Number of continuation bytes the lead byte announces, -1 when it cannot start a character.
    // E3 81 82 announces 2 and builds 3, then 0xC1, then 0x3042.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    // A sequence cut off by the end of the text is bad, and this check keeps the loop from reading
    // past it.
    bool good = extra >= 0 && i + static_cast<size_t>(extra) < utf8.size();
    for (int k = 1; good && k <= extra; ++k) {
      auto t = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
      good = (t & 0xC0) == 0x80;
      c = (c << 6) | (t & 0x3F);
    }
    out += good ? c : U'\uFFFD';
    // After a bad sequence only one byte is skipped, so a valid character right behind it is still
    // found.
    i += good ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

// The last character of UTF-8 text removed.
void DropLastChar(std::string& utf8) {
  while (!utf8.empty() && (static_cast<unsigned char>(utf8.back()) & 0xC0) == 0x80) utf8.pop_back();
  // The continuation bytes are gone by now; this takes the lead byte, or a plain ASCII character.
  if (!utf8.empty()) utf8.pop_back();
}

bool Inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The 16-bit casts keep the sign: 0xFFFF is -1, a point left of or above the window, not 65535.
Point PointOf(intptr_t lParam) {
  return {static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}

struct Layout {
  Rect box, caption, folder, up, list, line, ok, cancel;
  int rows = 0;
};

// The box is centred and its parts are placed from both ends: folder line and Up button from the
// top, buttons and typed line from the bottom, the list in between. In 640x480 the box is 420x320
// at (110, 80), the list starts at 138 and the typed line at 340, so (340 - 6 - 138 - 2) / 18
// gives 10 rows. The 2 is the list's frame. At least one row is kept however small the window is.
Layout LayoutIn(int width, int height) {
  Layout l;
  int w = std::min(width - 2 * kMargin, kMaxWidth);
  int h = std::min(height - 2 * kMargin, kMaxHeight);
  l.box = {(width - w) / 2, (height - h) / 2, 0, 0};
  l.box.right = l.box.left + w;
  l.box.bottom = l.box.top + h;
  int left = l.box.left + kMargin;
  int right = l.box.right - kMargin;
  l.caption = {l.box.left + 1, l.box.top + 1, l.box.right - 1, l.box.top + kCaptionHeight};
  int y = l.box.top + kCaptionHeight + kMargin;
  l.up = {right - kUpWidth, y, right, y + kFieldHeight};
  l.folder = {left, y, l.up.left - kGap, y + kFieldHeight};
  int buttonsTop = l.box.bottom - kMargin - kButtonHeight;
  l.cancel = {right - kButtonWidth, buttonsTop, right, buttonsTop + kButtonHeight};
  l.ok = {l.cancel.left - kGap - kButtonWidth, buttonsTop, l.cancel.left - kGap, buttonsTop + kButtonHeight};
  l.line = {left, buttonsTop - kGap - kFieldHeight, right, buttonsTop - kGap};
  int listTop = l.folder.bottom + kGap;
  l.rows = std::max(1, (l.line.top - kGap - listTop - 2) / kRowHeight);
  l.list = {left, listTop, right, listTop + l.rows * kRowHeight + 2};
  return l;
}

// The folder shown, its sorted subfolders, the highlight, the scroll position and the typed line.
// Moving to another folder goes through Open, which resets all of these together, so an index
// never outlives the list it points into.
class Chooser {
 public:
  explicit Chooser(const std::string& start) { Open(fs::path(start)); }

  const fs::path& Current() const { return current_; }

  // A folder that cannot be read gives an empty or partial list and no error; the user can still
  // go up or type another path.
  void Open(const fs::path& folder) {
    current_ = folder;
    folders_.clear();
    std::error_code ec;
    for (fs::directory_iterator it(current_, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      // Kept apart from ec, so an entry that cannot be examined is left out without ending the
      // listing.
      std::error_code dirEc;
      if (!name.empty() && name[0] != '.' && it->is_directory(dirEc)) folders_.push_back(name);
    }
    std::sort(folders_.begin(), folders_.end());
    selected_ = -1;
    top_ = 0;
    line_ = current_.string();
    edited_ = false;
    refused_ = false;
  }

  void OpenSelected() {
    if (selected_ >= 0) Open(current_ / folders_[static_cast<size_t>(selected_)]);
  }

  void GoUp() {
    // The root counts as its own parent, so has_parent_path alone would not stop there.
    if (!current_.has_parent_path() || current_ == current_.root_path()) return;
    // Taken before Open replaces current_; it lets the folder just left be highlighted in its
    // parent's list. A hidden one is not listed, so nothing is highlighted then.
    std::string child = current_.filename().string();
    Open(current_.parent_path());
    auto found = std::find(folders_.begin(), folders_.end(), child);
    if (found != folders_.end()) Select(static_cast<int>(found - folders_.begin()));
  }

  // Clamps instead of refusing, so the arrow keys stop at both ends, and scrolls just far enough
  // to show the row: with 10 rows from top 0, index 10 moves top to 1.
  void Select(int index) {
    if (folders_.empty()) return;
    selected_ = std::clamp(index, 0, static_cast<int>(folders_.size()) - 1);
    if (selected_ < top_) top_ = selected_;
    if (selected_ >= top_ + rows_) top_ = selected_ - rows_ + 1;
  }

  // Moves the view alone; the highlight may scroll out of sight. A list shorter than the box stays
  // at 0.
  void Scroll(int rows) {
    int last = std::max(0, static_cast<int>(folders_.size()) - rows_);
    top_ = std::clamp(top_ + rows, 0, last);
  }

  // The typed path, taken against the current folder; false when it names no folder.
  bool OpenTyped() {
    std::error_code ec;
    // An absolute path on the right replaces current_ altogether, so both full and relative paths
    // work.
    fs::path typed = current_ / fs::path(line_);
    if (!fs::is_directory(typed, ec)) {
      refused_ = true;
      return false;
    }
    Open(typed.lexically_normal());
    return true;
  }

  // What OK answers; nothing (with the line marked) when the typed path names no folder.
  std::optional<std::string> Answer() {
    // Edited text outranks the highlight. On success Open has already made the typed folder
    // current.
    if (edited_) {
      if (!OpenTyped()) return std::nullopt;
      return current_.string();
    }
    if (selected_ >= 0) return (current_ / folders_[static_cast<size_t>(selected_)]).string();
    return current_.string();
  }

  void Type(char c) {
    line_ += c;
    edited_ = true;
    refused_ = false;
  }
  void Erase() {
    DropLastChar(line_);
    edited_ = true;
    refused_ = false;
  }

  // Must come before the first Select or Scroll, which work out the view from it; Open does not
  // need it.
  void SetRows(int rows) { rows_ = rows; }
  // List index shown in a visible row, or -1 below the last folder.
  int RowAt(int visibleRow) const {
    int index = top_ + visibleRow;
    return index < static_cast<int>(folders_.size()) ? index : -1;
  }
  int Selected() const { return selected_; }
  int Top() const { return top_; }
  const std::vector<std::string>& Folders() const { return folders_; }
  const std::string& Line() const { return line_; }
  bool Refused() const { return refused_; }

 private:
  fs::path current_;
  std::vector<std::string> folders_;
  // Index into folders_, -1 when nothing is highlighted.
  int selected_ = -1;
  int top_ = 0;
  int rows_ = 1;
  std::string line_;
  // Set by Type and Erase and cleared only by Open, so highlighting a row afterwards does not
  // discard typed text.
  bool edited_ = false;
  bool refused_ = false;
};

// Text from x, cut where it would pass right; with fromEnd, its end is kept instead.
void DrawText(Canvas& c, const std::u32string& text, int x, int right, int baseline, uint32_t colour, bool fromEnd) {
  // With fromEnd, leading characters are dropped until the rest fits; long paths thus show their
  // last folders, and the typed line shows where typing goes on.
  size_t first = 0;
  if (fromEnd) {
    int width = c.TextWidth(text);
    while (first < text.size() && width > right - x) width -= c.Advance(text[first++]);
  }
  for (size_t i = first; i < text.size(); ++i) {
    if (x + c.Advance(text[i]) > right) break;
    x += c.Glyph(text[i], x, baseline, colour);
  }
}

void DrawButton(Canvas& c, const Rect& r, const std::u32string& label, bool hover) {
  c.Fill(r, hover ? kHover : kButton);
  c.Frame(r, kEdge);
  DrawText(c, label, r.left + (r.right - r.left - c.TextWidth(label)) / 2, r.right, r.bottom - 7, kInk, false);
}

}  // namespace

std::string FolderBoxStart() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? home : "/";
}

std::optional<std::string> RunFolderBox(Window& owner, const std::string& titleUtf8, const std::string& startHostPath,
                                        const ShowComposed& show) {
  // An owner without a picture yet is measured by its window size, and the box then stands on
  // black.
  int width = owner.pictureWidth > 0 ? owner.pictureWidth : owner.width;
  int height = owner.pictureHeight > 0 ? owner.pictureHeight : owner.height;
  const Layout layout = LayoutIn(width, height);
  const std::u32string title = Decode(titleUtf8);
  Chooser chooser(startHostPath);
  chooser.SetRows(layout.rows);
  bool lineFocus = false;
  // Outside the picture, so no button looks hovered before the first pointer move.
  Point pointer{-1, -1};

  auto compose = [&] {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // Starts from the owner's picture each time, so the previous box leaves no traces. A picture
    // whose size changed since the layout was made is not used, as the buffer must keep width
    // times height pixels.
    if (owner.pictureWidth == width && owner.pictureHeight == height && !owner.picture.empty()) pixels = owner.picture;
    Canvas c(pixels, width, height);
    c.Fill(layout.box, kPanel);
    c.Frame(layout.box, kEdge);
    c.Fill(layout.caption, kCaption);
    DrawText(c, title, layout.caption.left + kMargin, layout.caption.right - kMargin, layout.caption.bottom - 6, 0xFFFFFF,
             false);
    DrawText(c, Decode(chooser.Current().string()), layout.folder.left, layout.folder.right,
             layout.folder.bottom - 6, kInk, true);
    DrawButton(c, layout.up, U"上へ", Inside(layout.up, pointer.x, pointer.y));
    c.Fill(layout.list, kField);
    c.Frame(layout.list, lineFocus ? kEdge : kFocus);
    for (int row = 0; row < layout.rows; ++row) {
      int index = chooser.RowAt(row);
      if (index < 0) break;
      Rect r{layout.list.left + 1, layout.list.top + 1 + row * kRowHeight, layout.list.right - 1,
             layout.list.top + 1 + (row + 1) * kRowHeight};
      bool selected = index == chooser.Selected();
      if (selected) c.Fill(r, kHighlight);
      DrawText(c, Decode(chooser.Folders()[static_cast<size_t>(index)]), r.left + 4, r.right - 4, r.bottom - 4,
               selected ? 0xFFFFFF : kInk, false);
    }
    c.Fill(layout.line, kField);
    c.Frame(layout.line, chooser.Refused() ? kRefused : lineFocus ? kFocus : kEdge);
    DrawText(c, Decode(chooser.Line()), layout.line.left + 4, layout.line.right - 4, layout.line.bottom - 6, kInk, true);
    DrawButton(c, layout.ok, U"OK", Inside(layout.ok, pointer.x, pointer.y));
    DrawButton(c, layout.cancel, U"キャンセル", Inside(layout.cancel, pointer.x, pointer.y));
    show(owner, pixels, width, height);
  };

  bool done = false;
  std::optional<std::string> answer;
  // A refused path leaves done false: the box stays open with its line marked.
  auto accept = [&] {
    answer = chooser.Answer();
    done = answer.has_value();
  };

  auto click = [&](Point p) {
    if (Inside(layout.ok, p.x, p.y)) {
      accept();
    } else if (Inside(layout.cancel, p.x, p.y)) {
      done = true;
    } else if (Inside(layout.up, p.x, p.y)) {
      chooser.GoUp();
    } else if (Inside(layout.line, p.x, p.y)) {
      lineFocus = true;
    } else if (Inside(layout.list, p.x, p.y)) {
      lineFocus = false;
      // The 1 is the frame's top line: with the list at 138, a click at y 175 gives 36 / 18, row
      // 2.
      int index = chooser.RowAt((p.y - layout.list.top - 1) / kRowHeight);
      // A click on the row already highlighted opens it, so no double-click timing is needed.
      if (index >= 0 && index == chooser.Selected()) {
        chooser.OpenSelected();
      } else if (index >= 0) {
        chooser.Select(index);
      }
    }
  };

  auto press = [&](int code) {
    bool shift = feed::IsKeyDown(kKeyLShift) || feed::IsKeyDown(kKeyRShift);
    if (code == kKeyEscape) {
      done = true;
    } else if (code == kKeyTab) {
      lineFocus = !lineFocus;
    } else if (lineFocus) {
      if (code == kKeyReturn) {
        chooser.OpenTyped();
      } else if (code == kKeyBack) {
        chooser.Erase();
      } else if (code == kKeyUp || code == kKeyDown) {
        lineFocus = false;
      } else if (char ch = KeyChar(code, shift); ch != 0) {
        chooser.Type(ch);
      }
    } else if (code == kKeyUp) {
      // With nothing highlighted, Up starts at the first folder; Down gets there too, from -1 + 1.
      chooser.Select(chooser.Selected() < 0 ? 0 : chooser.Selected() - 1);
    } else if (code == kKeyDown) {
      chooser.Select(chooser.Selected() + 1);
    } else if (code == kKeyReturn) {
      if (chooser.Selected() >= 0) {
        chooser.OpenSelected();
      } else {
        accept();
      }
    } else if (code == kKeyBack) {
      chooser.GoUp();
    }
  };

  // Keys already down when the box opens count only once released and pressed again.
  std::array<bool, 256> held{};
  for (int code = 0; code < 256; ++code) held[static_cast<size_t>(code)] = feed::IsKeyDown(code);

  // Posted again only after the loop; putting them back at once would let PeekMessage return them
  // over and over, and the keys, read when the queue is empty, would never get their turn.
  std::vector<Message> deferred;
  compose();
  while (!done) {
    Message m;
    if (!PeekMessage(m)) {
      bool changed = false;
      for (int code = 0; code < 256 && !done; ++code) {
        bool down = feed::IsKeyDown(code);
        if (down && !held[static_cast<size_t>(code)]) {
          press(code);
          changed = true;
        }
        // Remembering the state makes a held key act once, with no repeat.
        held[static_cast<size_t>(code)] = down;
      }
      // A wheel value of 120 scrolls by -3 rows.
      if (int wheel = feed::TakeWheel(); wheel != 0 && !done) {
        // Away from the user scrolls towards the top of the list.
        chooser.Scroll(-wheel * kWheelRows / 120);
        changed = true;
      }
      if (done) break;
      if (changed) compose();
      CurrentBackend().WaitForEvents();
      continue;
    }
    // Posted anew so that the owner's loop sees the quit as well; the answer stays empty.
    if (m.message == kWmQuit) {
      PostQuitMessage(static_cast<int>(static_cast<intptr_t>(m.wParam)));
      break;
    }
    if (m.window == &owner && (m.message == kWmPaint || m.message == kWmMouseMove)) {
      // The owner handles the message first, so the box is composed over its latest picture. Its
      // handler may destroy the window, hence the check before composing.
      DispatchMessage(m);
      if (m.message == kWmMouseMove) pointer = PointOf(m.lParam);
      if (!IsWindow(&owner)) break;
      compose();
      continue;
    }
    // Not passed on to the owner, even when the click falls outside the box.
    if (m.window == &owner && m.message == kWmLButtonUp) {
      click(PointOf(m.lParam));
      if (!done) compose();
      continue;
    }
    deferred.push_back(m);
    // The close is already in deferred, so the owner receives it once the box is gone.
    if (m.window == &owner && m.message == kWmClose) break;
  }
  // Keeps the order in which the messages came.
  for (const Message& m : deferred) PostMessage(m.window, m.message, m.wParam, m.lParam);
  // Has the owner repaint, which takes the box off the screen.
  if (IsWindow(&owner)) InvalidateRect(&owner, false);
  return answer;
}

}  // namespace platform::window_detail
