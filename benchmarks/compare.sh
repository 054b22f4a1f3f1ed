#!/usr/bin/env bash
# Shows that the working tree computes what a given commit computes: runs both programs on the
# example and on the daily and hourly benchmark catchments, on one thread and on several, and
# compares every file that the runs leave byte for byte. See benchmarks/README.md, or --help.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

usage() {
  cat <<EOF
Usage: benchmarks/compare.sh [options] COMMIT

Builds brumorun from COMMIT in build/compare/ (once per commit) and from the working tree in
build/, runs both and compares all their files. The last line is the verdict; the exit code is 1
if a file differs or a run fails.

  --days N         days of the daily case (default 320: past the end of the year)
  --hourly-days N  days of the hourly case (default 31)
  --threads N      the runs on several threads use N (default 8)
EOF
}

days=320
hourly_days=31
threads=8
commit=
count() {
  [[ $2 =~ ^[1-9][0-9]*$ ]] && return
  echo "$1 needs a positive whole number" >&2
  exit 2
}
while (($# > 0)); do
  case $1 in
    --days) count "$1" "${2-}" && days=$2 && shift ;;
    --hourly-days) count "$1" "${2-}" && hourly_days=$2 && shift ;;
    --threads) count "$1" "${2-}" && threads=$2 && shift ;;
    -h | --help) usage && exit 0 ;;
    -*) usage >&2 && exit 2 ;;
    *)
      [[ -z $commit ]] || { usage >&2 && exit 2; }
      commit=$1
      ;;
  esac
  shift
done
[[ -n $commit ]] || { usage >&2 && exit 2; }
if ! hash=$(git rev-parse --verify --quiet "$commit^{commit}"); then
  echo "$commit is not a commit of this repository" >&2
  exit 2
fi
short=$(git rev-parse --short "$hash")

source tools/build_program.sh
require_packages g++ make cmake python3 >&2

# The program of a commit never changes, so it is kept, and all else made for it is removed.
built=build/compare/$hash
if [[ ! -x $built/brumorun ]]; then
  echo "building $short in $built" >&2
  rm -rf "$built"
  mkdir -p "$built/source"
  git archive "$hash" | tar -x -C "$built/source"
  if ! {
    cmake -S "$built/source" -B "$built/build" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release &&
      cmake --build "$built/build" --target brumorun \
        --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
  } >"$built/build.log" 2>&1; then
    tail -n 30 "$built/build.log" >&2
    echo "$short does not build; see $built/build.log" >&2
    exit 1
  fi
  mv "$built/build/brumorun" "$built/brumorun"
  rm -rf "$built/source" "$built/build"
fi
echo "building the working tree in build" >&2
build_program >&2

# Every run starts from a fresh copy of the folder of its case.
runs=build/compare/runs
rm -rf "$runs"
mkdir -p "$runs/cases"
cp -r examples/upland "$runs/cases/example"
mkdir -p "$runs/cases/example/output/input"
PYTHONPATH=$root python3 -c '
import sys
from pathlib import Path
from benchmarks.measure import prepare
cases = Path(sys.argv[1])
prepare("medium", "daily", int(sys.argv[2]), cases / "daily")
prepare("medium", "hourly", int(sys.argv[3]), cases / "hourly")
' "$root/$runs/cases" "$days" "$hourly_days"

cases=(hourly daily example) # the longest first
thread_counts=(1)
((threads == 1)) || thread_counts+=("$threads")
declare -A programs=([$short]=$root/$built/brumorun [tree]=$root/build/brumorun)

