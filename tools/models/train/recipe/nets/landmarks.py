"""The landmark net: 106 points, whether each is visible, and whether this is a face at all."""

import cv2
import numpy as np
import torch
from torch.nn import functional

from ..data import camera, mesh
from ..data.face_bank import FaceBank
from ..data.textures import Textures, lay_cover
from ..dice import chance, choice, gauss, log_uniform, uniform
from ..layers import (
    ADD,
    INNER_PRODUCT,
    INPUT,
    SOFTMAX,
    SPLIT,
    Conv,
    Dense,
    Depthwise,
    Glance,
    Head,
    Net,
    Residual,
    low_precision,
)
from ..trainer import batch_of, weighted_mean
from .mean_shape import ENGINE_MEAN_SHAPE, MEAN_SHAPE_BY_ROLE

STEPS = 30000
# With `train.py --go-on`: from the model file's net, this many steps at this share of the rate.
GOING_ON_STEPS, GOING_ON_RATE = 20000, 0.3
BATCH = 64
SIDE = 112
# The tracker fits the last landmarks' bounding box onto a box of this size and centre.
TRACKING_BOX, TRACKING_CENTRE = np.array([100, 101.5]), np.array([56, 60.75])
# The head learns distances from the mean shape in this many pixels.
UNIT = 16
# The units that the heads read.
FEATURES = 288
# The key points move by what maps of the 18 x 18 stage see, after this many layers of the trunk.
NEAR_LAYERS, NEAR_CELLS = 3, 18 * 18
# Each key point and the outputs that take its move: the pupils are two outputs each.
MOVED = [[74, 104], [77, 105], [52], [55], [58], [61], [84], [90]]
# Going on, the layers that the file's net lacks learn at this many times the rate of the others.
FRESH_RATE = 3

_WEIGHTS = torch.ones(mesh.LANDMARK_COUNT)
_WEIGHTS[:33] = 0.4
_WEIGHTS[[*range(52, 64), 72, 73, 75, 76, *range(96, 104)]] = 1.5
_WEIGHTS[mesh.KEY_LANDMARKS] = 4
# The eye corners: the engine measures how far an eye is open against the width between them.
_WEIGHTS[[52, 55, 58, 61]] = 4
# The engine takes a confidence of 0.3 for a face, so doubt has to count against one.
_FACE_WEIGHTS = torch.tensor([6.0, 1.0])
# The engine measures how far eyes and mouth are open from the gaps between these.
_UPPER, _LOWER = [97, 98, 99, 53, 54, 72, 59, 60, 75], [103, 102, 101, 57, 56, 73, 63, 62, 76]


class LandmarkNet(Net):
    """Regresses every point from the whole face; the key points then move by a glance at the map
    of a stage at which a cell still sees little more than its neighbourhood."""

    def __init__(self, trunk, heads, glance, **options):
        super().__init__(trunk, heads, **options)
        self.glance = glance
        moving = torch.zeros(mesh.LANDMARK_COUNT, len(MOVED))
        for move, points in enumerate(MOVED):
            moving[points, move] = 1
        self.register_buffer("moving", moving)
        # Whether the glance is new to a run that goes on from a file's net.
        self.register_buffer("glance_is_new", torch.tensor(True))
        self.to(memory_format=torch.channels_last)

    def _gain(self):
        """From a move in pixels to the engine's output."""
        return self.heads[0].gain / UNIT

    def _placings(self):
        """For each move, the matrix that takes it to the outputs of its points."""
        return [torch.kron(points[:, None], torch.eye(2)) for points in self.moving.T]

    @torch.no_grad()
    def read(self, reader):
        """Also takes a file's net that lacks the glance: the glance then starts as it is."""
        layers = [layer for layer in self.trunk if isinstance(layer, Conv | Dense)]
        unfolding = [(layer, layer.read(reader)) for layer in layers]
        found, *others = self.heads
        found.read(reader)
        if reader.layers_left() > len(others):
            self.glance_is_new.fill_(False)
            unfolding += self.glance.read(reader, self._gain())
            for placing in self._placings():
                reader.weights(placing.shape)
        for head in others:
            head.read(reader)
        return unfolding

    def fresh_parameters(self):
        return list(self.glance.parameters()) if self.glance_is_new else []

    def forward(self, pictures):
        with low_precision():
            near = self.trunk[:NEAR_LAYERS](self.prepared(pictures))
            features = self.trunk[NEAR_LAYERS:](near)
        found, *others = [head(features.float()) for head in self.heads]
        moved = torch.einsum("pm,nmd->npd", self.moving, self.glance(near)) / UNIT
        return [found + moved.flatten(1), *others]

    @torch.no_grad()
    def serialise(self):
        writer = self.writer()
        blob = writer.layer(INPUT, [])
        for layer in self.trunk[:NEAR_LAYERS]:
            blob = layer.write(writer, blob)
        blob, near = writer.layer(SPLIT, [blob], outputs=2)
        for layer in self.trunk[NEAR_LAYERS:]:
            blob = layer.write(writer, blob)
        (found, *others), copies = self.heads, writer.layer(SPLIT, [blob], outputs=len(self.heads))
        blob = found.write(writer, copies[0])
        for move, placing in zip(self.glance.write(writer, near, self._gain()), self._placings()):
            writer.weights(placing, torch.zeros(len(placing)))
            move = writer.layer(INNER_PRODUCT, [move], {0: len(placing), 1: 1, 2: placing.numel()})
            blob = writer.layer(ADD, [blob, move], {0: 0})
        writer.name_last_output(self.blobs[0])
        for head, copy, index in zip(others, copies[1:], self.blobs[1:]):
            head.write(writer, copy)
            writer.name_last_output(index)
        return writer.finish()


