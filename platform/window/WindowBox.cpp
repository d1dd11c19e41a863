/*
 * Lays out a message box over the owner's picture, then runs a modal loop until a button is
 * chosen, the program quits or the owner is destroyed. The layout is worked out once, while the
 * compose step redraws everything from the owner's latest picture whenever something may have
 * changed. Keys are polled when no message waits; clicks and pointer moves come as messages in the
 * same coordinates as the button rectangles. Messages that the box does not handle are held back
 * and posted again at the end.
 */
#include "platform/window/WindowBox.h"

#include "platform/window/BoxCanvas.h"
#include <algorithm>

#include "platform/input/InputFeed.h"
#include "platform/sys/Clock.h"
#include "platform/text/Text.h"

namespace platform::window_detail {
namespace {

constexpr int kLineHeight = 18;
constexpr int kPadding = 12;
constexpr int kCaptionHeight = 22;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 10;
constexpr int kKeyReturn = 0x1C;
constexpr int kKeyEscape = 0x01;
constexpr uint32_t kPollMs = 10;

struct Button {
  int id;
  std::u32string label;
  Rect rect;
};

// The text cut into lines at "\n" and where a line would pass the width.
std::vector<std::u32string> WrapLines(Canvas& canvas, const std::u32string& text, int width) {
  // Starting with one empty line keeps lines.back() valid and gives an empty text the height of
  // one line.
  std::vector<std::u32string> lines(1);
  int pen = 0;
  for (char32_t c : text) {
    if (c == U'\r') continue;
    if (c == U'\n') {
      lines.emplace_back();
      pen = 0;
      continue;
    }
    int advance = canvas.Advance(c);
    // The second test keeps a character wider than the whole width from leaving an empty line
    // before it.
    if (pen + advance > width && !lines.back().empty()) {
      lines.emplace_back();
      pen = 0;
    }
    lines.back() += c;
    pen += advance;
  }
  return lines;
}

// The order matters to RunWindowBox: the first button answers Return and the last answers Escape.
// A lone OK button does both.
std::vector<Button> ButtonsOf(uint32_t type) {
  switch (type & 0x0F) {
    case kMbYesNo: return {{kIdYes, U"はい", {}}, {kIdNo, U"いいえ", {}}};
    case kMbOkCancel: return {{kIdOk, U"OK", {}}, {kIdCancel, U"キャンセル", {}}};
    default: return {{kIdOk, U"OK", {}}};
  }
}

bool Inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

int RunWindowBox(Window& owner, const std::string& text, const std::string& caption, uint32_t type,
                 const ShowComposed& show) {
  // Until a picture has been presented, the window's own size stands in for the picture's.
  int width = owner.pictureWidth > 0 ? owner.pictureWidth : owner.width;
  int height = owner.pictureHeight > 0 ? owner.pictureHeight : owner.height;
  std::vector<uint32_t> scratch(static_cast<size_t>(width) * static_cast<size_t>(height));
  Canvas measure(scratch, width, height);

  int boxWidth = std::min(width - 2 * kPadding, 420);
  std::vector<std::u32string> lines = WrapLines(measure, SjisToUtf32(text), boxWidth - 2 * kPadding);
  // One line of text gives 22 + 12 + 18 + 12 + 24 + 12 = 100 pixels.
  int boxHeight = kCaptionHeight + kPadding + static_cast<int>(lines.size()) * kLineHeight + kPadding + kButtonHeight +
                  kPadding;
  boxHeight = std::min(boxHeight, height);
  Rect box{(width - boxWidth) / 2, (height - boxHeight) / 2, 0, 0};
  box.right = box.left + boxWidth;
  box.bottom = box.top + boxHeight;

  std::vector<Button> buttons = ButtonsOf(type);
  // Two buttons take 2 * 84 + 10 = 178 pixels, so in a box 420 wide the row starts 121 from its
  // left edge.
  int rowWidth = static_cast<int>(buttons.size()) * kButtonWidth + (static_cast<int>(buttons.size()) - 1) * kButtonGap;
  int bx = box.left + (boxWidth - rowWidth) / 2;
  for (Button& b : buttons) {
    b.rect = {bx, box.bottom - kPadding - kButtonHeight, bx + kButtonWidth, box.bottom - kPadding};
    bx += kButtonWidth + kButtonGap;
  }
  int declineId = buttons.back().id;
  std::u32string captionText = SjisToUtf32(caption);

  int hover = -1;
  auto compose = [&] {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // Drawing goes into a copy, so the box never becomes part of the owner's picture. A picture
    // whose size no longer matches the layout is left out, and the background stays 0.
    if (owner.pictureWidth == width && owner.pictureHeight == height && !owner.picture.empty()) pixels = owner.picture;
    Canvas c(pixels, width, height);
    c.Fill(box, 0xF0F0F0);
    c.Frame(box, 0x404040);
    c.Fill({box.left + 1, box.top + 1, box.right - 1, box.top + kCaptionHeight}, 0x2050A0);
    int pen = box.left + kPadding;
    for (char32_t ch : captionText) pen += c.Glyph(ch, pen, box.top + kCaptionHeight - 6, 0xFFFFFF);
    int baseline = box.top + kCaptionHeight + kPadding + kLineHeight - 5;
    for (const std::u32string& line : lines) {
      pen = box.left + kPadding;
      for (char32_t ch : line) pen += c.Glyph(ch, pen, baseline, 0x000000);
      baseline += kLineHeight;
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
      const Button& b = buttons[i];
      c.Fill(b.rect, static_cast<int>(i) == hover ? 0xC8D8F0 : 0xE0E0E0);
      c.Frame(b.rect, 0x404040);
      int labelX = b.rect.left + (kButtonWidth - c.TextWidth(b.label)) / 2;
      for (char32_t ch : b.label) labelX += c.Glyph(ch, labelX, b.rect.bottom - 7, 0x000000);
    }
    show(owner, pixels, width, height);
  };

  std::vector<Message> deferred;
  // A key already down when the box opens must be released and pressed again before it counts.
  bool returnHeld = feed::IsKeyDown(kKeyReturn);
  bool escapeHeld = feed::IsKeyDown(kKeyEscape);
  int answer = 0;
  compose();
  while (answer == 0) {
    Message m;
    if (!PeekMessage(m)) {
      bool ret = feed::IsKeyDown(kKeyReturn);
      bool esc = feed::IsKeyDown(kKeyEscape);
      if (ret && !returnHeld) answer = buttons.front().id;
      if (esc && !escapeHeld) answer = declineId;
      returnHeld = ret;
      escapeHeld = esc;
      if (answer == 0) SleepMs(kPollMs);
      continue;
    }
    if (m.message == kWmQuit) {
      // PeekMessage has already cleared the pending quit, so it is raised again with its code for
      // the caller's own loop.
      PostQuitMessage(static_cast<int>(static_cast<intptr_t>(m.wParam)));
      answer = declineId;
      break;
    }
    if (m.window == &owner && (m.message == kWmPaint || m.message == kWmMouseMove)) {
      // The owner may present a new picture while it handles this, which would cover the box;
      // hence the compose afterwards.
      DispatchMessage(m);
      if (m.message == kWmMouseMove) {
        // The cast brings back the sign: 0xFFFF becomes -1, a point left of the client area.
        int x = static_cast<int16_t>(m.lParam & 0xFFFF);
        int y = static_cast<int16_t>((m.lParam >> 16) & 0xFFFF);
        hover = -1;
        for (size_t i = 0; i < buttons.size(); ++i) {
          if (Inside(buttons[i].rect, x, y)) hover = static_cast<int>(i);
        }
      }
      // The owner's procedure may have destroyed the window; the box then counts as declined.
      if (!IsWindow(&owner)) break;
      compose();
      continue;
    }
    if (m.window == &owner && m.message == kWmLButtonUp) {
      int x = static_cast<int16_t>(m.lParam & 0xFFFF);
      int y = static_cast<int16_t>((m.lParam >> 16) & 0xFFFF);
      for (const Button& b : buttons) {
        if (Inside(b.rect, x, y)) answer = b.id;
      }
      continue;
    }
    // Posting it back at once would make PeekMessage return it again and again, and the keys would
    // not be read.
    deferred.push_back(m);
  }
  for (const Message& m : deferred) PostMessage(m.window, m.message, m.wParam, m.lParam);
  // No button has the id 0, so 0 means that the loop ended without a choice.
  return answer != 0 ? answer : declineId;
}

}  // namespace platform::window_detail
