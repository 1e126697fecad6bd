"""Prints Google Benchmark's JSON results as one Markdown table of figures and their aims."""

import json
import re
import sys

MILLISECONDS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

# The benchmark's name, what is read of it ("ms" for its time, else a counter), and the upper aim.
FIGURES = [
    ("netAgainstBareXnnpack", "ratio", 1.2),
    ("imageAgainstOpenCv", "ratio", 1.5),
    ("frameAgainstOneCopy<FaceLoop>", "ours_ms", 1),
    ("frameAgainstOneCopy<(TrackedCard|EdgeScan)Loop>", "ours_ms", 4),
    ("frameAgainstOneCopy", "ratio", None),
    ("heapGrowth", "grown_bytes", None),
    ("loadingTheFaceNets", "ms", 30),
    ("trackedFaceFrame", "ms", 2),
    ("detectingFaceFrame", "ms", 5),
    ("trackedCardFrame", "ms", 8),
    ("antiSpoofScore", "ms", 5),
    ("(face|document)FrameAgainstEngine", "ratio", 1.1),
    ("(face|document)BlobAgainstJpegAndAes", "ratio", 1.5),
    ("rpcBesidePlainPost", "ratio", 2),
    ("monitorRecord", "ms", 0.1),
    ("paint(CameraFrame|FlashColor)", "ms", 33.3 / 4),
    ("scanAndPaint", "ms", 33.3 / 2),
    ("fitWebcamToDocumentFrame", "ours_ms", None),
    ("fitWebcamToDocumentFrame", "ratio", None),
    ("BridgeCall", "ratio", 4),
    ("startToFirstAnalysedFrame", "ms", 200),
    ("heapOverFaceRuns", "warm_KiB", None),
    ("heapOverFaceRuns", "grown_KiB", None),
    ("cameraToDelegate", "latency_ms", None),
    ("cameraToDelegate", "bare_latency_ms", None),
    ("cameraToDelegate", "cpu_ms_per_frame", None),
    ("cameraToDelegate", "bare_cpu_ms_per_frame", None),
    ("cameraToDelegate", "fps", None),
    ("cameraToDelegate", "main_share", None),
]


def read_results(paths):
    for path in paths:
        with open(path, encoding="utf-8") as file:
            yield from json.load(file)["benchmarks"]


def row(result, figure, aim):
    name = re.sub(r"/(iterations:\d+|real_time|manual_time)", "", result["name"])
    if result.get("error_occurred"):
        return f"| `{name}` | {figure} | failed: {result['error_message']} | |"
    time = result["real_time"] * MILLISECONDS[result["time_unit"]]
    value = time if figure == "ms" else result[figure]
    shown = f"{value:.3g}" if abs(value) < 1000 else f"{value:.0f}"
    verdict = "" if aim is None else f"{aim:.3g}{', missed' if value > aim else ''}"
    return f"| `{name}` | {figure} | {shown} | {verdict} |"


def main():
    results = list(read_results(sys.argv[1:]))
    print("| Benchmark | Figure | Measured | At most |\n|---|---|---|---|")
    for pattern, figure, aim in FIGURES:
        for result in results:
            # A row without the counter, such as one that runs nothing beside itself, is left out.
            if re.match(pattern, result["name"]) and (
                figure == "ms" or result.get("error_occurred") or figure in result
            ):
                print(row(result, figure, aim))


if __name__ == "__main__":
    main()