def build():
    count = 2 * mesh.LANDMARK_COUNT
    # The engine reads a point as (output / 2 + its mean shape) * SIDE.
    offset = 2 * (MEAN_SHAPE_BY_ROLE - ENGINE_MEAN_SHAPE).ravel()
    return LandmarkNet(
        [
            Conv(1, 16, 6, 3, 0),
            Conv(16, 32, stride=2),
            Residual(32),
            Conv(32, 64, stride=2),
            Residual(64),
            Residual(64),
            Conv(64, 96, stride=2),
            Residual(96),
            Conv(96, 48, 1, padding=0),
            Dense(48 * 5 * 5, FEATURES),
        ],
        {
            128: Head(FEATURES, count, gain=2 * UNIT / SIDE, offset=offset),
            135: Head(FEATURES, count),
            150: Head(FEATURES, 2, SOFTMAX),
        },
        Glance([Depthwise(32), Conv(32, 32, 1, padding=0)], 32, NEAR_CELLS, len(MOVED)),
        mean=0,
        scale=1,
    )


def _framing(landmarks, tracking):
    """The engine's crop of the face, as it is after a poor detection or a quick move."""
    roll = gauss(0, 8) if chance(0.8) else gauss(0, 20)
    turn = camera.view((0, 0), 1, roll, (1, 1), stretch=np.exp(gauss(0, 0.04)))
    turned = camera.mapped(landmarks, turn)
    centre, side = mesh.box(turned)
    extent = np.ptp(turned, axis=0)
    error = choice((0.015, 0.03, 0.08)) if tracking else 0.06
    scale = TRACKING_BOX @ extent / (extent @ extent) if tracking else SIDE / side
    scale *= np.exp(gauss(0, 1.3 * error))
    target = (TRACKING_CENTRE if tracking else SIDE / 2) + np.random.normal(0, error * SIDE, 2)
    return np.column_stack([turn[:, :2] * scale, target - centre * scale])


class Lesson:
    def __init__(self, workspace):
        self._bank = FaceBank(workspace)
        self._textures = Textures(self._bank)

    def _not_a_face(self):
        if chance(0.75):
            return self._textures.draw((SIDE, SIDE), grey=True)
        face = self._bank.draw(grey=True)
        centre, side = mesh.box(face.landmarks)
        angle = uniform(0, 2 * np.pi)
        centre = centre + side * uniform(0.65, 1) * np.array([np.cos(angle), np.sin(angle)])
        matrix = camera.view(centre, SIDE / side * uniform(1, 2), gauss(0, 10), (SIDE, SIDE))
        return camera.warp(face.picture, matrix, (SIDE, SIDE))

    def _face(self, tracking):
        bank = self._bank
        among = bank.open_mouthed if chance(0.07) else bank.shut_eyed if chance(0.01) else None
        face = bank.draw(grey=tracking, among=among)
        matrix = _framing(face.landmarks, tracking)
        # A detection's crop is the red plane.
        plane = face.picture if tracking else cv2.extractChannel(face.picture, 2)
        picture, points = camera.warp(plane, matrix, (SIDE, SIDE)), camera.mapped(
            face.landmarks, matrix
        )
        visible = np.ones(len(points))
        if chance(0.22):
            # Most covers in life are masks and hands over the mouth.
            centre, radius = (
                (points[98] + np.random.normal(0, 5, 2), uniform(22, 38))
                if chance(0.3)
                else (np.random.uniform(5, SIDE - 5, 2), uniform(10, 32))
            )
            picture, mask = lay_cover(picture, centre, radius, self._textures)
            columns, rows = np.clip(points, 0, SIDE - 1).astype(int).T
            visible = mask[rows, columns] < 128
        return picture, points, visible

    def example(self):
        tracking, is_face = chance(0.8), chance(0.9)
        if is_face:
            picture, points, visible = self._face(tracking)
        else:
            picture, points = self._not_a_face(), MEAN_SHAPE_BY_ROLE * SIDE
            visible = np.ones(len(points))
        picture = camera.relight(picture, darkest=0.15)
        if tracking:
            picture = camera.record(picture, softest=2)
        else:
            side = int(log_uniform(28, 90))
            small = camera.record(cv2.resize(picture, (side, side)), softest=0.7)
            picture = cv2.resize(small, (SIDE, SIDE))
        return picture[..., None], (points - MEAN_SHAPE_BY_ROLE * SIDE) / UNIT, visible, is_face

    def losses(self, model):
        pictures, points, visible, is_face = batch_of(self.example, BATCH)
        found, visibility, confidence = model(pictures)
        misses = found.view(points.shape) - points
        distances = (misses.square().sum(2) + 1e-4).sqrt()
        gaps = (misses[:, _UPPER, 1] - misses[:, _LOWER, 1]).abs().mean(1)
        hidden = (
            functional.cross_entropy(
                visibility.view(-1, 2), visible.long().view(-1), reduction="none"
            )
            .view(visible.shape)
            .mean(1)
        )
        return {
            "points": 4 * weighted_mean(distances @ _WEIGHTS / _WEIGHTS.sum(), is_face),
            "gaps": weighted_mean(gaps, is_face),
            "visibility": 2 * weighted_mean(hidden, is_face),
            "face": 0.3 * functional.cross_entropy(confidence, is_face.long(), _FACE_WEIGHTS),
        }
