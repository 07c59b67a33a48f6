#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need.
# Idempotent: asks dpkg what is missing and only then touches apt.
set -euo pipefail

PACKAGES=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libsqlite3-dev sqlite3 libxxhash-dev
    libhunspell-dev hunspell-en-us
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-liberation imagemagick poppler-utils
    ccache zlib1g-dev
    clang libclang-rt-14-dev lld
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg -s "$p" >/dev/null 2>&1; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
