#!/usr/bin/python3
"""Trains the anti-spoof net's locator on framings of photographs that measuring does not use:
each photograph shown to a simulated portrait and landscape camera, as it is and through the
webcam, and as a simulated print or screen. The engine finds the face in each frame
(kestova-inspect); the locator learns the recipe's crops about the engine's face box, in the
picture that the engine shows its anti-spoof net."""

import argparse
import json
import tempfile
import time
from pathlib import Path

import cv2
import numpy as np
import torch

import measure_pair
from recipe import dice, locator, pair
from recipe.data import attacks, camera
from recipe.dice import uniform
from recipe.nets import spoof
from recipe.trials.material import LANDSCAPE, PORTRAIT, webcam

ROOT = Path(__file__).resolve().parents[3]
# measure_pair.py takes the first photographs of each folder; training takes those after these.
SKIP = 150
STEPS = 4000
BATCH = 64
RATE = 1e-3
# Shifting and zooming the framings measured worse on the held-out tenth (4.3 pixels of 80 against
# 2.6), so it is off.
AUGMENTS = False


def framed(photo, size, width, wander):
    """As measure_pair frames a photograph, with the face's centre wandering `wander` face widths
    from where the photograph puts it."""
    side = photo.shape[1] * 0.5
    centre = np.array([photo.shape[1] / 2, photo.shape[0] * 0.45])
    centre = centre + np.random.normal(0, wander * side, 2)
    matrix = camera.view(centre, width * size[0] / side, np.random.normal(0, 4), size)
    return camera.warp(photo, matrix, size)


def material(photos, backgrounds, seed):
    dice.seed(seed)
    for path in photos:
        photo = cv2.imread(str(path))
        portrait = framed(photo, PORTRAIT, uniform(0.4, 0.75), 0.12)
        yield portrait
        yield webcam(framed(photo, PORTRAIT, uniform(0.4, 0.75), 0.12))
        yield webcam(framed(photo, LANDSCAPE, uniform(0.2, 0.45), 0.3))
        background = cv2.resize(cv2.imread(str(np.random.choice(backgrounds))), spoof.SIZE)
        shown = attacks.present(cv2.resize(portrait, spoof.SIZE), background)
        yield webcam(cv2.resize(shown, PORTRAIT))
        shown = attacks.fill_frame(cv2.resize(portrait, spoof.SIZE))
        yield webcam(cv2.resize(shown, PORTRAIT))


def examples(frames, records):
    """The locator's input and targets for each frame with a face."""
    seen, wanted = [], []
    model = locator.Locator()
    for frame, record in zip(frames, records):
        if not record["found"]:
            continue
        box = record["attributes"]["box"]
        picture = measure_pair.engine_input(frame, box).transpose(2, 0, 1)
        normalised = torch.tensor((picture[None] - 127.5) / 128, dtype=torch.float32)
        height, width = frame.shape[:2]
        seen.append(model.sight(normalised)[0].half())
        wanted.append(locator.targets(box, (width, height), measure_pair.shown_rect(frame, box)))
    return torch.stack(seen), torch.tensor(wanted, dtype=torch.float32)


def mirrored(seen, wanted):
    """The pictures turned left to right: each start across becomes minus its end."""
    wanted = wanted.clone().view(-1, len(locator.SCALES), 2, 2)
    wanted[:, :, 0, 0] = -wanted[:, :, 0, 0] - wanted[:, :, 0, 1]
    return seen.flip(3), wanted.view(-1, locator.OUTPUTS)


def moved(seen, wanted):
    """The pictures shifted and zoomed at random about their centre, and the patches with them:
    a point at g comes to k g + t."""
    count = len(seen)
    zoom = torch.empty(count).uniform_(0.85, 1.15)
    shift = torch.empty(count, 2).uniform_(-0.25, 0.25)
    theta = torch.zeros(count, 2, 3)
    theta[:, 0, 0] = theta[:, 1, 1] = 1 / zoom
    theta[:, :, 2] = -shift / zoom[:, None]
    grid = torch.nn.functional.affine_grid(theta, seen.shape, align_corners=False)
    seen = torch.nn.functional.grid_sample(seen, grid, padding_mode="border", align_corners=False)
    wanted = wanted.clone().view(count, len(locator.SCALES), 2, 2)
    wanted[..., 0] = wanted[..., 0] * zoom[:, None, None] + shift[:, None, :]
    wanted[..., 1] = wanted[..., 1] * zoom[:, None, None]
    return seen, wanted.view(count, locator.OUTPUTS)


