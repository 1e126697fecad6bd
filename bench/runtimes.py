"""Prints, for every benchmark that runs nets, its time in two build folders and their ratio.

Usage: runtimes.py FIRST_RESULTS SECOND_RESULTS, each a folder of Google Benchmark's JSON files.
"""

import json
import pathlib
import re
import sys

MILLISECONDS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

# The benchmarks that run nets, and which of their figures is the time of the job that does.
NET_BENCHMARKS = [
    ("netAgainstBareXnnpack", "ours_ms"),
    ("frameAgainstOneCopy<(Face|TrackedCard)Loop>", "ours_ms"),
    ("loadingTheFaceNets", "ms"),
    ("trackedFaceFrame", "ms"),
    ("detectingFaceFrame", "ms"),
    ("trackedCardFrame", "ms"),
    ("(face|document)FrameAgainstEngine", "ours_ms"),
    ("scanAndPaint", "ms"),
    ("startToFirstAnalysedFrame", "ms"),
]


def read_times(folder):
    """By benchmark name, the milliseconds of each net benchmark that ran without error."""
    times = {}
    for path in sorted(pathlib.Path(folder).glob("*.json")):
        for result in json.loads(path.read_text(encoding="utf-8"))["benchmarks"]:
            name = re.sub(r"/(iterations:\d+|real_time|manual_time)", "", result["name"])
            figure = next((f for p, f in NET_BENCHMARKS if re.match(p, name)), None)
            if figure is None or result.get("error_occurred"):
                continue
            if figure == "ms":
                times[name] = result["real_time"] * MILLISECONDS[result["time_unit"]]
            else:
                times[name] = result[figure]
    return times


def main():
    first_folder, second_folder = sys.argv[1:3]
    first, second = read_times(first_folder), read_times(second_folder)
    first_build = pathlib.Path(first_folder).parent.name
    second_build = pathlib.Path(second_folder).parent.name
    print(f"| Benchmark | {first_build} ms | {second_build} ms | ratio |\n|---|---|---|---|")
    for pattern, _ in NET_BENCHMARKS:
        for name in (n for n in first if re.match(pattern, n)):
            ours = first[name]
            theirs = second.get(name)
            shown = "failed" if theirs is None else f"{theirs:.3g}"
            ratio = "" if theirs is None else f"{ours / theirs:.3g}"
            print(f"| `{name}` | {ours:.3g} | {shown} | {ratio} |")


if __name__ == "__main__":
    main()
