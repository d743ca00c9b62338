#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in server in the background and the
# box in a window; stops the server when the box exits. Arguments go to the box
# (./run.sh --screen 568).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
if [[ ! -f build/build.ninja ]]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build --target velmora velmora-devserver
build/tools/devserver/velmora-devserver --host 127.0.0.1 --port 8080 --bundle-dir build/bundle &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
build/app/velmora "$@"
