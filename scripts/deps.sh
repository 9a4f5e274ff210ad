#!/usr/bin/env bash
# Installs the Debian packages that are missing: `scripts/deps.sh play` what building and
# playing need, `scripts/deps.sh` (or `test`) those and what the tests and tools need too.
# Works on Debian 12, 13 and unstable: packages whose names carry a version take the one that
# the release's own clang and weston are built on.
set -euo pipefail

sudo=()
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
fi
lists_fresh=false
can_install() { [ "$(id -u)" -eq 0 ] || [ ${#sudo[@]} -gt 0 ]; }

# The N of the package that META depends on as PREFIX-N-SUFFIX, in apt's lists.
depended_version()
{
    { apt-cache depends "$1" 2>/dev/null || true; } |
        sed -n "s/^ *Depends: $2-\([0-9][0-9]*\)$3\$/\1/p" | head -n 1
}

# Sets the variable VAR to that N, reading apt's lists afresh once where they do not know META.
version_of()
{
    local var=$1 n
    shift
    n=$(depended_version "$@")
    if [ -z "$n" ] && [ "$lists_fresh" = false ] && can_install; then
        "${sudo[@]}" apt-get update -qq
        lists_fresh=true
        n=$(depended_version "$@")
    fi
    if [ -z "$n" ]; then
        echo "scripts/deps.sh: apt's lists do not say which $2-N$3 package $1 needs" >&2
        exit 1
    fi
    printf -v "$var" %s "$n"
}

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
    clang clang-format mmdebstrap ccache iproute2
    fonts-comic-neue fonts-roboto-unhinted git
    xvfb xdotool x11-utils imagemagick strace
    sox wamerican wamerican-small scowl python3 librsvg2-bin
    pulseaudio desktop-file-utils appstream groff-base
    dbus-daemon dbus-bin at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    orca speech-dispatcher
    openbox weston qt6-gtk-platformtheme
)

case ${1:-test} in
play) packages=("${play_packages[@]}") ;;
test)
    # The sanitizers' runtime of the release's clang; the headers of the libweston its weston
    # runs on, for the Wayland test's module.
    version_of clang_version clang clang ''
    version_of weston_version weston libweston -0
    packages=("${play_packages[@]}" "${test_packages[@]}"
        "libclang-rt-$clang_version-dev" "libweston-$weston_version-dev")
    ;;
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

if [ "$(id -u)" -ne 0 ]; then
    if [ ${#sudo[@]} -eq 0 ]; then
        echo "scripts/deps.sh: these Debian packages are missing: ${missing[*]}" >&2
        echo "Installing them needs root, and there is no sudo here. As root, run:" >&2
        echo "    apt-get install ${missing[*]}" >&2
        exit 1
    fi
fi
echo "Installing: ${missing[*]}"
[ "$lists_fresh" = true ] || "${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
