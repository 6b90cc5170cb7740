#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need and that are missing.
set -euo pipefail
packages=(
    cmake make g++ pkg-config
    qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
    libgtest-dev libbenchmark-dev
    # `make fuzz`: clang with its libFuzzer and sanitizer runtimes, and the symbolizer for reports
    clang libclang-rt-14-dev llvm
    fonts-ipafont-gothic fonts-ipafont-mincho
    xvfb xauth x11-utils
    # the tests with real editor windows type and click through XTEST
    xdotool
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
