/*
 * Holds formats whose conversions must match the caller's arguments in number, order and type,
 * since a printf format held in a constant is easily changed apart from its call. The constants
 * have internal linkage, so several sources can include them.
 */
#pragma once
// The log texts of the effect, sound and movie commands; printf formats.

constexpr const char kTextSeLoaded[] = "SE loaded.. [%s](DISK %dms)";
constexpr const char kTextSeLoadFailed[] = "@se_load failed. %s";
constexpr const char kTextSePlay[] = "@se_play %s";
constexpr const char kTextSePlayFailed[] = "@se_play failed. %s";
constexpr const char kTextSeLoop[] = "@se_loop %s";
constexpr const char kTextSeLoopFailed[] = "@se_loop failed. %s";
constexpr const char kTextSeStop[] = "@se_stop %s";
constexpr const char kTextBgmLoaded[] = "BGM loaded.. [%s](DISK %dms)";
constexpr const char kTextMovieNameShort[] = "@movie_load: the name %s has no extension to drop: nothing is opened";
// The int byte limit comes first, then the name as a C string.
constexpr const char kTextMovieNameCut[] = "@movie_load: the name is cut to %d bytes in the scene record: %s";
constexpr const char kTextMovieOpenFailed[] = "@movie_load: the movie %s cannot be played: no movie is prepared";
constexpr const char kTextMovieRunFailed[] = "@movie_play: the movie cannot be started: it is dropped";
constexpr const char kTextUnlockWriteFailed[] = "@movie_load: data.dat cannot be written";
