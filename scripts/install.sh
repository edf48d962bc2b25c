#!/usr/bin/env bash
# Builds the Velmora VST3 plug-in and installs it into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --target Velmora_VST3 -j "$(nproc)"

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Velmora.vst3"
cp -r build/Velmora_artefacts/Release/VST3/Velmora.vst3 "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Velmora.vst3"
