#!/bin/sh
# Builds morvane_bench and runs it; arguments go to the benchmark
# (see "morvane_bench --help"). BUILD_DIR picks the build folder (default
# build); a new one is configured first, with MORVANE_BUSYBOX if set.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" ${MORVANE_BUSYBOX:+-DMORVANE_BUSYBOX="$MORVANE_BUSYBOX"}
fi
cmake --build "$build" --target morvane_bench -j"$(nproc 2>/dev/null || echo 4)"
exec "$build/bin/morvane_bench" "$@"
