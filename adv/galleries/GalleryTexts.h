/*
 * Supplies the message formats that gallery code fills in and logs; the movie gallery, for one,
 * passes its missing-file text through FormatScriptMessage. Arguments must follow the order and
 * type of the placeholders, since nothing in a plain char array checks them. Japanese texts are
 * spelled as byte escapes, and a literal is split where the next character could be read as
 * another hex digit: in "\x83" "B" the split ends the escape. A second byte equal to the backslash
 * is written as an escaped backslash, as in the thumbnail totals.
 */
#pragma once
// The galleries' own log texts, Shift-JIS.

// コンフィグファイル CONFIG\CGMODE.TXT の読み込みに失敗しました
constexpr const char kTextCgModeConfigFailed[] = "\x83R\x83\x93\x83t\x83" "B\x83O\x83t\x83@\x83" "C\x83\x8B CONFIG\\CGMODE.TXT \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// コンフィグファイル CONFIG\OMOIDEMODE.TXT の読み込みに失敗しました
constexpr const char kTextOmoideModeConfigFailed[] = "\x83R\x83\x93\x83t\x83" "B\x83O\x83t\x83@\x83" "C\x83\x8B CONFIG\\OMOIDEMODE.TXT \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// コンフィグファイル CONFIG\SOUNDMODE.TXT の読み込みに失敗しました
constexpr const char kTextSoundModeConfigFailed[] = "\x83R\x83\x93\x83t\x83" "B\x83O\x83t\x83@\x83" "C\x83\x8B CONFIG\\SOUNDMODE.TXT \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// CGモード 全CG数 %d枚/サムネイル枚数 %d枚
constexpr const char kTextCgModeTotals[] = "CG\x83\x82\x81[\x83h \x91SCG\x90\x94 %d\x96\x87/\x83T\x83\x80\x83l\x83" "C\x83\x8B\x96\x87\x90\x94 %d\x96\x87";
// 思いでモード 全サムネイル枚数 %d枚/1ページの表示サムネイル数 %d枚
constexpr const char kTextOmoideModeTotals[] = "\x8Ev\x82\xA2\x82\xC5\x83\x82\x81[\x83h \x91S\x83T\x83\x80\x83l\x83" "C\x83\x8B\x96\x87\x90\x94 %d\x96\x87/1\x83y\x81[\x83W\x82\xCC\x95\\\x8E\xA6\x83T\x83\x80\x83l\x83" "C\x83\x8B\x90\x94 %d\x96\x87";
// サウンドモード 全BGM数 %d曲
constexpr const char kTextSoundModeTotals[] = "\x83T\x83" "E\x83\x93\x83h\x83\x82\x81[\x83h \x91SBGM\x90\x94 %d\x8B\xC8";
// %s[%d] のムービーをオープンしました。
constexpr const char kTextMovieOpened[] = "%s[%d] \x82\xCC\x83\x80\x81[\x83r\x81[\x82\xF0\x83I\x81[\x83v\x83\x93\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B";

// What the lists hold that the galleries cannot show: left out or cut, and said so.
constexpr const char kTextCgNameEmpty[] = "CONFIG\\CGMODE.TXT line %d: an empty picture name is left out";
// The first number is the line in the list file, the second the capacity that was reached.
constexpr const char kTextCgNamesFull[] = "CONFIG\\CGMODE.TXT line %d: the registry holds %d pictures, the rest are left out";
constexpr const char kTextCgGroupsFull[] = "CONFIG\\CGMODE.TXT line %d: the gallery holds %d groups, the rest are left out";
constexpr const char kTextOmoideLineBad[] = "CONFIG\\OMOIDEMODE.TXT line %d: not two numbers, left out";
// The configured count comes first and the limit second; swapped, the text would still format but
// state the reverse.
constexpr const char kTextOmoideTotalCut[] = "CONFIG\\OMOIDEMODE.TXT: %d memories cut to the %d thumbnails the gallery holds";
constexpr const char kTextOmoidePerPageCut[] = "CONFIG\\OMOIDEMODE.TXT: %d memories a page cut to the %d cells of a page";
constexpr const char kTextOmoideNoPage[] = "CONFIG\\OMOIDEMODE.TXT: %d memories a page shows none";
// Takes the total, the memories a page and the number of tabs, in that order. For example, 30
// memories at 10 a page fill three pages, so with two tabs the last ten have no tab to reach them.
constexpr const char kTextOmoideTabsShort[] = "CONFIG\\OMOIDEMODE.TXT: %d memories at %d a page need more than the %d page tabs; those past them cannot be shown";
constexpr const char kTextSoundLineBad[] = "CONFIG\\SOUNDMODE.TXT line %d: no file after the title, left out";
constexpr const char kTextSoundEntriesFull[] = "CONFIG\\SOUNDMODE.TXT line %d: the list holds %d tracks, the rest are left out";
// Mixes a number and a string: the line number must come before the file name, which is given
// without its folder because the text already holds it.
constexpr const char kTextSoundFileMissing[] = "CONFIG\\SOUNDMODE.TXT line %d: SOUND\\BGM\\%s is missing; the track will not play";
// Takes no arguments.
constexpr const char kTextUnlockSaveFailed[] = "data.dat could not be written: the picture counts as seen until the game ends";
// テクスチャーの作成に失敗しました。(tex_no=%d)
constexpr const char kTextAtlasCreateFailed[] = "\x83" "e\x83N\x83X\x83`\x83\x83\x81[\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B(tex_no=%d)";
// 指定されたファイル(%s)がありません。
constexpr const char kTextMovieFileMissing[] = "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83t\x83@\x83" "C\x83\x8B(%s)\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B";
