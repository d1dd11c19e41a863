#pragma once
// The picture layers' log texts, Shift-JIS; printf formats where they carry values.

// 指定されたファイル %s のロードに失敗
constexpr const char kTextBgLoadFailed[] = "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83t\x83@\x83" "C\x83\x8B %s \x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x8E\xB8\x94s";
constexpr const char kTextBgLoadCache[] = "@bg_load PNG load cache.";
constexpr const char kTextBgLoadTime[] = "@bg_load load time. %d";
constexpr const char kTextChrLoadCache[] = "@chr_load PNG load cache.";
constexpr const char kTextChrLoadFailed[] = "PNG Load failed. -> %s";
constexpr const char kTextBgInit[] = "BG_INIT %d ms";
constexpr const char kTextChrInit[] = "CHR_INIT %d ms";
