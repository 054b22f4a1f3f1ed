#!/usr/bin/env bash
# Times Brumo on generated catchments and prints one table. See benchmarks/README.md, or --help.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

(
  cd "$root"
  source tools/build_program.sh
  require_packages g++ python3
  [[ " $* " =~ \ (--program|--help|-h)[\ =] ]] || build_program
  mkdir -p build/benchmark
  if [[ benchmarks/time_exp.cpp -nt build/benchmark/time_exp ]]; then
    "${CXX:-c++}" -std=c++20 -O2 -fno-tree-vectorize -fno-math-errno benchmarks/time_exp.cpp \
      -o build/benchmark/time_exp
  fi
) >&2
PYTHONPATH=$root exec python3 -m benchmarks.measure "$@"
