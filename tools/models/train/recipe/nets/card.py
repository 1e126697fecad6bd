"""The card net: whether a crop shows a document, its corners, and whether it bears a portrait."""

import cv2
import numpy as np
from torch.nn import functional

from ..data import camera, mesh, specimens
from ..data.face_bank import FaceBank
from ..data.textures import Textures, skin_colour
from ..dice import chance, choice, colour, gauss, log_uniform, randint, randrange, uniform
from ..layers import SOFTMAX, Conv, Dense, Halve, Head, Net, Residual
from ..trainer import batch_of, weighted_mean

STEPS = 34000
BATCH = 48
# The engine's crop has 256 pixels a side, and the net's first layer halves that.
SIDE = 128
SIZE = (SIDE, SIDE)
DESIGNS = 1500
# The classes: 1 is a card of which too little shows to be placed.
NO_CARD, PART_OF_A_CARD, CARD = range(3)

_SQUARE = np.float32([(-1, -1), (1, -1), (1, 1), (-1, 1)])
# How the engine moves the corners to get its next crop. The right ones go the wrong way
# vertically, so a card that leans to the left may lose a corner.
_WIDENING = 0.15 * np.array([(-1, -1), (1, 1), (1, -1), (-1, 1)])
# The head learns distances from the usual corners of a tracked card, in this many pixels.
UNIT = 12
_USUAL_CORNERS = SIDE / 2 * (1 + 0.74 * _SQUARE)


def build():
    return Net(
        [
            Halve(),
            Conv(3, 16, 4, 4, 0),
            Conv(16, 32, stride=2),
            Residual(32),
            Residual(32),
            Conv(32, 64, stride=2),
            Residual(64),
            Residual(64),
            Conv(64, 96, stride=2),
            Residual(96),
            Dense(96 * 4 * 4, 128),
        ],
        {
            88: Head(128, 3, SOFTMAX),
            89: Head(128, 8, gain=2 * UNIT, offset=2 * _USUAL_CORNERS.ravel()),
            91: Head(128, 2, SOFTMAX),
        },
        mean=0,
        scale=0.0039,
    )


def corners_of(values):
    return np.reshape(values, (4, 2)) * UNIT + _USUAL_CORNERS


def held_corners(aspect):
    """The corners of a document held at some angle to the camera, centred and 2 wide."""
    tilt = choice((4, 10, 18))
    roll = np.clip(gauss(0, choice((2, 6, 16))), -35, 35)
    rotation, _ = cv2.Rodrigues(np.radians([gauss(0, tilt), gauss(0, tilt), roll]))
    corners = np.column_stack([_SQUARE * (1, 1 / aspect), np.zeros(4)]) @ rotation.T
    return corners[:, :2] / (1 + corners[:, 2:] / uniform(2.5, 6))


def _tracked_crop(corners):
    """Centre and extent of the engine's crop around the corners that it found a frame ago."""
    span, error = np.ptp(corners, axis=0), choice((0.01, 0.03, 0.07))
    found = corners + span * (
        np.random.normal(0, error, (4, 2)) + np.random.normal(0, error / 1.5, 2)
    )
    slack = span.max() * uniform(0.01, 0.03)
    widened = found + _WIDENING * (np.ptp(found, axis=0) + 2 * slack)
    low, high = widened.min(0) - slack, widened.max(0) + slack
    extent = high - low
    if chance(0.4):  # The frame ends before the margin does.
        for axis in (0, 1) if chance(0.4) else (randrange(2),):
            room = extent[axis] * np.random.uniform(-0.02, 0.13, 2)
            low[axis] = max(low[axis], corners[:, axis].min() - room[0])
            high[axis] = min(high[axis], corners[:, axis].max() + room[1])
    return (low + high) / 2, high - low


def _whole_frame(corners):
    shape = np.array((choice((9 / 16, 3 / 4, 1, 4 / 3, 1.58, 16 / 9)), 1))
    span = np.ptp(corners, axis=0)
    extent = shape * (span / shape).max() / uniform(0.35, 1.05)
    return (extent - span) * np.clip(np.random.normal(0, 0.22, 2), -0.55, 0.55), extent


def add_fingers(picture, corners):
    skin, scale = skin_colour(), np.linalg.norm(corners[2] - corners[0]) / SIDE
    for _ in range(randint(1, 3)):
        side, along = randrange(4), uniform(0, 1)
        grip = corners[side] + along * (corners[(side + 1) % 4] - corners[side])
        inwards = corners.mean(0) - grip + np.random.normal(0, 12, 2)
        inwards *= scale / np.linalg.norm(inwards)
        ends = (grip + inwards * uniform(-3, 12)).astype(int), (grip - inwards * 80).astype(int)
        girth = uniform(9, 22) * scale
        for share, light in ((1, 0.7), (0.8, 0.87), (0.45, 1)):
            cv2.line(
                picture, *ends, (skin * light).tolist(), max(1, int(girth * share)), cv2.LINE_AA
            )


def _blank(document, tint):
    """Something of the document's shape that bears nothing."""
    face = camera.uneven_light(np.full((*document.shape[:2], 3), tint, np.uint8), 0.06)
    return np.dstack([face, document[..., 3]])


