#!/usr/bin/env bash
# Builds the fuzz targets with clang (a build of their own) and runs each one for a while:
#   tests/fuzz/run.sh [build folder] [seconds per target]
# New inputs found go to <build folder>/corpus/<target>; a crash leaves its input in the build folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build-fuzz}"
seconds="${2:-60}"

if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_NOHASHDIR=1 # every build folder of these targets shares the cache
fi
mkdir -p "$build"
build="$(cd "$build" && pwd)"
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${FUZZ_JOBS:-2}" >"$build/build.log" 2>&1 || { tail -50 "$build/build.log"; exit 1; }

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export VELOR_HOME="$home" ASAN_OPTIONS="detect_leaks=0" UBSAN_OPTIONS="print_stacktrace=1"
status=0
for target in ini_read ini_write message_file condition; do
    work="$build/corpus/$target"
    mkdir -p "$work"
    log="$build/$target.log"
    if "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -artifact_prefix="$build/crash-$target-" "$work" "$here/corpus/$target" >"$log" 2>&1; then
        echo "fuzz_$target: $(grep -o 'Done [0-9]* runs' "$log" | tail -1 || true) in ${seconds}s, no fault"
    else
        echo "fuzz_$target found a fault:"
        tail -40 "$log"
        status=1
    fi
done
exit $status
