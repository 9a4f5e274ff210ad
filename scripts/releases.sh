#!/usr/bin/env bash
# Builds and runs the whole suite (a plain build with warnings as errors, every label) on the
# Debian releases newer than a Debian 12 host: in a root of Debian 13 and one of Debian
# unstable, side by side. Each root is made with mmdebstrap from the Debian archive, filled by
# this tree's scripts/deps.sh from inside, and kept in $LETTERGRIM_ROOTS (default
# /var/cache/lettergrim/roots) until deps.sh changes or a week has passed.
# Usage: scripts/releases.sh [SUITE...]   (the default: trixie sid). Needs root.
# Prints each release's ctest summary with its test count; exits 1 if any release fails.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

if [ "$(id -u)" -ne 0 ]; then
    echo "scripts/releases.sh: making and entering the roots needs root" >&2
    exit 1
fi
command -v mmdebstrap >/dev/null || scripts/deps.sh test

roots=${LETTERGRIM_ROOTS:-/var/cache/lettergrim/roots}
# As many jobs as the host's cores, up to 8: the roots run beside the host's own stages.
cores=$(nproc)
jobs=${LETTERGRIM_RELEASE_JOBS:-$((cores < 8 ? cores : 8))}
logs=$src/build-releases
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(trixie sid)
mkdir -p "$roots" "$logs"

# Runs a command in the root DIR as a fresh login would see it, with /sys and /dev bound in and
# this tree read-only at /src, in a mount namespace of its own: the mounts go with it. With
# --isolated (the suite's run, which needs no network) it also has its own network, process,
# IPC and host-name namespaces, its own /proc and /dev/shm: nothing its tests start (X servers
# and their abstract sockets, buses, speech servers, Orca, weston) can be reached from another
# root or from the host, nor can theirs from it, and when the run ends, all of it ends.
in_root()
{
    local isolated=no namespaces=()
    if [ "$1" = --isolated ]; then
        isolated=yes
        namespaces=(--net --pid --ipc --uts --fork --kill-child)
        shift
    fi
    local dir=$1
    shift
    unshare --mount --propagation private "${namespaces[@]}" -- /bin/sh -eu -c '
        dir=$1
        isolated=$2
        shift 2
        # The root a mount point of its own, as a tool that makes a mount namespace wants.
        mount --bind "$dir" "$dir"
        for m in sys dev; do mount --rbind "/$m" "$dir/$m"; done
        if [ "$isolated" = yes ]; then
            ip link set lo up
            mount -t proc proc "$dir/proc"
            mount -t tmpfs -o mode=1777,nosuid,nodev shm "$dir/dev/shm"
        else
            mount --rbind /proc "$dir/proc"
        fi
        mkdir -p "$dir/src"
        mount --bind "$0" "$dir/src"
        mount -o remount,bind,ro "$dir/src"
        exec chroot "$dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb CI="${CI:-}" \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
    ' "$src" "$dir" "$isolated" "$@"
}

# Makes the root of SUITE anew where it is missing, stale or filled by another deps.sh.
make_root()
{
    local suite=$1 dir=$roots/$1 stamp
    stamp=$(sha256sum scripts/deps.sh | cut -d' ' -f1)
    if [ -d "$dir" ] && [ "$(cat "$dir.deps" 2>/dev/null)" = "$stamp" ] &&
        [ -n "$(find "$dir.deps" -mtime -7)" ]; then
        return 0
    fi
    echo "making the $suite root"
    rm -rf -- "$dir" "$dir.deps"
    # Unstable's Release file in the archive may be a frozen snapshot past its Valid-Until.
    mmdebstrap --variant=apt --aptopt='Acquire::Check-Valid-Until "false"' "$suite" "$dir"
    in_root "$dir" /src/scripts/deps.sh test
    echo "$stamp" >"$dir.deps"
}

# What runs inside a root: the formatting and source lists checked with the release's own
# clang-format, the build, then the suite; under CI=true a test that did not run fails the
# suite as surely as one that failed, as on the host (scripts/test).
# shellcheck disable=SC2016 # expanded inside the root
inside='
echo "Debian $(cat /etc/debian_version); $(dpkg-query -W -f="Qt \${Version}" qt6-base-dev)," \
    "$(gcc --version | head -n 1), $(cmake --version | head -n 1)"
build=/var/tmp/lettergrim-build
export CCACHE_DIR=/var/cache/ccache
status=0
/src/scripts/check-sources || status=1
cmake -S /src -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build $build -j "$1"
ctest --test-dir $build --output-on-failure -j "$1" --output-junit $build/ctest-junit.xml ||
    status=1
if [ "${CI:-}" = true ]; then
    skipped=$(sed -n "s/.*<testcase name=\"\([^\"]*\)\".*status=\"notrun\".*/\1/p" \
        $build/ctest-junit.xml)
    if [ -n "$skipped" ] || [ ! -s $build/ctest-junit.xml ]; then
        echo "did not run under CI=true:"
        echo "$skipped" | sed "s/^/  /"
        status=1
    fi
fi
exit $status
'

# The whole suite in SUITE's root; the build folder is made anew, the compiler cache kept.
run_suite()
{
    local suite=$1 dir=$roots/$1
    make_root "$suite"
    rm -rf -- "${dir:?}/tmp/"* "$dir/var/tmp/lettergrim-build"
    in_root --isolated "$dir" /bin/sh -euc "$inside" sh "$jobs"
}

declare -A pids
for suite in "${suites[@]}"; do
    (
        exec 9>"$roots/$suite.lock"
        flock 9
        started=$SECONDS
        trap 'echo "took $((SECONDS - started)) s"' EXIT
        run_suite "$suite"
    ) >"$logs/$suite.log" 2>&1 &
    pids[$suite]=$!
done

failed=()
for suite in "${suites[@]}"; do
    status=0
    wait "${pids[$suite]}" || status=$?
    echo "=== $suite: $(grep -m 1 '^Debian ' "$logs/$suite.log" || true)"
    if [ "$status" -eq 0 ]; then
        grep -E '^[0-9]+% tests passed|took [0-9]+ s$' "$logs/$suite.log" | sed "s/^/$suite: /"
    else
        failed+=("$suite")
        cat "$logs/$suite.log"
        echo "$suite: FAILED (the log: $logs/$suite.log)"
    fi
done
[ ${#failed[@]} -eq 0 ] || {
    echo "releases FAILED: ${failed[*]}"
    exit 1
}
