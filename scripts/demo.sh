#!/usr/bin/env bash
# Installs the dependencies, builds the game and its demo packages into build/demo/ and starts it there.
# Arguments pass through to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
bash demo/build.sh build/bin build/demo
cd build/demo
if [ ! -x ./velune ]; then
  echo "velune is not yet playable: the demo packages are in build/demo/."
  exit 0
fi
exec ./velune "$@"
