#!/usr/bin/env python3
"""Prints a scripted-play report with what legitimately differs between two runs of the same
script taken out: loopback ports, wall-clock durations in log lines and the device clock's
readings. Everything else (frames, shots, sounds, prefs, bridge calls, screens) is kept,
key-sorted, one value per line."""
import json
import re
import sys

PORT = re.compile(r"127\.0\.0\.1:\d+")
DURATION = re.compile(r"\d+(\.\d+)? ?(ms|us|s)\b")


# The device clock's readings the bonus timer stores when a script sets no clock.
CLOCK_KEYS = {"TimeBefore", "TimeStored"}


def clean(v):
    if isinstance(v, dict):
        return {k: clean(x) for k, x in v.items() if k not in CLOCK_KEYS}
    if isinstance(v, list):
        return [clean(x) for x in v]
    if isinstance(v, str):
        v = PORT.sub("127.0.0.1:PORT", v)
        return v
    return v


def clean_log(report):
    if isinstance(report, dict):
        for k, v in report.items():
            if k == "log" and isinstance(v, list):
                report[k] = [DURATION.sub("DURATION", line) if isinstance(line, str) else line for line in v]
            else:
                clean_log(v)
    return report


with open(sys.argv[1], encoding="utf-8") as f:
    report = clean_log(clean(json.load(f)))
print(json.dumps(report, indent=1, sort_keys=True))