def lay(document, background, corners):
    """Lays a BGRA document, with its shadow, on the background."""
    height, width = document.shape[:2]
    own = ((_SQUARE + 1) / 2 * (width, height) - 0.5).astype(np.float32)
    matrix = cv2.getPerspectiveTransform(own, (corners - 0.5).astype(np.float32))
    *planes, mask = cv2.split(cv2.warpPerspective(document, matrix, camera.size_of(background)))
    if chance(0.6):
        cast = np.roll(cv2.blur(mask, (3, 3)), (randint(-2, 2), randint(-2, 2)), (0, 1))
        light = cv2.convertScaleAbs(cast, alpha=-uniform(0.1, 0.6), beta=255)
        background = cv2.multiply(background, camera.spread(light, background), scale=1 / 255)
    return camera.blend(background, cv2.merge(planes), mask)


class Lesson:
    def __init__(self, workspace):
        self._bank = FaceBank(workspace)
        self._textures = Textures(self._bank)
        self._designs = [self._design() for _ in range(DESIGNS)]

    def _design(self):
        with_portrait = chance(0.55)
        document = specimens.specimen(self._bank, self._textures, with_portrait)
        return (
            cv2.resize(document, None, fx=0.5, fy=0.5, interpolation=cv2.INTER_AREA),
            with_portrait,
        )

    def _background(self):
        if chance(0.1):  # Somebody holds the card up to a webcam.
            face = self._bank.draw()
            centre, side = mesh.box(face.landmarks)
            matrix = camera.view(
                centre + np.random.normal(0, 0.4 * side, 2),
                SIDE / side * uniform(0.3, 0.8),
                0,
                SIZE,
                uniform(0.6, 1.4),
            )
            return camera.warp(face.picture, matrix, SIZE)
        background = self._textures.draw(SIZE)
        if chance(0.15):  # A white desk.
            return camera.tone(background, uniform(0.8, 1), haze=uniform(0.7, 0.95))
        return camera.tone(background, uniform(0.45, 1.1))

    def _scene(self):
        picture = self._background()
        if chance(0.18):
            if chance(0.25):
                add_fingers(picture, _USUAL_CORNERS + np.random.normal(0, 15, (4, 2)))
            return picture, _USUAL_CORNERS, NO_CARD, False
        document, with_portrait = choice(self._designs)
        if chance(0.12):
            document = np.ascontiguousarray(np.rot90(document, choice((1, 2, 3))))
        corners = held_corners(document.shape[1] / document.shape[0])
        centre, extent = _tracked_crop(corners) if chance(0.7) else _whole_frame(corners)
        if chance(0.04):
            centre = centre + extent * np.random.uniform(-0.6, 0.6, 2)
        corners = ((corners - centre) / extent + 0.5) * SIDE
        overhang = (abs(corners - SIDE / 2).max() - SIDE / 2) / SIDE
        kind = CARD if overhang < 0.3 else PART_OF_A_CARD

        if chance(0.03):
            document, kind = _blank(document, colour()), NO_CARD
        elif chance(0.08):  # The facing page of a passport.
            above = corners[:2] + (corners[:2] - corners[:1:-1]) * 1.01
            page = _blank(document, np.minimum(cv2.mean(document)[:3], 235) + 15)
            faint = cv2.resize(choice(self._designs)[0][..., :3], camera.size_of(page))
            share = uniform(0, 0.4)
            page[..., :3] = cv2.addWeighted(page[..., :3], 1 - share, faint, share, 0)
            picture = lay(page, picture, np.vstack([above, corners[1::-1]]))
        picture = lay(document, picture, corners)
        if chance(0.35):
            add_fingers(picture, corners)
        return picture, corners, kind, with_portrait

    def example(self):
        if chance(0.01):
            self._designs[randrange(DESIGNS)] = self._design()
        picture, corners, kind, with_portrait = self._scene()
        if chance(0.25):
            picture = camera.glare(picture, uniform(0.2, 1.2), log_uniform(0.05, 0.25))
        if chance(0.2):
            picture = camera.shadow(picture, uniform(0.15, 0.5))
        picture = camera.record(camera.relight(picture, darkest=0.35), softest=1.4)
        return picture, ((corners - _USUAL_CORNERS) / UNIT).ravel(), kind, with_portrait

    def losses(self, model):
        pictures, corners, kind, with_portrait = batch_of(self.example, BATCH)
        classes, found, portrait = model(pictures)
        distances = ((found - corners).view(-1, 4, 2).square().sum(2) + 1e-4).sqrt().mean(1)
        is_card = (kind == CARD).float()
        # The logarithm spends the net's effort on exact corners rather than on hopeless scenes.
        return {
            "corners": 3
            * weighted_mean(distances.log1p(), is_card + 0.3 * (kind == PART_OF_A_CARD)),
            "class": 0.7 * functional.cross_entropy(classes, kind.long()),
            "portrait": 0.4
            * weighted_mean(
                functional.cross_entropy(portrait, with_portrait.long(), reduction="none"), is_card
            ),
        }
