#!/usr/bin/python3
"""Makes the model file from face photographs. An interrupted run goes on where it stopped."""

import argparse
from pathlib import Path

from recipe import pipeline
from recipe.workspace import Workspace

ROOT = Path(__file__).resolve().parents[3]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument(
        "faces", type=Path, help="the folders of photographs that docs/model.md lists"
    )
    parser.add_argument(
        "--work",
        type=Path,
        default=ROOT / "build/training",
        help="for labels and checkpoints; takes 1 GB",
    )
    parser.add_argument(
        "--model", type=Path, default=ROOT / "resources/LynraService.bundle/lynra.face.dat"
    )
    parser.add_argument("--pack", type=Path, default=ROOT / "build/release/bin/kestova-pack")
    parser.add_argument("--samples", type=Path, help="only draw the samples, into this folder")
    parser.add_argument(
        "--pair",
        type=Path,
        help="the folder of the open anti-spoof pair's state dicts, for the anti-spoof net",
    )
    parser.add_argument(
        "--locator",
        type=Path,
        help="the anti-spoof net's locator, as train_locator.py made it; the shipped net has none",
    )
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument(
        "--threads", type=int, default=6, help="that the jobs share, at least one for each"
    )
    parser.add_argument(
        "--only",
        nargs="+",
        choices=pipeline.NETS,
        default=list(pipeline.NETS),
        help="train these nets; the others stay as the model file has them",
    )
    parser.add_argument(
        "--go-on",
        action="store_true",
        help="train the nets of --only on from the model file's weights, not from random ones",
    )
    options = parser.parse_args()

    workspace = Workspace(options.faces.resolve(), options.work.resolve())
    if not workspace.training_photographs():
        parser.error(f"no folder of {options.faces} holds JPEG files")
    if not options.samples and not options.pack.is_file():
        parser.error(f"{options.pack} is missing: build it first")
    if "spoof" in options.only and not options.samples and not options.pair:
        parser.error("the anti-spoof net is packed with the open pair: give --pair")
    if options.go_on and not all(map(pipeline.can_go_on, options.only)):
        parser.error(
            "--go-on: only " + ", ".join(filter(pipeline.can_go_on, pipeline.NETS)) + " can go on"
        )
    workspace.folder.mkdir(parents=True, exist_ok=True)

    pipeline.label(workspace)
    if options.samples:
        pipeline.draw_samples(workspace, options.samples)
    else:
        pipeline.animate(workspace, options.jobs)
        starts = (
            pipeline.weights_of(workspace, options.pack, options.model, options.only)
            if options.go_on
            else None
        )
        pipeline.train(workspace, options.jobs, options.threads, options.only, starts)
        pipeline.pack(
            workspace, options.pack, options.model, options.only, options.pair, options.locator
        )


if __name__ == "__main__":
    main()