def train(seen, wanted, steps, log):
    torch.manual_seed(0)
    model = locator.Locator()
    optimiser = torch.optim.AdamW(model.parameters(), RATE, weight_decay=1e-4)
    schedule = torch.optim.lr_scheduler.OneCycleLR(optimiser, RATE, total_steps=steps)
    started = time.time()
    for step in range(steps):
        chosen = torch.randint(len(seen), (BATCH,))
        x, y = seen[chosen].float(), wanted[chosen]
        if step % 2:
            x, y = mirrored(x, y)
        if AUGMENTS:
            x, y = moved(x, y)
        loss = functional_loss(model(x), y)
        optimiser.zero_grad()
        loss.backward()
        optimiser.step()
        schedule.step()
        if step % 500 == 0 or step == steps - 1:
            log(f"step {step}: loss {loss.item():.4f}, {time.time() - started:.0f} s")
    return model


def functional_loss(got, wanted):
    return torch.nn.functional.smooth_l1_loss(got, wanted, beta=0.02)


def frames_and_records(photos, backgrounds, seed, inspect, model):
    frames = list(material(photos, backgrounds, seed))
    with tempfile.TemporaryDirectory() as folder:
        files = []
        for index, frame in enumerate(frames):
            files.append(Path(folder) / f"{index:05}.png")
            cv2.imwrite(str(files[-1]), frame)
        records = measure_pair.inspect(inspect, model, files)
    return frames, records


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("photos", type=Path, nargs="+", help="folders of JPEG portraits")
    parser.add_argument("output", type=Path, help="the locator's weights, a PyTorch state dict")
    parser.add_argument("--count", type=int, default=400, help="photographs from each folder")
    parser.add_argument("--steps", type=int, default=STEPS)
    parser.add_argument("--threads", type=int, default=6)
    parser.add_argument("--backgrounds", type=Path, default=Path("/usr/share/backgrounds"))
    parser.add_argument(
        "--model", type=Path, default=ROOT / "resources/LynraService.bundle/lynra.face.dat"
    )
    parser.add_argument("--inspect", type=Path, default=ROOT / "build/release/bin/kestova-inspect")
    parser.add_argument(
        "--cache",
        type=Path,
        default=ROOT / "build/training/locator_examples.pt",
        help="the framings' examples, made once and kept here",
    )
    options = parser.parse_args()
    torch.set_num_threads(options.threads)

    photos = [
        p
        for folder in options.photos
        for p in sorted(folder.glob("*.jpg"))[SKIP : SKIP + options.count]
    ]
    backgrounds = sorted(options.backgrounds.rglob("*.jpg"))
    if options.cache.exists():
        seen, wanted = torch.load(options.cache)
    else:
        frames, records = frames_and_records(
            photos, backgrounds, "anti-spoof locator", options.inspect, options.model
        )
        seen, wanted = examples(frames, records)
        print(f"{len(seen)} framings with a face, of {len(frames)}", flush=True)
        torch.save((seen, wanted), options.cache)
    # The last tenth, other photographs than the rest, is held out to tell how well it does.
    split = len(seen) * 9 // 10
    model = train(seen[:split], wanted[:split], options.steps, lambda line: print(line, flush=True))
    model.eval()
    with torch.no_grad():
        got = model(seen[split:].float())
    miss = (got - wanted[split:]).abs().view(-1, len(locator.SCALES), 2, 2)
    extent = wanted[split:].view(-1, len(locator.SCALES), 2, 2)[:, :, :, 1]
    # In pixels of the 80 x 80 patch.
    start, length = miss[..., 0] / extent * pair.SIDE, miss[..., 1] / extent * pair.SIDE
    print(
        f"held out, {len(got)} framings: start missed by {start.median():.2f} pixels of 80 "
        f"(95th percentile {start.quantile(0.95):.2f}), extent by {length.median():.2f} "
        f"({length.quantile(0.95):.2f})"
    )
    torch.save(model.state_dict(), options.output)


if __name__ == "__main__":
    main()
