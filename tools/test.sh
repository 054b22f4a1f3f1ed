#!/usr/bin/env bash
# Builds Brumo and runs its tests.
# Usage: tools/test.sh [release|clang|sanitize] [options for CMake]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh

preset=${1:-release}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

packages=(g++ make cmake libgtest-dev libgmock-dev strace)
[[ $preset == clang ]] && packages+=(clang libomp-dev)
require_packages "${packages[@]}"
cmake --preset "$preset" "${@:2}"
cmake --build --preset "$preset" --parallel "$jobs"
ctest --preset "$preset" --parallel "$jobs"
