#!/usr/bin/env bash
# Builds the demo packages into OUT_DIR from the folders below demo/ and what demo/generate/ makes, and
# places the game, its loose files (demo/files/, the sounds, the opening movie) beside them. A package
# without content is built empty.
# usage: demo/build.sh BIN_DIR OUT_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
for package in system bg chr thumb; do
  mkdir -p "$stage/$package"
  if [ -d "$here/$package" ]; then
    cp -R "$here/$package/." "$stage/$package/"
  fi
done
python3 -B "$here/generate/make_demo.py" "$stage/system" "$stage/bg" "$stage/chr" "$out"
python3 -B "$here/make_gallery_assets.py" "$stage/system" "$stage/thumb"
for package in system bg chr thumb; do
  "$bin/pkd" pack "$out/$package.pkd" "$stage/$package"
done
cp -R "$here/files/." "$out/"
if [ -x "$bin/velune" ]; then
  cp "$bin/velune" "$out/velune"
fi
