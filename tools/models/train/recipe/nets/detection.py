"""The detector's two nets. They train together: the second learns from the first's mistakes."""

import math

import numpy as np
import torch
from torch import nn
from torch.nn import functional

from ..data import camera, mesh
from ..data.face_bank import FaceBank
from ..data.textures import Textures, lay_cover
from ..dice import chance, choice, gauss, uniform
from ..layers import SOFTMAX, Conv, Dense, Head, Net, Residual
from ..trainer import batch_of, weighted_mean

STEPS = 14000
BATCH = 32
# The engine searches a copy of the frame whose shorter side is 100 pixels, at these scales.
SCENE = 100
SCALES = (0.3, 0.3 * 0.709, 0.3 * 0.709**2)
CELL, STRIDE = 12, 2
REFINED_SIDE = 24
# A box that overlaps the face by more than the first is that face; by less than the second, none.
PROPOSAL_OVERLAPS, REFINED_OVERLAPS = (0.42, 0.22), (0.5, 0.25)
# The heads learn the shifts of a box's edges in this share of its size.
UNIT = 0.2


class Cascade(nn.Module):
    def __init__(self):
        super().__init__()
        self.proposal = Net(
            [Conv(3, 24, 4, 2, 0), Conv(24, 32, padding=0), Residual(32), Conv(32, 48, padding=0)],
            {12: Head(48, 2, SOFTMAX, per_cell=True), 11: Head(48, 4, gain=UNIT, per_cell=True)},
        )
        self.refinement = Net(
            [
                Conv(3, 32, 4, 2, 0),
                Conv(32, 48, stride=2),
                Residual(48),
                Conv(48, 48, stride=2),
                Dense(48 * 3 * 3, 64),
            ],
            {15: Head(64, 2, SOFTMAX), 14: Head(64, 4, gain=UNIT)},
        )


def build():
    return Cascade()


def _overlap(boxes, faces):
    """Intersection over union. Boxes are left, top, right, bottom, the last two just outside."""

    def area(low, high):
        return (high - low).clamp(min=0).prod(-1)

    shared = area(
        torch.maximum(boxes[..., :2], faces[..., :2]), torch.minimum(boxes[..., 2:], faces[..., 2:])
    )
    return shared / (
        area(boxes[..., :2], boxes[..., 2:]) + area(faces[..., :2], faces[..., 2:]) - shared
    )


def _sizes(boxes):
    extent = boxes[..., 2:] - boxes[..., :2]
    return torch.cat([extent, extent], -1)


def _cells(rows, columns, scale):
    y, x = torch.meshgrid(torch.arange(rows), torch.arange(columns), indexing="ij")
    corners = STRIDE * torch.stack([x, y], -1).view(-1, 2)
    return torch.cat([((corners + 1) / scale).round(), ((corners + CELL) / scale).round() + 1], 1)


def _squared(boxes):
    centres = (boxes[..., :2] + boxes[..., 2:]) / 2
    halves = _sizes(boxes).amax(-1, keepdim=True).clamp(min=8) / 2
    return torch.cat([centres - halves, centres + halves], -1).clamp(min=0)


def _crops(scenes, boxes):
    """The engine's cuts, which leave out a box's last row and column."""
    steps = (torch.arange(REFINED_SIDE) + 0.5) / REFINED_SIDE
    extents = _sizes(boxes) - 1
    x, y = (
        (boxes[..., axis, None] + steps * extents[..., axis, None]) * 2 / scenes.shape[3 - axis] - 1
        for axis in (0, 1)
    )
    grid = torch.stack(torch.broadcast_tensors(x[..., None, :], y[..., None]), -1).flatten(1, 2)
    crops = functional.grid_sample(scenes, grid, padding_mode="border", align_corners=False)
    return crops.permute(0, 2, 3, 1).reshape(-1, REFINED_SIDE, REFINED_SIDE, 3)


def _propose(net, scenes):
    """Scores, shifts and boxes of all cells at all scales."""
    levels = []
    for scale in SCALES:
        size = [math.ceil(length * scale) for length in scenes.shape[2:]]
        level = functional.interpolate(scenes, size, mode="bilinear", align_corners=False)
        scores, shifts = net(level.permute(0, 2, 3, 1))
        cells = _cells(*scores.shape[1:3], scale).expand(len(scenes), -1, -1)
        levels.append((scores.flatten(1, 2), shifts.flatten(1, 2), cells))
    return [torch.cat(field, 1) for field in zip(*levels)]


