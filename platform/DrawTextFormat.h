#pragma once
// The DrawText format flags with their Win32 values (the system passes some as numbers) and the
// Shift-JIS character set number, shared by the GDI subset and the D3DX font.
#include <cstdint>

namespace platform {

constexpr uint32_t kDtLeft = 0x0000;
constexpr uint32_t kDtTop = 0x0000;
constexpr uint32_t kDtCenter = 0x0001;
constexpr uint32_t kDtRight = 0x0002;
constexpr uint32_t kDtVCenter = 0x0004;
constexpr uint32_t kDtBottom = 0x0008;
constexpr uint32_t kDtWordBreak = 0x0010;
constexpr uint32_t kDtSingleLine = 0x0020;
constexpr uint32_t kDtExpandTabs = 0x0040;
constexpr uint32_t kDtNoClip = 0x0100;
constexpr uint32_t kDtCalcRect = 0x0400;
constexpr uint32_t kDtNoPrefix = 0x0800;
constexpr uint32_t kDtEndEllipsis = 0x8000;

constexpr uint32_t kShiftJisCharset = 128;

}  // namespace platform
