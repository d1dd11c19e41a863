#!/usr/bin/env bash
# Builds the demo packages from the folders below demo/ into OUT_DIR and places the game beside them.
# usage: demo/build.sh BIN_DIR OUT_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for package in system bg chr thumb; do
  if [ -d "$here/$package" ]; then
    "$bin/pkd" pack "$out/$package.pkd" "$here/$package"
  fi
done
if [ -x "$bin/velune" ]; then
  cp "$bin/velune" "$out/velune"
fi