# Writes the exit code beside the folder, where it is not compared.
run() {
  local folder=$1 side=$2 team=$3 start tenths code=0 failure=
  rm -rf "$folder"
  cp -a "$runs/cases/${folder##*/}" "$folder"
  start=${EPOCHREALTIME//[^0-9]/}
  (cd "$folder" && OMP_NUM_THREADS=$team "${programs[$side]}" model.ctl >console.txt 2>&1) ||
    code=$?
  echo "$code" >"$folder.exit-code"
  tenths=$(((${EPOCHREALTIME//[^0-9]/} - start) / 100000))
  ((code == 0)) || failure=", FAILED with code $code"
  echo "${folder##*/} on $team thread(s) with $side:" \
    "$((tenths / 10)).$((tenths % 10)) s$failure" >&2
}

# One-thread runs go four at a time, the others two at a time so that their threads find cores.
for team in "${thread_counts[@]}"; do
  ((team == 1)) && at_once=4 || at_once=2
  for case in "${cases[@]}"; do
    for side in "$short" tree; do
      while (($(jobs -pr | wc -l) >= at_once)); do wait -n || true; done
      mkdir -p "$runs/$team/$side"
      run "$runs/$team/$side/$case" "$side" "$team" &
    done
  done
  wait
done

# The console and the diagnostics file name the time at which every source file was compiled and
# the clock time at which the run started and finished, and the lock file of a state folder names
# the machine, process and start of its last writer. Only these are masked; the rest of their
# lines, warnings and counts among them, must be the same.
masked() {
  case ${1##*/} in
    .brumo.lock)
      sed -E 's/^machine .*, process [0-9]+, started [0-9 :-]+ UTC$/machine <name>, process <number>, started <time>/' "$1"
      ;;
    console.txt | Brumo_Diag.xml)
      sed -E -e 's/((compiled at|built) )[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}, [0-9:]{8}/\1<time>/' \
        -e 's/(Brumo (start|finished) at )[0-9T:-]+/\1<time>/' "$1"
      ;;
    *) cat "$1" ;;
  esac
}

same() {
  cmp -s <(masked "$1") <(masked "$2")
}

# Text files show their first differing lines, other files the first byte that differs.
show_difference() {
  if grep -Iq . "$1" && grep -Iq . "$2"; then
    diff <(masked "$1") <(masked "$2") | head -n 6 | sed 's/^/    /'
  else
    cmp "$1" "$2" | sed 's/^.* differ: /    first difference at /'
  fi || true # diff and cmp fail when they find a difference, as they should here
}

# Files are listed without following links, such as that of a benchmark case to its inputs.
listing() {
  (cd "$1" && find . ! -type d -printf '%P\n' | LC_ALL=C sort)
}

files=0
differing=0
failed=0
for team in "${thread_counts[@]}"; do
  for case in "${cases[@]}"; do
    a=$runs/$team/$short/$case
    b=$runs/$team/tree/$case
    broken=0
    for folder in "$a" "$b"; do
      if (($(<"$folder.exit-code") != 0)); then
        echo "FAILED with code $(<"$folder.exit-code"): $folder; see its console.txt"
        ((failed += 1, broken = 1))
      fi
    done
    ((broken == 0)) || continue
    while IFS= read -r name; do
      ((files += 1))
      if [[ ! -e $a/$name && ! -L $a/$name ]]; then
        echo "only with the working tree: $b/$name"
      elif [[ ! -e $b/$name && ! -L $b/$name ]]; then
        echo "only with $short: $a/$name"
      elif [[ -L $a/$name || -L $b/$name ]]; then
        [[ $(readlink "$a/$name") == "$(readlink "$b/$name")" ]] && continue
        echo "differs: $runs/$team/{$short,tree}/$case/$name (a link)"
      elif same "$a/$name" "$b/$name"; then
        continue
      else
        echo "differs: $runs/$team/{$short,tree}/$case/$name"
        show_difference "$a/$name" "$b/$name"
      fi
      ((differing += 1))
    done < <(LC_ALL=C sort -u <(listing "$a") <(listing "$b"))
  done
done

pairs=$((${#cases[@]} * ${#thread_counts[@]}))
if ((differing == 0 && failed == 0)); then
  echo "identical: $files files in $pairs pairs of runs ($short and the working tree)"
  exit 0
fi
verdict=
((differing == 0)) || verdict="DIFFERENT: $differing of $files files"
((failed == 0)) || verdict="${verdict:+$verdict; }FAILED: $failed of $((2 * pairs)) runs"
echo "$verdict"
exit 1
