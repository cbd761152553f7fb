#!/usr/bin/env bash
# The largest database the 32-bit program opens under Wine, and what it
# does past it: for each COUNT, a database of COUNT plain tasks (about 77
# bytes a line: a title, a list, every other one a due date, every third
# a note of two lines, tags and priorities in turn) is the default
# database of the real qelvo.exe in a scratch folder; each start prints
# whether the window showed the file ("loaded"), said it is too large
# ("refused") or ended ("ENDED"), the seconds until then, the process's
# peak of resident memory, and whether the file's bytes were the same after
# the program was closed (Ctrl+Q; Return first when it refused). A
# process that ends, or a file that changed, is a fault.
#   bench/memory-limit-win32.sh [COUNT...]   (after scripts/build win32)
# Default counts: 8, 9, 17 and 20 million (600 MB to 1.5 GB of disk in a
# scratch folder, removed at the end). QELVO_ADDRESS_SPACE=MB in the
# environment limits what the program may take (about 1900 for a user
# with 2 GB of address space, 32-bit Windows).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
EXE="$ROOT/build/win32/src/app/qelvo.exe"
source "$ROOT/bench/wine-bench.sh"
bench_need memory-limit "$EXE"
command -v xdotool >/dev/null && command -v xwininfo >/dev/null ||
  { echo "memory-limit: needs xdotool and xwininfo" >&2; exit 1; }
COUNTS=("$@")
[ ${#COUNTS[@]} -gt 0 ] || COUNTS=(8000000 9000000 17000000 20000000)
bench_scratch
bench_wine

generate() {
  python3 - "$1" "$2" <<'EOF'
import sys
count, path = int(sys.argv[1]), sys.argv[2]
lists = ["Inbox", "Work", "Home", "Errands", "Projects", "Someday"]
tags = ["work", "home", "urgent", "shop", "phone", "mail", "bills", "car", "kids", "gym"]
with open(path, "wb", buffering=1 << 24) as f:
    f.write(b"d_id-2468013579\r\n")
    for i, name in enumerate(lists): f.write(("%s\xf7%d\xf7\r\n" % (name, i)).encode("latin-1"))
    f.write(b"<--<*&^Folders^&*>-->\r\n" + "".join(t + "\r\n" for t in tags).encode() + b"<--<*&^Tags^&*>-->\r\n")
    chunk = []
    for n in range(count):
        second = (n * 7 + 3) % 10
        tag = "" if n % 3 == 0 else "[" + tags[n % 10] + ("," + tags[second] if n % 3 == 2 and second != n % 10 else "") + "]"
        due = ";%d/%d/2031;" % (n % 12 + 1, n % 28 + 1) if n % 2 else ""
        mark = "+" if n % 3 == 1 else ("-" if n % 3 == 2 else "")
        note = "First line\xf8Second line\xf8" if n % 3 == 0 else ""
        chunk.append("%s%s%sTask %07d of the day\xf7%s\xf7%010d\xf7%s\xf71/1/2025\xf7%s\xf7\r\n" % (
            mark, due, tag, n, "-d-" if n % 4 == 0 else "--", n + 1, lists[n % 6], note))
        if len(chunk) == 100000:
            f.write("".join(chunk).encode("latin-1"))
            chunk = []
    f.write("".join(chunk).encode("latin-1"))
EOF
}

# The program's process: the one whose working folder is $1.
process_in() {
  local q
  for q in $(pgrep -f 'qelvo.exe' || true); do
    [ "$(readlink "/proc/$q/cwd" 2>/dev/null)" = "$1" ] && { echo "$q"; return; }
  done
}

# The shown windows of the program: "loaded", "refused" or "".
window_state() {
  local tree
  tree="$(xwininfo -root -tree 2>/dev/null | grep '"qelvo.exe"' || true)"
  if grep -q '"Qelvo v1.1 - ActualData.kpx":' <<<"$tree"; then echo loaded
  elif grep -q '"Qelvo": ("qelvo.exe" "qelvo.exe")  [0-9][0-9][0-9]x' <<<"$tree"; then echo refused
  fi
}

bench_load
printf "%10s %9s %-8s %8s %10s %s\n" tasks "file MB" outcome seconds "peak MB" "file kept"
for count in "${COUNTS[@]}"; do
  app="$WORK/app"
  rm -rf "$app"
  mkdir -p "$app/Data"
  cp "$EXE" "$app/"
  cp "$ROOT/tests/fixtures/app/first-run-settings.ini" "$app/settings.ini"
  cp "$ROOT/tests/fixtures/app/first-run-settings.inicol" "$app/settings.inicol"
  db="$app/Data/ActualData.kpx"
  generate "$count" "$db"
  before="$(md5sum <"$db")"
  size=$(( $(stat -c %s "$db") / 1048576 ))
  start=$(date +%s.%N)
  (cd "$app" && exec wine ./qelvo.exe >/dev/null 2>&1) &
  runner=$!
  outcome="" peak=0 pid=""
  for ((i = 0; i < 1800; i++)); do
    [ -n "$pid" ] || pid="$(process_in "$app")"
    if [ -n "$pid" ]; then
      p=$(awk '/VmHWM/ {print int($2 / 1024)}' "/proc/$pid/status" 2>/dev/null || echo 0)
      [ "${p:-0}" -gt "$peak" ] && peak=$p
    fi
    outcome="$(window_state)"
    [ -n "$outcome" ] && break
    kill -0 "$runner" 2>/dev/null || { outcome=ENDED; break; }
    sleep 0.1
  done
  [ -n "$outcome" ] || outcome=TIMEOUT
  seconds=$(echo "$(date +%s.%N) - $start" | bc)
  # The keys go to the window that has the keyboard, which a box just up
  # may not have yet: each is sent again after a while without effect.
  if [ "$outcome" = refused ]; then
    for ((i = 0; i < 300; i++)); do
      [ "$(window_state)" = refused ] || break
      ((i % 20 == 0)) && xdotool key Return
      sleep 0.1
    done
  fi
  if kill -0 "$runner" 2>/dev/null; then
    for ((i = 0; i < 1200; i++)); do
      kill -0 "$runner" 2>/dev/null || break
      ((i % 300 == 10)) && xdotool key ctrl+q
      sleep 0.1
    done
    kill -0 "$runner" 2>/dev/null && { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait "$runner" || true; outcome="$outcome,HUNG"; }
  fi
  wait "$runner" 2>/dev/null || true
  kept=no
  [ "$(md5sum <"$db")" = "$before" ] && kept=yes
  printf "%10s %9s %-8s %8.1f %10s %s\n" "$count" "$size" "$outcome" "$seconds" "$peak" "$kept"
  rm -rf "$app"
done
