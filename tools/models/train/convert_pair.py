#!/usr/bin/python3
"""Converts the two open anti-spoof nets into the engine's net format, and checks the converted
nets against their state dicts run in PyTorch on the same inputs, on each runtime given."""

import argparse
import json
import struct
import subprocess
import tempfile
from pathlib import Path

import numpy as np
import torch

from recipe import locator as locating
from recipe import pair
from recipe.layers import CONVOLUTION, DEPTHWISE_CONVOLUTION, END_OF_PARAMETERS, INNER_PRODUCT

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


def _layers(structure):
    """Each layer's kind, inputs, outputs, parameter words, and its parameters by id."""
    words = struct.unpack(f"<{len(structure) // 4}i", structure)
    at, layers = 3, []
    for _ in range(words[1]):
        kind, inputs, outputs = words[at : at + 3]
        at += 3
        sources, at = words[at : at + inputs], at + inputs
        targets, at = words[at : at + outputs], at + outputs
        start, parameters = at, {}
        while words[at] != END_OF_PARAMETERS:
            if words[at] <= -23300:
                at += 2 + words[at + 1]
            else:
                parameters[words[at]] = words[at + 1]
                at += 2
        layers.append((kind, sources, targets, list(words[start:at]), parameters))
        at += 1
    return layers


def _weights_end(kind, parameters, weights, at):
    """Where the weights of a layer that start at `at` end."""
    if kind in (CONVOLUTION, DEPTHWISE_CONVOLUTION, INNER_PRODUCT):
        count = parameters[6 if kind != INNER_PRODUCT else 2]
        tag = int.from_bytes(weights[at : at + 4], "little")
        at += 4 + (count * 4 if tag == 0 else (count * 2 + 3) // 4 * 4)
        if parameters.get(5 if kind != INNER_PRODUCT else 1):
            at += 4 * parameters[0]
        return at
    if kind == pair.PRELU:
        return at + 4 * parameters.get(0, 1)
    return at


def own_of(structure, weights):
    """The engine's own view out of a converted anti-spoof net that holds one: the layers that the
    input's second copy feeds, which come before the first layer that reads the first copy, and
    whose weights come first."""
    layers = _layers(structure)
    main = layers[1][2][0]
    end = next(i for i, layer in enumerate(layers) if main in layer[1])
    writer = pair.Writer()
    names = {layers[1][2][1]: writer.layer(pair.INPUT, [], {0: 192, 1: 256, 2: 3})}
    at = 0
    for kind, sources, targets, words, parameters in layers[2:end]:
        for target in targets:
            names[target] = writer.blob()
        writer.layers.append(
            (kind, [names[b] for b in sources], [names[b] for b in targets], words)
        )
        at = _weights_end(kind, parameters, weights, at)
    return writer.finish()[0], weights[:at]


def check(states, locator, own, runners, pictures):
    """The largest difference, by runtime, between PyTorch and the converted nets. The engine's own
    net, which PyTorch does not run here, gives its score as the runtime computes it."""
    singles = {name: pair.write_single(state) for name, state in states.items()}
    fused = pair.write_fused(list(states.values()), locator, own)
    worst_by_runner = {}
    for runner in runners:
        differences = []
        for picture in pictures:
            normalised = torch.tensor((picture - 127.5) / 128, dtype=torch.float32)[None]
            for (name, state), patch in zip(states.items(), pair.patches(normalised, locator)):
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
            expected = pair.fused(list(states.values()), normalised, locator, own_attack)[0]
            last = last_blob(fused[0])
            got = run_net(runner, *fused, normalised[0].numpy(), [last])[last]
            differences.append(worst(got, expected))
        worst_by_runner[runner] = max(differences)
    return worst_by_runner


def write_vectors(states, locator, own, runner, clip, folder):
    """Two frames of `clip` as the engine shows them to its anti-spoof net, in PNG files, and the
    converted net's blobs for them: the pair's, as PyTorch computes them, the others as `runner`
    (ncnn's) does."""
    import cv2

    nets = list(states.values())
    writer = pair.fused_writer(nets, locator, own)
    structure, weights = writer.finish()
    video, cases = cv2.VideoCapture(str(clip)), []
    for number in (0, 480):
        video.set(cv2.CAP_PROP_POS_FRAMES, number)
        picture = cv2.resize(video.read()[1], pair.INPUT_SIZE, interpolation=cv2.INTER_AREA)
        name = f"anti_spoof_input_{number}.png"
        cv2.imwrite(str(folder / name), picture)
        normalised = torch.tensor((picture.transpose(2, 0, 1) - 127.5) / 128, dtype=torch.float32)
        expected = {}
        if locator is not None:
            with torch.no_grad():
                expected[writer.named["locator"]] = locator(locator.sight(normalised[None]))[0]
        for i, (state, patch) in enumerate(zip(nets, pair.patches(normalised[None], locator))):
            logits = pair.run(state, patch)[0]
            expected[writer.named["logits"][i]] = logits
            expected[writer.named[f"net {i}"]] = logits.softmax(0)
        last = last_blob(structure)
        blobs = [writer.named["own"], last]
        computed = run_net(runner, structure, weights, normalised.numpy(), blobs)
        own_attack = torch.tensor(computed[writer.named["own"]][1:], dtype=torch.float32)
        expected[writer.named["pair"]] = pair.fused(nets, normalised[None], locator)[0]
        expected[last] = pair.fused(nets, normalised[None], locator, own_attack)[0]
        outputs = {str(blob): [float(v) for v in values] for blob, values in expected.items()}
        cases.append({"picture": name, "outputs": outputs})
    (folder / "anti_spoof_net.json").write_text(json.dumps(cases, indent=1) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("pair", type=Path, help="the folder of the two state dicts")
    parser.add_argument(
        "--locator",
        type=Path,
        help="the locator's state dict, from train_locator.py; without one, the nets see the "
        "middle square",
    )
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
        "--own-from",
        type=Path,
        help="NAME.param.bin and NAME.bin of a converted anti-spoof net whose own view to keep",
    )
    parser.add_argument(
        "--vectors",
        type=Path,
        help="write test vectors for the net into this folder, with the first runtime of --check",
    )
    parser.add_argument("--clip", type=Path, help="the clip from which --vectors takes frames")
    options = parser.parse_args()

    states = {name: pair.load(options.pair / file) for name, file in NETS.items()}
    locator = None
    if options.locator:
        locator = locating.Locator()
        locator.load_state_dict(torch.load(options.locator))
        locator.eval()
    own = None
    for prefix, take in (
        (options.own, lambda net: net),
        (options.own_from, lambda net: own_of(*net)),
    ):
        if prefix:
            net = (Path(f"{prefix}.param.bin").read_bytes(), Path(f"{prefix}.bin").read_bytes())
            own = take(net)
    structure, weights = pair.write_fused(list(states.values()), locator, own)
    options.output.mkdir(parents=True, exist_ok=True)
    (options.output / "antispoof.param.bin").write_bytes(structure)
    (options.output / "antispoof.bin").write_bytes(weights)
    if options.vectors:
        write_vectors(states, locator, own, options.check[0], options.clip, options.vectors)
    if options.check:
        results = check(states, locator, own, options.check, inputs(options.faces, 6))
        for runner, difference in results.items():
            print(f"{runner}: largest difference from PyTorch {difference:.2e}")
        if max(results.values()) > TOLERANCE:
            raise SystemExit(f"the converted nets differ from PyTorch by more than {TOLERANCE}")


if __name__ == "__main__":
    main()
