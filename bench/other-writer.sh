#!/usr/bin/env bash
# Another writer renaming its own version over the database while the
# program (build/win32/src/app/qelvo.exe, under Wine; build/win64's where
# the kernel runs no 32-bit programs, see scripts/wine-env.sh) saves it, or loads
# it at its start. Each try is counted in the window of the save or load,
# between the program's own marks, where the rename really landed, with
# what came of it: asked, kept without a question, or lost without one
# (bench/win32/OtherWriterBench.cpp drives the program):
#   save: 200,000 tasks (about 27 MB); Ctrl+S again and again in one run,
#         the other version renamed over the file at 0 to 120% of the
#         save's length after the key;
#   load: the same database; a start per try, the other version renamed
#         over the file at -10% to 110% of the load's length after the
#         load's start, then Ctrl+S.
# Each by two writers: one inside Wine (the harness: MoveFileEx, retried
# while the program holds the file) and one outside it (rename(2),
# bench/other-writer-linux.py).
#   bench/other-writer.sh [TRIES] [save|load|both] [windows|linux|both]
#                                    (after scripts/build native win32|win64)
# QELVO_EXE names another qelvo.exe (an older build with the same marks,
# for the figures before a change); SEED the random moments (default 1);
# TASKS the database's size (default 200000).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TRIES="${1:-5}"
MODES="${2:-both}"
WRITERS="${3:-both}"
[ "$MODES" = both ] && MODES="save load"
[ "$WRITERS" = both ] && WRITERS="windows linux"
source "$ROOT/bench/wine-bench.sh"
source "$ROOT/scripts/wine-env.sh"
EXE="${QELVO_EXE:-$ROOT/build/$QELVO_WINBUILD/src/app/qelvo.exe}"
HARNESS="$ROOT/build/$QELVO_WINBUILD/bench/other_writer_bench.exe"
bench_need other-writer "$EXE" "$HARNESS" "$GENERATOR"
bench_scratch
bench_wine
echo "qelvo.exe: $EXE"
for mode in $MODES; do
  for writer in $WRITERS; do
    d="$WORK/$mode-$writer"
    bench_folder_in_use "$d" "$EXE" "${TASKS:-200000}"
    [ "$(basename "$EXE")" = qelvo.exe ] || mv "$d/$(basename "$EXE")" "$d/qelvo.exe"
    # No auto-save comes between the tries.
    printf '[Options]\r\nAutoSave=0\r\n' >>"$d/settings.ini"
    mv "$d/Data/ActualData.kpx" "$d/ours.kpx"
    echo "$mode, $writer writer: ${TASKS:-200000} tasks, $(stat -c %s "$d/ours.kpx") bytes"
    WATCHER=""
    if [ "$writer" = linux ]; then
      python3 "$ROOT/bench/other-writer-linux.py" "$d" &
      WATCHER=$!
    fi
    bench_load
    wine "$HARNESS" "$(winepath -w "$d")" "$mode" "$writer" "$TRIES" "${SEED:-1}" | tr -d '\r'
    if [ -n "$WATCHER" ]; then
      touch "$d/stop"
      wait "$WATCHER" || true
    fi
  done
done
bench_load
