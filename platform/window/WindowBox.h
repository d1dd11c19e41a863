#pragma once
// Inside the layer only: the message box drawn inside its owner window, with a modal loop that
// keeps dispatching the owner's paints and pointer moves.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/WindowInternal.h"

namespace platform::window_detail {

// Shows a composed picture (the owner's picture with the box over it) in the owner.
using ShowComposed = std::function<void(Window& owner, const std::vector<uint32_t>& pixels, int width, int height)>;

int RunWindowBox(Window& owner, const std::string& text, const std::string& caption, uint32_t type,
                 const ShowComposed& show);

}  // namespace platform::window_detail
