#!/usr/bin/env bash
# Builds the demo packages from the folders below demo/ into OUT_DIR and places the game and the
# loose files (demo/files/) beside them. A package without a folder is built empty.
# usage: demo/build.sh BIN_DIR OUT_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
for package in system bg chr thumb; do
  if [ -d "$here/$package" ]; then
    "$bin/pkd" pack "$out/$package.pkd" "$here/$package"
  else
    "$bin/pkd" pack "$out/$package.pkd" "$empty"
  fi
done
cp -R "$here/files/." "$out/"
if [ -x "$bin/velune" ]; then
  cp "$bin/velune" "$out/velune"
fi
