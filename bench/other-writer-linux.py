#!/usr/bin/env python3
# The other writer outside Wine for bench/other-writer.sh: armed by the
# harness through FOLDER/arm (a moment in Unix milliseconds, or "closed
# DELAY": DELAY milliseconds after the program's mark "save-closed" in
# FOLDER/marks.txt, whose clock counts from 1601), it renames
# FOLDER/Data/theirs-pending.kpx over the database with rename(2) at that
# moment and answers in FOLDER/acted with the Unix milliseconds before
# and after the rename ("0 0" when it failed). Ends when FOLDER/stop
# appears.
import os
import sys
import time

folder = sys.argv[1]
data = os.path.join(folder, "Data")
db = os.path.join(data, "ActualData.kpx")
pending = os.path.join(data, "theirs-pending.kpx")
arm = os.path.join(folder, "arm")
acted = os.path.join(folder, "acted")
marks = os.path.join(folder, "marks.txt")
UNIX_EPOCH_MS = 11644473600000.0  # 1970 on the marks' clock


def sleep_until(t):
    # The last 30 ms spin: a sleep on a busy machine oversleeps by ten
    # milliseconds and more, the length of the save's last part.
    while True:
        left = t - time.time()
        if left <= 0:
            return
        if left > 0.03:
            time.sleep(left - 0.03)


while not os.path.exists(os.path.join(folder, "stop")):
    if not os.path.exists(arm):
        time.sleep(0.001)
        continue
    with open(arm) as f:
        words = f.read().split()
    os.remove(arm)
    if words[0] == "closed":
        closed = None
        bound = time.time() + 60
        while closed is None and time.time() < bound:
            try:
                with open(marks) as f:
                    for line in f:
                        at, name = line.split()
                        if name == "save-closed":
                            closed = float(at) - UNIX_EPOCH_MS
            except (OSError, ValueError):
                pass
        target = (closed or 0) + float(words[1])
    else:
        target = float(words[0])
    sleep_until(target / 1000)
    before = time.time() * 1000
    try:
        os.replace(pending, db)
        after = time.time() * 1000
    except OSError:
        before = after = 0
    with open(acted + ".part", "w") as f:
        f.write("%.3f %.3f\n" % (before, after))
    os.replace(acted + ".part", acted)
