"""The anti-spoof net's locator: from the engine's 192 x 256 picture it finds the squares that the
open pair's recipe cuts about the face, so that the net can sample them itself.

The recipe cuts, for each net, a box of its scale times the face box about the face's centre, slid
back inside the frame and shrunk to fit it, and resizes that to 80 x 80. Along each side of the
picture such a patch is one start and one extent, in the picture's coordinates from -1 to 1: output
pixel j of 80 samples A + B (j + 0.5) / 80. The locator regresses these eight numbers, and a dense
layer turns them into the points of the two grids."""

import torch
from torch import nn
from torch.nn import functional

from . import pair

# The open pair's scales, MiniFASNetV2's and MiniFASNetV1SE's, in the order of pair.FILES.
SCALES = (2.7, 4.0)
# The recipe's face detector draws boxes about this much larger than the engine's, about the same
# centre.
BOX_SCALE = 1.13
# The locator looks at the picture at half its size.
SIGHT = (96, 128)
WIDTHS = (16, 32, 64, 64)
HIDDEN = 128
OUTPUTS = 4 * len(SCALES)


def recipe_box(box, frame_size, scale):
    """The recipe's crop about an engine's face box (x1, y1, x2, y2) in a frame of (width, height):
    left, top and the count of columns and rows that it takes, inclusive of both ends."""
    width, height = frame_size
    x1, y1, x2, y2 = box
    cx, cy = (x1 + x2) / 2, (y1 + y2) / 2
    w, h = (x2 - x1) * BOX_SCALE, (y2 - y1) * BOX_SCALE
    s = min(scale, (height - 1) / h, (width - 1) / w)
    left, top, right, bottom = cx - w * s / 2, cy - h * s / 2, cx + w * s / 2, cy + h * s / 2
    if left < 0:
        right, left = right - left, 0
    if top < 0:
        bottom, top = bottom - top, 0
    if right > width - 1:
        left, right = left - (right - width + 1), width - 1
    if bottom > height - 1:
        top, bottom = top - (bottom - height + 1), height - 1
    return int(left), int(top), int(right) - int(left) + 1, int(bottom) - int(top) + 1


def targets(box, frame_size, shown):
    """The eight numbers for a face box in a frame of which the picture shows `shown`, (left, top,
    width, height) in frame pixels: per scale, the start and extent across, then along."""
    values = []
    left0, top0, shown_width, shown_height = shown
    for scale in SCALES:
        left, top, columns, rows = recipe_box(box, frame_size, scale)
        values += [(left - left0) * 2 / shown_width - 1, columns * 2 / shown_width]
        values += [(top - top0) * 2 / shown_height - 1, rows * 2 / shown_height]
    return values


def grid(values, side=pair.SIDE):
    """The points, x then y, of each scale's grid of side x side: N x scales x 2 x side x side."""
    steps = (torch.arange(side, dtype=torch.float32) + 0.5) / side
    values = values.view(-1, len(SCALES), 2, 2)
    across = values[:, :, 0, :1, None] + values[:, :, 0, 1:, None] * steps  # N x S x 1 x side
    along = values[:, :, 1, :1, None] + values[:, :, 1, 1:, None] * steps
    xs = across[:, :, :, None, :].expand(-1, -1, 1, side, side)
    ys = along[:, :, :, :, None].expand(-1, -1, 1, side, side)
    return torch.cat([xs, ys], 2)


def grid_weights(side=pair.SIDE):
    """The dense layer that `grid` is, for one scale: from its four numbers to 2 x side x side
    points, as weight and bias."""
    steps = (torch.arange(side, dtype=torch.float32) + 0.5) / side
    weight = torch.zeros(2, side, side, 4)
    weight[0, :, :, 0] = 1
    weight[0, :, :, 1] = steps[None, :]
    weight[1, :, :, 2] = 1
    weight[1, :, :, 3] = steps[:, None]
    return weight.view(-1, 4), torch.zeros(2 * side * side)


def _block(inputs, outputs):
    return [nn.Conv2d(inputs, outputs, 3, 2, 1), nn.BatchNorm2d(outputs), nn.ReLU()]


def cell_centres():
    """The centres of the heat map's cells, x and y from -1 to 1: CELLS x 2, in plane order."""
    width, height = SIGHT[0] >> 3, SIGHT[1] >> 3
    xs = (torch.arange(width, dtype=torch.float32) + 0.5) * 2 / width - 1
    ys = (torch.arange(height, dtype=torch.float32) + 0.5) * 2 / height - 1
    return torch.stack([xs[None, :].expand(height, -1), ys[:, None].expand(-1, width)], 2).view(
        -1, 2
    )


