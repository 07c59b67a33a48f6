#!/usr/bin/env bash
# Sets up everything and starts a program (Velor by default) on the default data folder build/bin.
#   ./run.sh [Velor|Marvane|Reports] [program arguments...]
set -euo pipefail
cd "$(dirname "$0")"
program="${1:-Velor}"
[ $# -gt 0 ] && shift
case "$program" in
    Velor|Marvane|Reports) ;;
    *) echo "usage: ./run.sh [Velor|Marvane|Reports] [arguments...]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "There is no display. Start it under a virtual one:  xvfb-run -a -s '-screen 0 1600x1000x24' ./run.sh $program" >&2
    exit 1
fi
exec "build/bin/$program" "$@"
