#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing, in one of three sets:
#   run   building and running the editor (`make run`): build tools, Qt, fonts;
#   test  the run set and what the tests, the fuzzers, the benchmarks and the package add
#         (`make test`, `make fuzz`, `make bench`, `make package`, `make windows`, .ci/run):
#         GoogleTest, benchmark, clang, Xvfb, xdotool, the Debian package tools, the desktop
#         validators, and the Windows cross-build (MinGW-w64, GoogleTest's sources, Wine, zip,
#         NSIS);
#   ime   the test set and the real input method that tools/ime-check.sh types through
#         (`make ime-check`): fcitx5 with mozc and its Qt 6 frontend, D-Bus, ImageMagick.
set -euo pipefail
usage() {
    echo "usage: $0 run|test|ime" >&2
    exit 2
}
[ $# -eq 1 ] || usage
run_packages=(
    cmake make g++ pkg-config
    qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
    fonts-ipafont-gothic fonts-ipafont-mincho
    # varn-unit's .xlsx tables (packed and unpacked with libzip, read with expat)
    libzip-dev libexpat1-dev
)
test_packages=(
    libgtest-dev libbenchmark-dev
    # `make fuzz`: clang with its libFuzzer and sanitizer runtimes, and the symbolizer for reports
    clang libclang-rt-14-dev llvm
    xvfb xauth x11-utils
    # the tests with real editor windows type and click through XTEST
    xdotool
    # `make package` (CPack, dpkg-shlibdeps, which needs file) and the tests of the installed
    # files: the menu entry, AppStream and media type validators, GIO's gio (what a file manager
    # opens a file with), lintian
    dpkg-dev file desktop-file-utils appstream shared-mime-info libglib2.0-bin lintian
    # the Windows tree (`make windows`): MinGW-w64 with POSIX threads, GoogleTest built from its
    # sources for the target, Wine to run the tests, zip for the release archive, NSIS for the
    # installer
    g++-mingw-w64-x86-64-posix googletest wine wine64 zip nsis
    # varn-unit's tables round-tripped through the spreadsheet and the csv module modders use
    libreoffice-calc-nogui python3
)
ime_packages=(
    fcitx5 fcitx5-mozc mozc-server fcitx5-frontend-qt6
    # a session bus of its own (dbus-run-session, dbus-send) and the pictures (import)
    dbus-daemon dbus-bin imagemagick
)
case "$1" in
    run) packages=("${run_packages[@]}") ;;
    test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    ime) packages=("${run_packages[@]}" "${test_packages[@]}" "${ime_packages[@]}") ;;
    *) usage ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