class Locator(nn.Module):
    """Looks at the picture, normalised as the engine gives it, at half its size. A heat map over
    the picture's cells places the face: the mean of the cells' centres, weighed by the softmax of
    the map, is found to a fraction of a cell, and the same features seen whole tell its size."""

    def __init__(self):
        super().__init__()
        self.features = nn.Sequential(
            *_block(3, WIDTHS[0]), *_block(WIDTHS[0], WIDTHS[1]), *_block(WIDTHS[1], WIDTHS[2])
        )
        self.heat = nn.Conv2d(WIDTHS[2], 1, 1)
        self.whole = nn.Sequential(*_block(WIDTHS[2], WIDTHS[3]))
        self.from_place = nn.Linear(2, HIDDEN)
        self.from_whole = nn.Linear(WIDTHS[3], HIDDEN)
        self.out = nn.Linear(HIDDEN, OUTPUTS)
        self.out_place = nn.Linear(2, OUTPUTS, bias=False)
        self.register_buffer("centres", cell_centres())

    def sight(self, picture):
        return functional.interpolate(
            picture, (SIGHT[1], SIGHT[0]), mode="bilinear", align_corners=False
        )

    def forward(self, seen):
        """`seen` is the picture at half its size, as `sight` makes it."""
        x = self.features(seen)
        place = self.heat(x).flatten(1).softmax(1) @ self.centres
        whole = self.whole(x).mean((2, 3))
        hidden = functional.relu(self.from_place(place) + self.from_whole(whole))
        return self.out(hidden) + self.out_place(place)


def sampled(picture, values):
    """Each scale's 80 x 80 patch of the normalised picture, N x 3 x 80 x 80 each, in the bytes'
    values, as the written net samples them."""
    points = grid(values)
    patches = []
    for index in range(len(SCALES)):
        g = points[:, index].permute(0, 2, 3, 1)  # N x side x side x 2
        x = functional.grid_sample(
            picture, g, mode="bilinear", padding_mode="border", align_corners=False
        )
        patches.append(x * 128 + 127.5)
    return patches


@torch.no_grad()
def _folded(convolution, norm):
    """The convolution with the batch normalisation after it folded in."""
    gain = norm.weight / torch.sqrt(norm.running_var + norm.eps)
    weight = convolution.weight * gain[:, None, None, None]
    return weight, (convolution.bias - norm.running_mean) * gain + norm.bias


def write(writer, locator, blob):
    """The locator and the two samplers into `writer`, reading the normalised picture `blob`;
    returns the blobs of the two patches in the bytes' values."""
    from .layers import POOLING, SOFTMAX
    from .pair import ADD, BINARY_OP, GRID_SAMPLE, INTERP, RESHAPE

    RELU = 26

    picture, seen = writer.split(blob)
    seen = writer.layer(INTERP, [seen], {0: 2, 3: SIGHT[1], 4: SIGHT[0]})
    modules = list(locator.features)
    for convolution, norm in zip(modules[0::3], modules[1::3]):
        seen = writer.convolution(seen, *_folded(convolution, norm), 2, 1, activation=1)
    heat, whole = writer.split(seen)
    heat = writer.convolution(heat, locator.heat.weight.detach(), locator.heat.bias.detach())
    cells = len(locator.centres)
    heat = writer.layer(RESHAPE, [heat], {0: 1, 1: 1, 2: cells})
    heat = writer.layer(SOFTMAX, [heat], {0: 0, 1: 1})
    place = writer.dense(heat, locator.centres.t().contiguous(), torch.zeros(2))
    whole = writer.convolution(
        whole, *_folded(locator.whole[0], locator.whole[1]), 2, 1, activation=1
    )
    whole = writer.layer(POOLING, [whole], {0: 1, 4: 1})
    place, again = writer.split(place)
    hidden = writer.layer(
        BINARY_OP,
        [
            writer.dense(
                place, locator.from_place.weight.detach(), locator.from_place.bias.detach()
            ),
            writer.dense(
                whole, locator.from_whole.weight.detach(), locator.from_whole.bias.detach()
            ),
        ],
        {0: ADD},
    )
    hidden = writer.layer(RELU, [hidden], {})
    values = writer.layer(
        BINARY_OP,
        [
            writer.dense(hidden, locator.out.weight.detach(), locator.out.bias.detach()),
            writer.dense(again, locator.out_place.weight.detach(), torch.zeros(OUTPUTS)),
        ],
        {0: ADD},
    )
    writer.named["locator"] = values
    weight, bias = grid_weights()
    pictures = writer.split(picture, len(SCALES))
    values = writer.split(values, len(SCALES))
    patches = []
    for index in range(len(SCALES)):
        # Each grid reads its own four of the eight numbers.
        chosen = torch.zeros(len(weight), OUTPUTS)
        chosen[:, 4 * index : 4 * index + 4] = weight
        points = writer.dense(values[index], chosen, bias)
        points = writer.layer(RESHAPE, [points], {0: pair.SIDE, 1: pair.SIDE, 2: 2})
        patch = writer.layer(GRID_SAMPLE, [pictures[index], points], {0: 1, 1: 2, 2: 0, 3: 1})
        patch = writer.convolution(
            patch, torch.full((3, 1, 1, 1), 128.0), torch.full((3,), 127.5), groups=3
        )
        patches.append(patch)
    return patches
