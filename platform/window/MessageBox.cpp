/*
 * Sends a message box down one of two paths: with VELUNE_MSGBOX in the environment it is logged
 * and answered unseen, otherwise the current backend shows it. Either way the owner is then marked
 * invalid. Unseen answers come from a list kept in g_answers, which is filled at the first unseen
 * box and used up in order.
 */
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/text/Text.h"
#include "platform/window/WindowInternal.h"

namespace platform {
namespace {

struct Answers {
  bool read = false;
  std::vector<std::string> list;
  size_t next = 0;
};

Answers g_answers;

Answers& TheAnswers() {
  Answers& answers = g_answers;
  if (!answers.read) {
    // Set even when the variable is absent, so the environment is looked at once until a reset.
    answers.read = true;
    if (const char* env = std::getenv("VELUNE_MSGBOX")) {
      std::stringstream in(env);
      // Empty items count: "no,,yes" gives three entries, and the middle one accepts.
      for (std::string item; std::getline(in, item, ',');) answers.list.push_back(item);
    }
  }
  return answers;
}

int Accept(uint32_t type) { return (type & 0x0F) == kMbYesNo ? kIdYes : kIdOk; }
// A box with a single OK button cannot be declined, so "no" answers kIdOk there.
int Decline(uint32_t type) {
  switch (type & 0x0F) {
    case kMbYesNo: return kIdNo;
    case kMbOkCancel: return kIdCancel;
    default: return kIdOk;
  }
}

}  // namespace

namespace window_detail {

int AnswerBoxUnseen(const std::string& text, const std::string& caption, uint32_t type) {
  std::fprintf(stderr, "messagebox: %s: %s\n", SjisToUtf8(caption).c_str(), SjisToUtf8(text).c_str());
  std::fflush(stderr);
  Answers& a = TheAnswers();
  if (a.next < a.list.size()) {
    const std::string& answer = a.list[a.next++];
    if (answer == "no" || answer == "cancel") return Decline(type);
  }
  return Accept(type);
}

void ResetMessageBoxForTest() { g_answers = Answers{}; }

}  // namespace window_detail

namespace {

int AnswerBox(Window* owner, const std::string& text, const std::string& caption, uint32_t type) {
  if (std::getenv("VELUNE_MSGBOX") != nullptr) return window_detail::AnswerBoxUnseen(text, caption, type);
  return window_detail::CurrentBackend().ShowBox(IsWindow(owner) ? owner : nullptr, text, caption, type);
}

}  // namespace

int MessageBox(Window* owner, const std::string& text, const std::string& caption, uint32_t type) {
  int answer = AnswerBox(owner, text, caption, type);
  // The owner repaints what the box covered, as on a desktop, whichever way the box was answered.
  InvalidateRect(owner, false);
  return answer;
}

}  // namespace platform
