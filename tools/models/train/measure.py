#!/usr/bin/python3
"""Measures a model file through the engine, on material that training never saw."""

import argparse
from pathlib import Path

from recipe import pipeline
from recipe.trials import cards, faces
from recipe.trials.bench import Bench
from recipe.workspace import Workspace

ROOT = Path(__file__).resolve().parents[3]
TRIALS = {
    trial.__name__: trial
    for trial in (
        faces.detection,
        faces.landmarks,
        faces.tracking,
        faces.turned,
        faces.eyes,
        faces.light,
        faces.quality,
        faces.actions,
        faces.photographs,
        faces.anti_spoof,
        cards.cards,
        cards.papers,
    )
}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument(
        "faces", type=Path, help="the folders of photographs that docs/model.md lists"
    )
    parser.add_argument(
        "--backgrounds",
        type=Path,
        default=Path("/usr/share/backgrounds"),
        help="JPEG photographs without people or cards",
    )
    parser.add_argument("--work", type=Path, default=ROOT / "build/training")
    parser.add_argument(
        "--model", type=Path, default=ROOT / "resources/LynraService.bundle/lynra.face.dat"
    )
    parser.add_argument("--inspect", type=Path, default=ROOT / "build/release/bin/kestova-inspect")
    parser.add_argument("--only", nargs="+", choices=TRIALS, default=TRIALS)
    options = parser.parse_args()

    workspace = Workspace(options.faces.resolve(), options.work.resolve())
    if not workspace.measuring_photographs():
        parser.error(f"{options.faces} lacks the photographs for measuring")
    workspace.folder.mkdir(parents=True, exist_ok=True)
    pipeline.label(workspace)

    bench = Bench(workspace, options.backgrounds, options.inspect, options.model)
    for name in options.only:
        for description, figure in TRIALS[name](bench):
            print(f"| {name} | {description} | {figure} |", flush=True)


if __name__ == "__main__":
    main()
