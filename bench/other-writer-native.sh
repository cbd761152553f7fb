#!/usr/bin/env bash
# bench/native/OtherWriterRace.cpp against a native build's libraries: the
# program's own load and save with another writer renaming its version
# over the database at random moments of the save (0 to 120% of its
# length) or of the load (-10% to 110%), each try counted in the window
# between the program's own marks where the rename really landed.
#   bench/other-writer-native.sh [TRIES] [TREE] [save|load|both]
#                                                 (after scripts/build native)
# TREE is another checkout with its own native build (an older one with
# the same marks, for the figures before a change); TASKS the database's
# size (default 200000, about 27 MB).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TRIES="${1:-10}"
TREE="${2:-$ROOT}"
MODES="${3:-both}"
[ "$MODES" = both ] && MODES="save load"
GENERATOR="$ROOT/build/native/bench/qelvo_bench"
LIBS="$TREE/build/native/src"
for f in "$GENERATOR" "$LIBS/app/logic/libqelvo_applogic.a"; do
  [ -f "$f" ] || { echo "other-writer-native: $f is missing; run scripts/build native" >&2; exit 1; }
done
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
g++ -std=c++20 -O2 -I"$TREE/src" -I"$ROOT/bench" "$ROOT/bench/native/OtherWriterRace.cpp" \
  "$LIBS/app/logic/libqelvo_applogic.a" "$LIBS/data/libqelvo_data.a" "$LIBS/gcl/libgcl_rtl.a" -lpthread \
  -o "$WORK/race"
"$GENERATOR" generate "${TASKS:-200000}" "$WORK/ours.kpx"
cp "$WORK/ours.kpx" "$WORK/theirs.kpx"
printf 'Their extra task\xF7--\xF79999999999\xF7\xF71/2/2025\xF7\xF7\r\n' >>"$WORK/theirs.kpx"
echo "${TASKS:-200000} tasks, $(stat -c %s "$WORK/ours.kpx") bytes"
status=0
for mode in $MODES; do
  mkdir -p "$WORK/$mode"
  "$WORK/race" "$WORK/ours.kpx" "$WORK/theirs.kpx" "$WORK/$mode" "$mode" "$TRIES" "${SEED:-1}" || status=1
done
exit $status
