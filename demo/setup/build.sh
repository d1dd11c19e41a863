#!/usr/bin/env bash
# Assembles the installer's source folder: the game with its packages and sounds, the readme,
# data.pkd (skins, "system", "install.dir") and the built setup as setup.exe.
# usage: demo/setup/build.sh BIN_DIR OUT_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
readme="はじめにお読みください.txt"

# The game, its packages and its loose files (sounds, settings), as the demo build makes them.
bash "$here/../build.sh" "$bin" "$out"

# The readme: Shift-JIS with CR LF line ends.
sed 's/$/\r/' "$here/readme.utf8.txt" | iconv -f UTF-8 -t CP932 > "$out/$readme"

cp "$bin/setup" "$out/setup.exe"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$here"/skins/*.png "$stage/"
sed 's/$/\r/' "$here/system.txt" > "$stage/system"

# install.dir: folders parents first, then every file below them, in Shift-JIS with "\" separators.
{
  printf 'INIT\r\n'
  printf 'MODE\tOVERWRITE\r\n'
  (cd "$out" && find . -mindepth 1 -type d ! -name '.*' | sed 's|^\./||' | LC_ALL=C sort) | while IFS= read -r dir; do
    printf 'MKDIR\t%s\r\n' "${dir//\//\\}"
  done
  (cd "$out" && find . -type f ! -name 'data.pkd' ! -name 'setup.exe' ! -name 'Uninstall.dir' ! -name 'del_me.bat' ! -name '.*' | sed 's|^\./||' | LC_ALL=C sort) |
    while IFS= read -r file; do
      printf 'COPY\t%s\r\n' "${file//\//\\}"
    done
  printf 'COPY\tdata.pkd\r\n'
  printf 'COPY\tsetup.exe\r\n'
} | iconv -f UTF-8 -t CP932 > "$stage/install.dir"

"$bin/pkd" pack "$out/data.pkd" "$stage"
