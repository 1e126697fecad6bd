"""The eye net: how open an eye is, and whether something covers it."""

import cv2
import numpy as np
from torch.nn import functional

from ..data import camera, mesh
from ..data.face_bank import NARROW_EYE, OPEN_EYE, SHUT_EYE, FaceBank
from ..data.textures import Textures, lay_cover
from ..dice import chance, gauss, log_uniform, uniform
from ..layers import SIGMOID, SOFTMAX, Conv, Dense, Head, Net, Residual
from ..trainer import batch_of, weighted_mean

STEPS = 14000
BATCH = 96
SIDE = 32
# The engine's crop, in pupil distances.
CROP = np.array([0.7, 0.42])
# Photographed shut eyes convince the net less than painted ones do, while open eyes leave it in no
# doubt. This much is taken off the log-odds, so that a real blink gets below the engine's 0.2.
LEAN_TO_SHUT = 1.5
# Narrow, hooded and smiling eyes are open, and must stay clear of the engine's 0.25 however much
# the net leans towards shut ones: they are drawn this often, and count this many times.
NARROW_SHARE, NARROW_WEIGHT = 0.25, 4


def build():
    return Net(
        [
            Conv(3, 16, 4, 2, 0),
            Conv(16, 32),
            Conv(32, 48, stride=2),
            Residual(48),
            Conv(48, 48, stride=2),
            Dense(48 * 4 * 4, 48),
        ],
        {26: Head(48, 1, SIGMOID, offset=-LEAN_TO_SHUT), 31: Head(48, 2, SOFTMAX)},
        mean=128,
        scale=1,
    )


def _spectacles(picture):
    """The rim of a pair of glasses, and sometimes a screen's reflection in the lens."""
    height, width = picture.shape[:2]
    lens = (
        (width * gauss(0.5, 0.07), height * gauss(0.6, 0.18)),
        (width * uniform(1, 1.3), height * uniform(0.9, 1.6)),
        gauss(0, 6),
    )
    cv2.ellipse(
        picture, lens, (log_uniform(10, 200),) * 3, int(uniform(1, 1 + width / 10)), cv2.LINE_AA
    )
    return (
        camera.glare(picture, uniform(0.1, 0.7), log_uniform(0.05, 0.3)) if chance(0.6) else picture
    )


class Lesson:
    def __init__(self, workspace):
        self._bank = FaceBank(workspace)
        self._textures = Textures(self._bank)
        self._waiting = []

    def _eye(self, face, side):
        pupils = face.landmarks[mesh.PUPIL_LANDMARKS]
        distance = np.linalg.norm(pupils[1] - pupils[0])
        seen_distance = log_uniform(36, 90)
        size = tuple((CROP * seen_distance).astype(int))
        centre = pupils[side] + np.random.normal(0, (0.035 * distance, 0.028 * distance))
        matrix = camera.view(
            centre,
            seen_distance / distance * np.exp(gauss(0, 0.08)),
            gauss(0, 7),
            size,
            stretch=np.exp(gauss(0, 0.06)),
        )
        picture = camera.warp(face.picture, matrix, size)
        if chance(0.1):
            picture = _spectacles(picture)

        is_covered = chance(0.08)
        if is_covered:
            middle = np.array(size) / 2 + np.random.normal(0, 0.06 * size[0], 2)
            picture, _ = lay_cover(picture, middle, size[0] * uniform(0.45, 1.1), self._textures)
        picture = camera.record(camera.relight(picture), softest=seen_distance / 50)
        picture = cv2.resize(cv2.flip(picture, 1) if side else picture, (SIDE, SIDE))
        gap = face.eye_openness[side]
        openness = np.interp(gap, (SHUT_EYE, OPEN_EYE), (0, 1))
        weight = NARROW_WEIGHT if OPEN_EYE <= gap < NARROW_EYE else 1
        return picture[..., ::-1], openness, is_covered, weight

    def example(self):
        # Decoding a face costs more than cutting an eye from it.
        while not self._waiting:
            draw = uniform(0, 1)
            if draw < 0.05:
                face = self._bank.draw(untouched=0.6, among=self._bank.shut_eyed)
            elif draw < 0.05 + NARROW_SHARE:
                face = self._bank.draw(untouched=0.5, among=self._bank.narrow_eyed)
            else:
                face = self._bank.draw(untouched=0.1, among=self._bank.open_eyed)
            if face.turn < 45:
                self._waiting = [self._eye(face, side) for side in (0, 1, 0, 1)]
        return self._waiting.pop()

    def losses(self, model):
        pictures, openness, is_covered, weights = batch_of(self.example, BATCH)
        opened, covered = model(pictures)
        # A covered eye counts as open: a finger over a photograph must not pass for a blink.
        errors = functional.binary_cross_entropy_with_logits(
            opened[:, 0], openness.maximum(is_covered), reduction="none"
        )
        return {
            "open": weighted_mean(errors, (1 - 0.7 * is_covered) * weights),
            "covered": 0.5 * functional.cross_entropy(covered, is_covered.long()),
        }
