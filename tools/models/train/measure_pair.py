#!/usr/bin/python3
"""Measures the anti-spoof net of a model file through the engine, beside the open pair run by its
own recipe (its crops from the engine's face box), on genuine faces and simulated attacks.

Prints, for each set, how many frames the engine refuses (score above 0.5), and the share of
decisions on which the pair inside the engine's net and the pair by its recipe agree: on every
frame with a face, and on those that pass every check of a capture (message 0), the only frames
whose score a capture can finish on."""

import argparse
import json
import subprocess
import tempfile
from pathlib import Path

import cv2
import numpy as np
import torch

from convert_pair import NETS
from recipe import dice, pair
from recipe.data import attacks, camera
from recipe.dice import uniform
from recipe.nets import spoof
from recipe.trials.material import LANDSCAPE, PORTRAIT, webcam

ROOT = Path(__file__).resolve().parents[3]
SCALES = {"v2": 2.7, "v1se": 4.0}
THRESHOLD = 0.5


def recipe_real(states, frame, box):
    """The pair's mean real probability, each net on the crop that its recipe cuts about `box`."""
    height, width = frame.shape[:2]
    x1, y1, x2, y2 = box
    w, h = x2 - x1, y2 - y1
    real = 0.0
    for name, state in states.items():
        s = min(SCALES[name], (height - 1) / h, (width - 1) / w)
        cx, cy = x1 + w / 2, y1 + h / 2
        left, top, right, bottom = cx - w * s / 2, cy - h * s / 2, cx + w * s / 2, cy + h * s / 2
        if left < 0:
            right, left = right - left, 0
        if top < 0:
            bottom, top = bottom - top, 0
        if right > width - 1:
            left, right = left - (right - width + 1), width - 1
        if bottom > height - 1:
            top, bottom = top - (bottom - height + 1), height - 1
        crop = frame[int(top) : int(bottom) + 1, int(left) : int(right) + 1]
        crop = cv2.resize(crop, (pair.SIDE, pair.SIDE))
        x = torch.tensor(crop.transpose(2, 0, 1)[None], dtype=torch.float32)
        real += float(pair.run(state, x).softmax(1)[0, 1]) / len(states)
    return real


