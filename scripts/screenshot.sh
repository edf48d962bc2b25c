#!/usr/bin/env bash
# Draws the editor with the default patch (middle C held, so that the scope
# traces show) into docs/editor.png, the picture at the top of the README.
# Run it again after any change to the editor.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --target velmora_screenshot -j "$(nproc)"

mkdir -p docs
xvfb-run -a -s "-screen 0 1920x1080x24" \
    build/tools/screenshot/velmora_screenshot --default-patch docs/editor.png
