#include "platform/window/FolderBox.h"
#include "platform/window/WindowInternal.h"

namespace platform::window_detail {
namespace {

// No desktop: windows are their queues and pictures; the pointer and keys come from the script.
class HeadlessBackend final : public Backend {
 public:
  bool Create(Window&) override { return true; }
  void Destroy(Window&) override {}
  void Show(Window&, bool) override {}
  void Move(Window&) override {}
  void Raise(Window&) override {}
  void SetTopmost(Window&, bool) override {}
  void Present(Window&) override {}
  void WaitForRefresh(Window&) override {}
  bool SetFullscreen(Window&, bool) override { return true; }
  void PumpEvents() override {}
  void WaitForEvents() override { BeginInputFrame(); }
  Rect WorkArea() override { return {0, 0, 1920, 1040}; }
  void ApplyCursor(Cursor, bool) override {}
  void WarpPointer(Window&, Point) override {}
  int ShowBox(Window*, const std::string& text, const std::string& caption, uint32_t type) override {
    return AnswerBoxUnseen(text, caption, type);
  }
  // Our own chooser in the window's picture, driven by the scripted input; nobody to ask without a window.
  std::optional<std::string> AskFolder(Window* owner, const std::string& titleUtf8) override {
    if (owner == nullptr) return std::nullopt;
    return RunFolderBox(*owner, titleUtf8, FolderBoxStart(), [](Window&, const std::vector<uint32_t>&, int, int) {});
  }
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace platform::window_detail
