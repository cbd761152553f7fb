#!/usr/bin/env bash
# A database on a slow share: the program's save (Ctrl+S) and start under
# Wine, counted in file operations and timed, against the least a safe
# save needs and a plain read, on the tests' slowfs with DELAY ms per
# operation (default 30), for a generated database of TASKS tasks
# (default 200); prints the medians of RUNS (default 5) and the ratios.
#   bench/share.sh [RUNS] [TASKS] [DELAY]   (after scripts/build native win64,
#                                            as root: it mounts the share)
# QELVO_EXE names another qelvo.exe (an older build, for before and after).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
RUNS="${1:-5}"
TASKS="${2:-200}"
DELAY="${3:-30}"
source "$ROOT/scripts/wine-env.sh"
BUILD="$ROOT/build/$QELVO_WINBUILD"
EXE="${QELVO_EXE:-$BUILD/src/app/qelvo.exe}"
HARNESS="$BUILD/bench/share_bench.exe"
SLOWFS="$ROOT/build/native/tests/slowfs"
source "$ROOT/bench/wine-bench.sh"
bench_need share "$EXE" "$HARNESS" "$SLOWFS" "$GENERATOR"
[ "$(id -u)" = 0 ] || { echo "share: mounting the slow share needs root" >&2; exit 1; }
bench_scratch
MNT="$WORK/mnt"
mkdir -p "$WORK/backing" "$WORK/program" "$MNT"
"$GENERATOR" generate "$TASKS" "$WORK/backing/todo.kpx"
cp "$EXE" "$WORK/program/qelvo.exe"
printf '[Options]\r\nDefault Database Tasks=Q:\\todo.kpx\r\n' > "$WORK/program/settings.ini"
"$SLOWFS" "$WORK/backing" "$MNT"
bench_wine
LINK="$WINEPREFIX/dosdevices/q:"
ln -sfn "$MNT" "$LINK"
finish() { rm -f "$LINK"; fusermount3 -u "$MNT" 2>/dev/null || umount -l "$MNT"; bench_cleanup; }
trap finish EXIT
echo "delay $DELAY" > "$MNT/.slowfs"
bench_load
wine "$HARNESS" "$(winepath -w "$WORK/program")" 'Q:\' "$(winepath -w "$WORK/backing")" "$RUNS" "$DELAY" | tr -d '\r'
