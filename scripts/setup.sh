#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

packages=(build-essential cmake pkg-config juce-modules-source libgtest-dev libbenchmark-dev
          libasound2-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
          libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev
          xvfb xauth fonts-liberation xdotool
          libasan8 libubsan1 libtsan2)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
