#!/usr/bin/env bash
# Builds and runs the render-speed benchmark (x_realtime: seconds of audio
# rendered per second of one core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --target velmora_benchmark -j "$(nproc)"
./build/tools/benchmark/velmora_benchmark "$@"
