#!/usr/bin/env bash
# Builds everything and runs every test headless. Tests that need a real X server
# get one from Xvfb; the others use Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bash scripts/build.sh
cd "$BUILD_DIR"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j2 "$@"
