#!/usr/bin/env bash
# Builds Brumo and runs a copy of the example in build/example. docs/first-run.md explains it.
# Usage: tools/example.sh [options for CMake]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build_program.sh

build_program "$@"

folder=build/example
rm -rf "$folder"
cp -r examples/upland "$folder"
mkdir -p "$folder/output/input"
# So small a catchment gains nothing from threads, and on a busy machine they wait for each other.
if ! (cd "$folder" && OMP_NUM_THREADS=1 ../brumorun model.ctl >console.txt 2>&1); then
  tail -n 20 "$folder/console.txt" >&2
  exit 1
fi

# The outlet is the last column. A poor fit means that the program or the example is broken.
efficiency=$(awk '/^LIN. R-SQUARE/ { print $NF }' "$folder/output/discharge.txt")
echo
echo "Three years of the example catchment, whose data are synthetic, have been simulated."
echo "Hydrograph:  $folder/output/discharge.txt (m³/s; the last column is the outlet)"
echo "Gauge:       $folder/input/gauge.txt"
echo "Nash-Sutcliffe efficiency at the gauge: $efficiency"
if ! awk -v e="$efficiency" 'BEGIN { exit !(e + 0 > 0.8 && e + 0 < 1) }'; then
  echo "It should lie between 0.8 and 1." >&2
  exit 1
fi
echo "Read on in docs/first-run.md."
