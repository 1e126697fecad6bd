#!/usr/bin/python3
"""Converts the two open anti-spoof nets into the engine's net format, and checks the converted
nets against their state dicts run in PyTorch on the same inputs, on each runtime given."""

import argparse
import json
import subprocess
import tempfile
from pathlib import Path

import numpy as np
import torch

from recipe import pair

NETS = dict(zip(("v2", "v1se"), pair.FILES))
# Converted nets agree with PyTorch this closely, in each runtime.
TOLERANCE = 1e-4


def _run_lines(runner, structure, weights, planes, blobs):
    with tempfile.TemporaryDirectory() as folder:
        folder = Path(folder)
        (folder / "net.param.bin").write_bytes(structure)
        (folder / "net.bin").write_bytes(weights)
        planes.astype("<f4").tofile(folder / "input.f32")
        channels, height, width = planes.shape
        command = [runner, folder / "net.param.bin", folder / "net.bin", folder / "input.f32"]
        command += [str(width), str(height), str(channels), *map(str, blobs)]
        lines = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return [line.split() for line in lines.splitlines()]


def run_net(runner, structure, weights, planes, blobs):
    """The blobs' values as a runtime computes them for `planes` (C x H x W)."""
    lines = _run_lines(runner, structure, weights, planes, blobs)
    return {int(line[0]): np.array(line[5:], float) for line in lines}


def run_shapes(runner, structure, weights, planes, blobs):
    """The blobs' dims, w, h and c."""
    shapes = {}
    for line in _run_lines(runner, structure, weights, planes, blobs):
        dims, w, h, c = map(int, line[1:5])
        shapes[int(line[0])] = {"dims": dims, "w": w, "h": h, "c": c}
    return shapes


def inputs(faces, count):
    """Pictures of 192 x 256 in B, G, R planes, 0 to 255: noise, and faces where there are any."""
    rng = np.random.default_rng(7)
    pictures = [rng.uniform(0, 255, (3, 256, 192)) for _ in range(2)]
    for path in sorted(faces.glob("*.jpg"))[:count] if faces else []:
        import cv2

        picture = cv2.resize(cv2.imread(str(path)), (192, 256), interpolation=cv2.INTER_AREA)
        pictures.append(picture.transpose(2, 0, 1).astype(float))
    return pictures


def worst(ours, theirs):
    return float(np.max(np.abs(np.asarray(ours) - np.asarray(theirs))))


def last_blob(structure):
    return int.from_bytes(structure[8:12], "little") - 1


def check(states, own, runners, pictures):
    """The largest difference, by runtime, between PyTorch and the converted nets. The engine's own
    net, which PyTorch does not run here, gives its score as the runtime computes it."""
    singles = {name: pair.write_single(state) for name, state in states.items()}
    fused = pair.write_fused(list(states.values()), own)
    worst_by_runner = {}
    for runner in runners:
        differences = []
        for picture in pictures:
            normalised = torch.tensor((picture - 127.5) / 128, dtype=torch.float32)[None]
            patch = pair.patch(normalised)
            for name, state in states.items():
                logits = pair.run(state, patch)[0]
                structure, weights = singles[name]
                last = last_blob(structure)
                got = run_net(runner, structure, weights, patch[0].numpy(), [last - 1, last])
                differences.append(worst(got[last - 1], logits))
                differences.append(worst(got[last], logits.softmax(0)))
            own_attack = None
            if own:
                scores = run_net(runner, *own, normalised[0].numpy(), [last_blob(own[0])])
                own_attack = torch.tensor(scores[last_blob(own[0])][1:], dtype=torch.float32)
            expected = pair.fused(list(states.values()), normalised, own_attack)[0]
            last = last_blob(fused[0])
            got = run_net(runner, *fused, normalised[0].numpy(), [last])[last]
            differences.append(worst(got, expected))
        worst_by_runner[runner] = max(differences)
    return worst_by_runner


def write_vectors(states, own, runner, clip, folder):
    """Two frames of `clip` as the engine shows them to its anti-spoof net, in PNG files, and the
    converted net's blobs for them: the pair's, as PyTorch computes them, the others as `runner`
    (ncnn's) does."""
    import cv2

    writer = pair.fused_writer(list(states.values()), own)
    structure, weights = writer.finish()
    video, cases = cv2.VideoCapture(str(clip)), []
    for number in (0, 480):
        video.set(cv2.CAP_PROP_POS_FRAMES, number)
        picture = cv2.resize(video.read()[1], pair.INPUT_SIZE, interpolation=cv2.INTER_AREA)
        name = f"anti_spoof_input_{number}.png"
        cv2.imwrite(str(folder / name), picture)
        normalised = torch.tensor((picture.transpose(2, 0, 1) - 127.5) / 128, dtype=torch.float32)
        patch = pair.patch(normalised[None])
        expected = {}
        for i, state in enumerate(states.values()):
            logits = pair.run(state, patch)[0]
            expected[writer.named["logits"][i]] = logits
            expected[writer.named[f"net {i}"]] = logits.softmax(0)
        last = last_blob(structure)
        blobs = [writer.named["own"], last]
        computed = run_net(runner, structure, weights, normalised.numpy(), blobs)
        own_attack = torch.tensor(computed[writer.named["own"]][1:], dtype=torch.float32)
        expected[writer.named["pair"]] = pair.fused(list(states.values()), normalised[None])[0]
        expected[last] = pair.fused(list(states.values()), normalised[None], own_attack)[0]
        outputs = {str(blob): [float(v) for v in values] for blob, values in expected.items()}
        cases.append({"picture": name, "outputs": outputs})
    (folder / "anti_spoof_net.json").write_text(json.dumps(cases, indent=1) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("pair", type=Path, help="the folder of the two state dicts")
    parser.add_argument("output", type=Path, help="for antispoof.param.bin and antispoof.bin")
    parser.add_argument(
        "--check", nargs="*", default=[], metavar="RUN_NET", help="kestova-run-net of each build"
    )
    parser.add_argument("--faces", type=Path, help="a folder of JPEG portraits for the check")
    parser.add_argument(
        "--own",
        type=Path,
        help="NAME.param.bin and NAME.bin of the engine's own anti-spoof net, as train.py made it",
    )
    parser.add_argument(
        "--vectors",
        type=Path,
        help="write test vectors for the net into this folder, with the first runtime of --check",
    )
    parser.add_argument("--clip", type=Path, help="the clip from which --vectors takes frames")
    options = parser.parse_args()

    states = {name: pair.load(options.pair / file) for name, file in NETS.items()}
    own = None
    if options.own:
        prefix = str(options.own)
        own = (Path(prefix + ".param.bin").read_bytes(), Path(prefix + ".bin").read_bytes())
    structure, weights = pair.write_fused(list(states.values()), own)
    options.output.mkdir(parents=True, exist_ok=True)
    (options.output / "antispoof.param.bin").write_bytes(structure)
    (options.output / "antispoof.bin").write_bytes(weights)
    if options.vectors:
        write_vectors(states, own, options.check[0], options.clip, options.vectors)
    if options.check:
        results = check(states, own, options.check, inputs(options.faces, 6))
        for runner, difference in results.items():
            print(f"{runner}: largest difference from PyTorch {difference:.2e}")
        if max(results.values()) > TOLERANCE:
            raise SystemExit(f"the converted nets differ from PyTorch by more than {TOLERANCE}")


if __name__ == "__main__":
    main()
