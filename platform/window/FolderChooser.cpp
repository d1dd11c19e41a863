/*
 * Gets a host path from the environment or the backend's chooser, makes it absolute and normal,
 * and converts it to the Windows form.
 */
#include "platform/window/FolderChooser.h"

#include <cstdlib>
#include <filesystem>

#include "platform/sys/Path.h"
#include "platform/text/Text.h"
#include "platform/window/WindowInternal.h"

namespace platform {

std::optional<std::string> ChooseFolder(const std::string& sjisTitle, Window* owner) {
  std::optional<std::string> host;
  if (const char* fixed = std::getenv("VELUNE_FOLDER"); fixed && *fixed) {
    host = fixed;
  } else {
    Window* shownIn = IsWindow(owner) ? owner : window_detail::MainWindow();
    host = window_detail::CurrentBackend().AskFolder(shownIn, SjisToUtf8(sjisTitle));
  }
  if (!host) return std::nullopt;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(*host, ec);
  // When no absolute path can be made, the answer is used as it came. Normalising keeps a trailing
  // slash, so "/data/" is trimmed next to "/data", while "/" stays.
  std::string path = ec ? *host : absolute.lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return FromHostPath(path);
}

}  // namespace platform
