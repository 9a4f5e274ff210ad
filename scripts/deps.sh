#!/usr/bin/env bash
# Installs the Debian packages that are missing: `scripts/deps.sh play` what building and
# playing need, `scripts/deps.sh` (or `test`) those and what the tests and tools need too.
set -euo pipefail

# To build the game and play it.
play_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
    libasound2-dev libasound2-plugins libsndfile1-dev libxcb1-dev
    fonts-dejavu-core
    qt6-wayland
)

# To run the tests, benchmarks, fuzz targets and the tools that make the data.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    fonts-comic-neue fonts-roboto-unhinted alsa-utils
    xvfb xdotool x11-utils imagemagick time valgrind strace
    sox wamerican wamerican-small scowl python3 librsvg2-bin
    pulseaudio desktop-file-utils appstream groff-base
    dbus-daemon dbus-bin at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    openbox weston libweston-10-dev qt6-gtk-platformtheme
)

case ${1:-test} in
play) packages=("${play_packages[@]}") ;;
test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: scripts/deps.sh [play | test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "scripts/deps.sh: these Debian packages are missing: ${missing[*]}" >&2
        echo "Installing them needs root, and there is no sudo here. As root, run:" >&2
        echo "    apt-get install ${missing[*]}" >&2
        exit 1
    fi
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
