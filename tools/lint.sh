#!/usr/bin/env bash
# Checks the formatting, the direction of the includes, and what clang-tidy finds.
# Usage: tools/lint.sh [sources for clang-tidy; all of src/ by default]
# It needs the compile commands in build/, which tools/test.sh leaves there.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh

require_packages clang-format clang-tidy

find . -path './build*' -prune -o \( -name '*.h' -o -name '*.cpp' \) -print0 |
  xargs -0 clang-format --dry-run --Werror

# may_include <folder> <pattern of the other folders that it may include>
may_include() {
  if grep -rsn '^#include "' "src/$1" | grep -Ev "#include \"($1|$2)/"; then
    echo "These includes of src/$1 point the wrong way." >&2
    return 1
  fi
}
# The rooms of core, from the bottom up.
may_include core/base core/base
may_include core/cells 'core/base'
may_include core/files 'core/(base|cells)'
may_include core/frame 'core/(base|cells|files)'
may_include tables core
may_include submodel 'core|tables'
for folder in setup meteo vertical routing output; do
  may_include "$folder" 'core|tables|submodel'
done
# The rooms of routing, from the bottom up; the files of routing/ itself may include them all.
may_include routing/channels 'core|tables|submodel'
may_include routing/description 'core|tables|submodel|routing/channels'
may_include routing/water_works 'core|tables|submodel|routing/(channels|description)'

find "${@:-src}" -name '*.cpp' -print0 |
  xargs -0 -n 1 -P "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
    clang-tidy -p build --quiet --extra-arg=-Wno-unknown-warning-option 2>&1 |
  { grep -Ev '^[0-9]+ warnings? generated' || true; }
echo "Formatting, includes and clang-tidy are in order."
