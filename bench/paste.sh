#!/usr/bin/env bash
# The program's share of a long paste and of a big note under Wine: one
# line of 100,000 characters pasted into the title editor and into the
# quick-entry box, 3 MB of short lines pasted into the note, and a note of
# 5 MB shown when its task is chosen, each timed in the real program with
# real input and against a bare window holding the same kind of control,
# filled the same way (bench/win32/PasteFloor.cpp; ProgramBench's --paste).
#   bench/paste.sh [RUNS] [CASE...]
#                                (after scripts/build win32, or win64 where
#                                 the kernel runs no 32-bit programs)
# The cases (all when none is named): title (the title editor), quick (the
# quick-entry box), note (3 MB pasted into the note), shown (the 5 MB note);
# the big notes take minutes. RUNS is the big notes' repetitions; the one-line
# boxes take seven times as many, each beside its floor's.
# QELVO_BENCH_PROGRESS=1 prints each time as it is taken (stderr);
# QELVO_BENCH_BOUND: the seconds a case may take (900).
# Give it at least two processors (taskset -c 4-7): the program runs on the
# upper half of them and the driver, which watches it, on the lower.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
RUNS="${1:-3}"
CASES=("${@:2}")
source "$ROOT/scripts/wine-env.sh"
BUILD="$ROOT/build/${QELVO_WINBUILD:-win32}"
EXE="${QELVO_EXE:-$BUILD/src/app/qelvo.exe}"   # QELVO_EXE: another build to time
DRIVER="$BUILD/bench/program_bench.exe"
FLOOR="$BUILD/bench/paste_floor.exe"
source "$ROOT/bench/wine-bench.sh"
bench_need paste "$EXE" "$DRIVER" "$FLOOR"
bench_scratch
mkdir -p "$WORK/program/Data" "$WORK/floor"
cp "$EXE" "$WORK/program/qelvo.exe"
cp "$ROOT/tests/fixtures/app/first-run-settings.ini" "$WORK/program/settings.ini"
cp "$ROOT/tests/fixtures/app/first-run-settings.inicol" "$WORK/program/settings.inicol"
cp "$FLOOR" "$WORK/floor/"
bench_load
bench_wine
wine "$DRIVER" --paste "$RUNS" "$(winepath -w "$WORK/program")" "$(winepath -w "$WORK/floor")" "${CASES[@]}" | tr -d '\r'
bench_load
