#!/usr/bin/python3
"""Writes a small net with random weights through the layers that the converted anti-spoof net
added to the format (Crop, Interp, BinaryOp's product, maximum and per-channel operands), and what
the given runtime (ncnn's build of kestova-run-net) computes for it, as a reference vector for the
tests."""

import argparse
import json
from pathlib import Path

import numpy as np
import torch

import convert_pair
from recipe import pair
from recipe.layers import INPUT, POOLING

NAME = "cropped_squeezed"
SIZE = (14, 11)  # width, height


def build(rng):
    """The net, and the blobs that the vector records."""
    writer = pair.Writer()
    blob = writer.layer(INPUT, [], {0: SIZE[0], 1: SIZE[1], 2: 3})
    cropped = writer.layer(pair.CROP, [blob], {0: 3, 1: 2, 3: 9, 4: 8, 5: pair.ALL_CHANNELS})
    # Wider and lower: up along one side, down along the other.
    resized = writer.layer(pair.INTERP, [cropped], {0: 2, 3: 5, 4: 13})
    weight = torch.tensor(rng.normal(0, 0.5, (8, 3, 3, 3)), dtype=torch.float32)
    maps = writer.convolution(resized, weight, torch.tensor(rng.normal(0, 0.1, 8)), padding=1)
    kept, squeezed = writer.split(maps)
    squeezed = writer.layer(POOLING, [squeezed], {0: 1, 4: 1})
    squeezed, offsets = writer.split(squeezed)
    weight = torch.tensor(rng.normal(0, 0.5, (2, 8)), dtype=torch.float32)
    squeezed = writer.dense(squeezed, weight, torch.tensor(rng.normal(0, 0.1, 2)), activation=1)
    weight = torch.tensor(rng.normal(0, 0.5, (8, 2)), dtype=torch.float32)
    squeezed = writer.dense(squeezed, weight, torch.tensor(rng.normal(0, 0.1, 8)), activation=4)
    scaled = writer.layer(pair.BINARY_OP, [kept, squeezed], {0: pair.MULTIPLY})
    scaled, compared = writer.split(scaled)
    shifted = writer.layer(pair.BINARY_OP, [scaled, offsets], {0: pair.ADD})
    highest = writer.layer(pair.BINARY_OP, [shifted, compared], {0: pair.MAXIMUM})
    return writer.finish(), [cropped, resized, compared, highest]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("runner", help="kestova-run-net, built on ncnn")
    parser.add_argument("folder", type=Path)
    options = parser.parse_args()

    rng = np.random.default_rng(2026)
    (structure, weights), blobs = build(rng)
    (options.folder / f"{NAME}.param.bin").write_bytes(structure)
    (options.folder / f"{NAME}.bin").write_bytes(weights)
    cases = []
    for _ in range(2):
        planes = rng.uniform(-1, 1, (3, SIZE[1], SIZE[0])).astype(np.float32)
        outputs = convert_pair.run_net(options.runner, structure, weights, planes, blobs)
        shapes = convert_pair.run_shapes(options.runner, structure, weights, planes, blobs)
        shape = {"dims": 3, "w": SIZE[0], "h": SIZE[1], "c": 3}
        cases.append(
            {
                "input": {**shape, "values": planes.ravel().tolist()},
                "outputs": {
                    str(blob): {**shapes[blob], "values": outputs[blob].tolist()} for blob in blobs
                },
            }
        )
    (options.folder / f"{NAME}.json").write_text(json.dumps(cases) + "\n")


if __name__ == "__main__":
    main()
