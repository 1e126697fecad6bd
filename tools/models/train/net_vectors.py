#!/usr/bin/python3
"""Writes small nets with random weights through the layers that the converted anti-spoof net
added to the format (Crop, Interp, BinaryOp's product, maximum and per-channel operands; Reshape and
GridSample), and what the given runtime (ncnn's build of kestova-run-net) computes for them, as
reference vectors for the tests."""

import argparse
import json
from pathlib import Path

import numpy as np
import torch

import convert_pair
from recipe import pair
from recipe.layers import FLATTEN, INPUT, POOLING

SIZE = (14, 11)  # width, height


def build_cropped(rng):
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


def build_sampled(rng):
    """A grid computed from the input, points inside and outside it, sampled with zeros and with
    the border beyond the edges; and values laid out again from pixels and from a flat blob."""
    writer = pair.Writer()
    blob = writer.layer(INPUT, [], {0: SIZE[0], 1: SIZE[1], 2: 3})
    pooled, first, second = writer.split(blob, 3)
    pooled = writer.layer(POOLING, [pooled], {0: 1, 4: 1})
    grid_width, grid_height = 6, 5
    count = 2 * grid_width * grid_height
    weight = torch.tensor(rng.normal(0, 1.5, (count, 3)), dtype=torch.float32)
    points = writer.dense(pooled, weight, torch.tensor(rng.uniform(-1.3, 1.3, count)))
    grid = writer.layer(pair.RESHAPE, [points], {0: grid_width, 1: grid_height, 2: 2})
    grid, again = writer.split(grid)
    zeros = writer.layer(pair.GRID_SAMPLE, [first, grid], {0: 1, 1: 1, 2: 0, 3: 1})
    border = writer.layer(pair.GRID_SAMPLE, [second, again], {0: 1, 1: 2, 2: 1, 3: 1})
    from_pixels = writer.layer(pair.RESHAPE, [zeros], {0: 9, 1: 2, 2: 5})
    flat = writer.layer(FLATTEN, [border])
    from_flat = writer.layer(pair.RESHAPE, [flat], {0: 3, 1: 10, 2: 3})
    return writer.finish(), [grid, zeros, border, from_pixels, from_flat]


# Each net with its own seed, so that adding one leaves the others' files as they were.
NETS = {"cropped_squeezed": (build_cropped, 2026), "sampled_grid": (build_sampled, 2027)}


def write(runner, folder, name):
    build, seed = NETS[name]
    rng = np.random.default_rng(seed)
    (structure, weights), blobs = build(rng)
    (folder / f"{name}.param.bin").write_bytes(structure)
    (folder / f"{name}.bin").write_bytes(weights)
    cases = []
    for _ in range(2):
        planes = rng.uniform(-1, 1, (3, SIZE[1], SIZE[0])).astype(np.float32)
        outputs = convert_pair.run_net(runner, structure, weights, planes, blobs)
        shapes = convert_pair.run_shapes(runner, structure, weights, planes, blobs)
        shape = {"dims": 3, "w": SIZE[0], "h": SIZE[1], "c": 3}
        cases.append(
            {
                "input": {**shape, "values": planes.ravel().tolist()},
                "outputs": {
                    str(blob): {**shapes[blob], "values": outputs[blob].tolist()} for blob in blobs
                },
            }
        )
    (folder / f"{name}.json").write_text(json.dumps(cases) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("runner", help="kestova-run-net, built on ncnn")
    parser.add_argument("folder", type=Path)
    options = parser.parse_args()
    for name in NETS:
        write(options.runner, options.folder, name)


if __name__ == "__main__":
    main()