def _placed(centre, length, limit):
    span = length // 2 * 2
    start = min(max(centre - length // 2, 0), limit - span)
    return start, start + span


def engine_input(frame, box):
    """What the engine's anti-spoof net is shown of an upright frame: all of it, or a 3 : 4 crop."""
    height, width = frame.shape[:2]
    x1, y1, x2, y2 = box
    w, h = x2 - x1, y2 - y1
    if width > height or w * h / (width * height) < 0.04:
        widest, tallest = int(min(w * 2.7, width)), int(min(h * 3.6, height))
        across = min(widest, int(tallest / 3.6 * 2.7))
        along = min(tallest, int(across / 2.7 * 3.6))
        left, right = _placed(x1 + w // 2, across, width)
        top, bottom = _placed(y1 + h // 2, along, height)
        frame = frame[max(top, 0) : bottom, max(left, 0) : right]
    return cv2.resize(frame, pair.INPUT_SIZE)


def inside_real(states, frame, box):
    picture = engine_input(frame, box).transpose(2, 0, 1)
    x = pair.patch(torch.tensor((picture[None] - 127.5) / 128, dtype=torch.float32))
    return sum(float(pair.run(state, x).softmax(1)[0, 1]) for state in states.values()) / 2


def framed(photo, size, width):
    """A portrait photograph as a camera of `size` would see it, the face `width` of the frame
    wide; the photograph's edges stretch to fill the rest."""
    side = photo.shape[1] * 0.5  # The face in these photographs is about half their width.
    centre = np.array([photo.shape[1] / 2, photo.shape[0] * 0.45])
    centre = centre + np.random.normal(0, 0.05 * side, 2)
    matrix = camera.view(centre, width * size[0] / side, np.random.normal(0, 3), size)
    return camera.warp(photo, matrix, size)


def material(photos, backgrounds, seed):
    """(set name, picture) pairs, each set named after its folder too; seeded, so that each run
    shows the same."""
    dice.seed(seed)
    for photo_path in photos:
        photo, folder = cv2.imread(str(photo_path)), photo_path.parent.name
        portrait = framed(photo, PORTRAIT, uniform(0.45, 0.7))
        yield f"{folder}: genuine portrait", portrait
        yield f"{folder}: genuine portrait, webcam", webcam(portrait)
        landscape = framed(photo, LANDSCAPE, uniform(0.25, 0.45))
        yield f"{folder}: genuine landscape, webcam", webcam(landscape)
        background = cv2.resize(cv2.imread(str(np.random.choice(backgrounds))), spoof.SIZE)
        shown = attacks.present(cv2.resize(portrait, spoof.SIZE), background)
        yield f"{folder}: simulated attack", webcam(cv2.resize(shown, PORTRAIT))
        shown = attacks.fill_frame(cv2.resize(portrait, spoof.SIZE))
        yield f"{folder}: simulated attack filling the frame", webcam(cv2.resize(shown, PORTRAIT))


def _share(values):
    return f"{np.mean(values):.1%}" if len(values) else "-"


def inspect(tool, model, files):
    command = [tool, "face", "--model", model, *map(str, files)]
    lines = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return [json.loads(line) for line in lines.splitlines()]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("pair", type=Path, help="the folder of the two state dicts")
    parser.add_argument("photos", type=Path, nargs="+", help="folders of JPEG portraits")
    parser.add_argument("--count", type=int, default=60, help="photographs from each folder")
    parser.add_argument(
        "--clips", type=Path, nargs="*", default=[ROOT / "resources/samples/face.mp4"]
    )
    parser.add_argument("--backgrounds", type=Path, default=Path("/usr/share/backgrounds"))
    parser.add_argument(
        "--model", type=Path, default=ROOT / "resources/LynraService.bundle/lynra.face.dat"
    )
    parser.add_argument("--inspect", type=Path, default=ROOT / "build/release/bin/kestova-inspect")
    parser.add_argument("--save", type=Path, help="an .npz file for the pair's real scores")
    parser.add_argument("--seed", default="anti-spoof pair")
    options = parser.parse_args()
    torch.set_num_threads(1)

    states = {name: pair.load(options.pair / file) for name, file in NETS.items()}
    photos = [p for folder in options.photos for p in sorted(folder.glob("*.jpg"))[: options.count]]
    backgrounds = sorted(options.backgrounds.rglob("*.jpg"))
    with tempfile.TemporaryDirectory() as folder:
        names, files = [], []
        for index, (name, picture) in enumerate(material(photos, backgrounds, options.seed)):
            files.append(Path(folder) / f"{index:05}.png")
            cv2.imwrite(str(files[-1]), picture)
            names.append(name)
        records = inspect(options.inspect, options.model, files)
        frames = {str(file): cv2.imread(str(file)) for file in files}
        for clip in options.clips:
            for record in inspect(options.inspect, options.model, [clip]):
                names.append("genuine clip " + clip.name)
                records.append(record)
            video, frames[str(clip)] = cv2.VideoCapture(str(clip)), []
            while (got := video.read())[0]:
                frames[str(clip)].append(got[1])

        rows = {}
        for name, record in zip(names, records):
            if not record["found"]:
                continue
            frame = frames[record["file"]]
            frame = frame[record["frame"]] if isinstance(frame, list) else frame
            box = record["attributes"]["box"]
            row = rows.setdefault(name, {"engine": [], "passed": [], "inside": [], "recipe": []})
            row["engine"].append(record["attributes"]["prism"] > THRESHOLD)
            row["passed"].append(record["message"] == 0)
            row["inside"].append(inside_real(states, frame, box))
            row["recipe"].append(recipe_real(states, frame, box))

    at = pair.REAL_AT_EVEN
    print(
        f"| set | frames | engine refuses | pair inside: real below {at} | by recipe | agree | "
        "passing the checks | engine refuses | agree |"
    )
    print("|---|---|---|---|---|---|---|---|---|")
    totals = {"all": [], "passing": []}
    for name, row in rows.items():
        inside, recipe = np.array(row["inside"]), np.array(row["recipe"])
        engine, passed = np.array(row["engine"]), np.array(row["passed"])
        agree = (inside < at) == (recipe < at)
        totals["all"] += list(agree)
        totals["passing"] += list(agree[passed])
        print(
            f"| {name} | {len(agree)} | {np.sum(engine)} | {np.sum(inside < at)} | "
            f"{np.sum(recipe < at)} | {np.mean(agree):.1%} | {np.sum(passed)} | "
            f"{np.sum(engine[passed])} | {_share(agree[passed])} |"
        )
    for frames, agree in totals.items():
        print(f"Agreement, {frames} frames: {np.sum(agree)} of {len(agree)} ({_share(agree)})")
    if options.save:
        keys = ("inside", "recipe", "passed")
        values = {f"{n}|{k}": np.array(v[k]) for n, v in rows.items() for k in keys}
        np.savez(options.save, **values)


if __name__ == "__main__":
    main()
