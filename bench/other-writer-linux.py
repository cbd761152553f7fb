#!/usr/bin/env python3
# The other writer outside Wine for bench/other-writer.sh: armed by the
# harness through FOLDER/arm (a moment in Unix milliseconds), it renames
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
        target = float(f.read().split()[0])
    os.remove(arm)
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
