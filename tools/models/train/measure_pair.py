#!/usr/bin/python3
"""Measures the anti-spoof net of a model file through the engine, beside the open pair run by its
own recipe (its crops from the engine's face box, widened to the recipe detector's), on genuine
faces and simulated attacks.

Prints, for each set, how many frames the engine refuses (score above 0.5), and the share of
decisions on which the pair inside the engine's net and the pair by its recipe agree: on every
frame with a face, and on those that pass every check of a capture (message 0), the only frames
whose score a capture can finish on. Then how far the locator's patches lie from the recipe's, and
the curve of the engine's score: at each threshold, the genuine frames refused and the simulated
attacks caught."""

import argparse
import json
import subprocess
import tempfile
from pathlib import Path

import cv2
import numpy as np
import torch

from convert_pair import NETS
from recipe import dice, locator, pair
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
    real = 0.0
    for name, scale in zip(states, locator.SCALES):
        left, top, columns, rows = locator.recipe_box(box, (width, height), scale)
        crop = cv2.resize(frame[top : top + rows, left : left + columns], (pair.SIDE, pair.SIDE))
        x = torch.tensor(crop.transpose(2, 0, 1)[None], dtype=torch.float32)
        real += float(pair.run(states[name], x).softmax(1)[0, 1]) / len(states)
    return real


def _placed(centre, length, limit):
    span = length // 2 * 2
    start = min(max(centre - length // 2, 0), limit - span)
    return start, start + span


def engine_input(frame, box):
    """What the engine's anti-spoof net is shown of an upright frame: all of it, or a 3 : 4 crop."""
    left, top, width, height = shown_rect(frame, box)
    return cv2.resize(frame[top : top + height, left : left + width], pair.INPUT_SIZE)


def shown_rect(frame, box):
    """The part of the frame, (left, top, width, height), that `engine_input` shows."""
    height, width = frame.shape[:2]
    x1, y1, x2, y2 = box
    w, h = x2 - x1, y2 - y1
    if width > height or w * h / (width * height) < 0.04:
        widest, tallest = int(min(w * 2.7, width)), int(min(h * 3.6, height))
        across = min(widest, int(tallest / 3.6 * 2.7))
        along = min(tallest, int(across / 2.7 * 3.6))
        left, right = _placed(x1 + w // 2, across, width)
        top, bottom = _placed(y1 + h // 2, along, height)
        left, top = max(left, 0), max(top, 0)
        return left, top, right - left, bottom - top
    return 0, 0, width, height


def inside_view(states, finder, frame, box):
    """The pair's mean real probability inside the net, and the locator's miss: for each of its
    eight numbers, predicted less wanted, in the picture's coordinates."""
    picture = engine_input(frame, box).transpose(2, 0, 1)
    normalised = torch.tensor((picture[None] - 127.5) / 128, dtype=torch.float32)
    xs = pair.patches(normalised, finder)
    real = sum(float(pair.run(s, x).softmax(1)[0, 1]) for s, x in zip(states.values(), xs)) / 2
    if finder is None:
        return real, np.zeros(locator.OUTPUTS)
    with torch.no_grad():
        found = finder(finder.sight(normalised))
    height, width = frame.shape[:2]
    wanted = locator.targets(box, (width, height), shown_rect(frame, box))
    return real, found[0].numpy() - np.array(wanted)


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
    parser.add_argument("--locator", type=Path, help="the locator's state dict, if the net has one")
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
    finder = None
    if options.locator:
        finder = locator.Locator()
        finder.load_state_dict(torch.load(options.locator))
        finder.eval()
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
            keys = ("engine", "score", "passed", "inside", "recipe", "miss", "width")
            row = rows.setdefault(name, {key: [] for key in keys})
            row["engine"].append(record["attributes"]["prism"] > THRESHOLD)
            row["score"].append(record["attributes"]["prism"])
            row["passed"].append(record["message"] == 0)
            real, miss = inside_view(states, finder, frame, box)
            row["inside"].append(real)
            row["miss"].append(miss)
            # The face box's width in the picture's coordinates, from -1 to 1.
            row["width"].append((box[2] - box[0]) * 2 / shown_rect(frame, box)[2])
            row["recipe"].append(recipe_real(states, frame, box))

    at = 0.1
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
    if finder is not None:
        misses = np.concatenate([np.abs(np.array(r["miss"])) for r in rows.values()])
        widths = np.concatenate([np.array(r["width"]) for r in rows.values()])
        starts, extents = misses[:, 0::2], misses[:, 1::2]
        print(
            "Locator, in face widths: start median "
            f"{np.median(starts / widths[:, None]):.3f}, 95th percentile "
            f"{np.percentile(starts / widths[:, None], 95):.3f}; extent median "
            f"{np.median(extents / widths[:, None]):.3f}, 95th percentile "
            f"{np.percentile(extents / widths[:, None], 95):.3f}"
        )
        # A patch's pixel of 80 is its extent over 80.
        pixels = starts / 0.025
        print(
            f"Locator, start in the patch's pixels: median {np.median(pixels):.2f} "
            f"(for a patch as wide as the picture), 95th percentile {np.percentile(pixels, 95):.2f}"
        )
    print("| threshold | genuine refused, passing the checks | every frame | attacks caught |")
    print("|---|---|---|---|")
    genuine = [r for n, r in rows.items() if "attack" not in n]
    attack = [r for n, r in rows.items() if "attack" in n]
    for threshold in (0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.05):
        refused = [np.array(r["score"]) > threshold for r in genuine]
        passing = [np.array(r["passed"]) for r in genuine]
        caught = [np.array(r["score"]) > threshold for r in attack]
        refused_passing = sum(int(np.sum(f[p])) for f, p in zip(refused, passing))
        print(
            f"| {threshold} | {refused_passing} of {sum(int(np.sum(p)) for p in passing)} | "
            f"{sum(int(np.sum(f)) for f in refused)} of {sum(len(f) for f in refused)} | "
            f"{sum(int(np.sum(f)) for f in caught)} of {sum(len(f) for f in caught)} |"
        )
    if options.save:
        keys = ("inside", "recipe", "passed", "score")
        values = {f"{n}|{k}": np.array(v[k]) for n, v in rows.items() for k in keys}
        np.savez(options.save, **values)


if __name__ == "__main__":
    main()
