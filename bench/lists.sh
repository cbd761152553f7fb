#!/usr/bin/env bash
# The program users run (build/win32/src/app/qelvo.exe) under Wine on
# databases of 10,000, 30,000 and 100,000 lists and as many tags, one task
# in each list with a tag of its own (qelvo_bench generate-lists), driven
# with real input: the start, grouping by tags and by list, the list menu,
# Shift+L's chooser and a move with it, the task menu's Move To List, the
# quick entry's list question, choosing a list in the side tree and the
# save, each against the floor program.sh measures in the same run (the
# program's own filter over every task plus one paint of the visible
# rows), with its growth from one database to the next (3 and 3.3 for
# times that grow as the lists do).
#   bench/lists.sh [RUNS] [COUNT...]      (after scripts/build native win32)
# Give it at least two processors (taskset -c 4-7), as program.sh.
# QELVO_EXE names another qelvo.exe to time.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
RUNS="${1:-3}"
shift || true
COUNTS=("$@")
[ ${#COUNTS[@]} -gt 0 ] || COUNTS=(10000 30000 100000)
EXE="${QELVO_EXE:-$ROOT/build/win32/src/app/qelvo.exe}"
DRIVER="$ROOT/build/win32/bench/program_bench.exe"
source "$ROOT/bench/wine-bench.sh"
bench_need lists "$EXE" "$DRIVER" "$GENERATOR"
bench_scratch
FOLDERS=()
for n in "${COUNTS[@]}"; do
  d="$WORK/lists$n"
  bench_folder_in_use "$d" "$EXE" "$n" generate-lists
  FOLDERS+=("$d")
done
bench_load
bench_wine
ARGS=()
for d in "${FOLDERS[@]}"; do ARGS+=("$(winepath -w "$d")"); done
wine "$DRIVER" --lists "$RUNS" "${ARGS[@]}" | tr -d '\r'
bench_load