@torch.no_grad()
def _candidates(scores, shifts, cells, faces):
    """For each scene, two of the best proposals and the two most confident wrong ones."""
    odds = scores[..., 1] - scores[..., 0]
    good = (odds + torch.randn_like(odds)).topk(2).indices
    wrong = (odds - 99 * (_overlap(cells, faces) > PROPOSAL_OVERLAPS[1])).topk(2).indices
    picks = torch.cat([good, wrong], 1)[..., None].expand(-1, -1, 4)
    boxes = (cells + shifts * UNIT * _sizes(cells)).gather(1, picks)
    return _squared(boxes + 0.04 * _sizes(boxes) * torch.randn_like(boxes)).round()


def _stage_losses(scores, shifts, boxes, faces, overlaps):
    overlap = _overlap(boxes, faces)
    is_face, is_none = overlap > overlaps[0], overlap < overlaps[1]
    odds = scores[..., 1] - scores[..., 0]
    # The engine keeps the best-scored box, so the best-placed one has to score best.
    fit = (overlap * is_face).square()
    false_alarms = functional.softplus(odds[is_none])
    hardest = false_alarms.topk(min(len(false_alarms), 2 * int(is_face.sum()) + 8)).values
    misses = (shifts - (faces - boxes) / _sizes(boxes) / UNIT).abs().mean(-1)
    return (
        weighted_mean(functional.softplus(-odds), fit) + hardest.mean(),
        weighted_mean(misses, overlap * (overlap > 0.3)),
    )


class Lesson:
    def __init__(self, workspace):
        self._bank = FaceBank(workspace)
        self._textures = Textures(self._bank)
        self._size = (SCENE, SCENE)

    def _with_face(self):
        face = self._bank.draw(untouched=0.5)
        centre, side = mesh.box(face.landmarks)
        wanted = uniform(25, 62) if chance(0.65) else uniform(60, 96)
        matrix = camera.view(
            centre,
            wanted / side,
            gauss(0, choice((5, 14))),
            self._size,
            stretch=uniform(0.94, 1.06),
        )
        matrix[:, 2] += (np.array(self._size) - wanted) * np.random.uniform(-0.52, 0.52, 2)
        picture = self._textures.behind(face, matrix, self._size)
        centre, side = mesh.box(camera.mapped(face.landmarks, matrix) + 0.5)
        if chance(0.08):
            picture, _ = lay_cover(
                picture,
                centre + np.random.normal(0, 0.35 * side, 2),
                side * uniform(0.1, 0.22),
                self._textures,
            )
        # The engine drops a box that leaves the frame, so none is taught to.
        side = min(side, SCENE - 8)
        centre = np.clip(centre, side / 2 + 1, np.array(self._size) - side / 2 - 3)
        return picture, (*(centre - side / 2), *(centre + side / 2))

    def example(self):
        picture, box = (
            self._with_face()
            if chance(0.65)
            else (self._textures.draw(self._size), (-9, -9, -8, -8))
        )
        picture = camera.record(camera.relight(picture, darkest=0.18), softest=1)
        return picture[..., ::-1], box

    def losses(self, model):
        self._size = choice(((SCENE, 133), (133, SCENE)))
        pictures, faces = batch_of(self.example, BATCH)
        scenes, faces = pictures.permute(0, 3, 1, 2).float(), faces[:, None]

        proposed = _propose(model.proposal, scenes)
        boxes = _candidates(*proposed, faces)
        scores, shifts = model.refinement(_crops(scenes, boxes))
        refined = scores.view(BATCH, -1, 2), shifts.view(BATCH, -1, 4), boxes

        losses = {}
        for stage, outputs, overlaps in (
            ("proposal", proposed, PROPOSAL_OVERLAPS),
            ("refinement", refined, REFINED_OVERLAPS),
        ):
            losses[stage], losses[f"{stage} box"] = _stage_losses(*outputs, faces, overlaps)
        return losses
