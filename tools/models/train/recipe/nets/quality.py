"""The quality net. It learns the score that is left after known harm is done to a photograph."""

import cv2
import numpy as np
from torch.nn import functional

from ..data import camera, mesh
from ..data.face_bank import FaceBank
from ..data.textures import Textures, lay_cover
from ..dice import chance, gauss, log_uniform, randint, uniform
from ..layers import SIGMOID, Conv, Dense, Head, Net, Residual
from ..trainer import batch_of

STEPS = 6000
BATCH = 48
SIZE = (96, 112)
TEMPLATE = np.array(
    [
        (30.2946, 51.6963),
        (65.5318, 51.5014),
        (48.0252, 71.7366),
        (33.5493, 92.3655),
        (62.7299, 92.2041),
    ]
)
# The engine's score is 50 less this many points for each unit of the net's log-odds.
POINTS_PER_LOG_ODDS = 8.34869295
FLAWLESS = 88
# The head learns the score's distance from 50 in this many points.
UNIT = 20


def build():
    return Net(
        [
            Conv(3, 24, 4, 4, 0),
            Conv(24, 32, stride=2),
            Residual(32),
            Conv(32, 48, stride=2),
            Conv(48, 48, stride=2),
            Dense(48 * 4 * 3, 32),
        ],
        {10: Head(32, 1, SIGMOID, gain=-UNIT / POINTS_PER_LOG_ODDS)},
    )


def _alignment(points):
    """The least-squares similarity that takes the five key points onto the template."""
    source, target = (each @ (1, 1j) for each in (points, TEMPLATE))
    spokes = source - source.mean()
    turn = np.vdot(spokes, target - target.mean()) / np.vdot(spokes, spokes)
    shift = target.mean() - turn * source.mean()
    return np.array([[turn.real, -turn.imag, shift.real], [turn.imag, turn.real, shift.imag]])


def _light_penalty(picture):
    grey = cv2.cvtColor(picture[40:100, 24:72], cv2.COLOR_BGR2GRAY)
    # Highlights tell of the light; the mean would tell of the skin.
    highlights = np.percentile(grey[::3, ::3], 92)
    return np.interp(highlights, (20, 70, 120, 170), (70, 28, 6, 0)) + 60 * np.mean(grey > 248)


def _score(penalty):
    """Below 20 it levels off, so that many flaws together approach 0 and still rank."""
    score = FLAWLESS - penalty
    return score if score > 20 else 20 * np.exp((score - 20) / 30)


class Lesson:
    def __init__(self, workspace):
        self._bank = FaceBank(workspace)
        self._textures = Textures(self._bank)

    def example(self):
        face = self._bank.draw(untouched=0.6)
        matrix = _alignment(face.landmarks[mesh.KEY_LANDMARKS] + np.random.normal(0, 1.2, (5, 2)))
        picture = camera.warp(face.picture, matrix, SIZE)
        penalty = 0.6 * max(0, face.turn - 10) + np.interp(
            face.eye_openness.min(), (0.05, 0.18), (12, 0)
        )

        if chance(0.2):
            picture, mask = lay_cover(
                picture, (gauss(48, 18), gauss(72, 22)), uniform(10, 28), self._textures
            )
            penalty += 75 * np.sqrt(np.mean(mask[42:102, 22:74]) / 255)
        picture = camera.relight(picture, darkest=0.12)
        penalty += _light_penalty(picture)
        if chance(0.5):
            sigma = log_uniform(0.4, 4.5)
            picture = (
                camera.blur(picture, sigma) if chance(0.7) else camera.shake(picture, 4 * sigma)
            )
            penalty += np.interp(sigma, (0.3, 1, 2, 4.5), (0, 17, 45, 80))
        elif chance(0.3):
            picture = camera.sharpen(picture, uniform(0.2, 1))
        if chance(0.6):
            sigma = log_uniform(1, 14)
            picture, penalty = camera.noise(picture, sigma), penalty + 0.8 * sigma
        if chance(0.2):
            quality = randint(20, 90)
            picture, penalty = camera.compress(picture, quality), penalty + (90 - quality) / 10
        return picture, (_score(penalty) - 50) / UNIT

    def losses(self, model):
        pictures, scores = batch_of(self.example, BATCH)
        return {"score": functional.smooth_l1_loss(model(pictures)[0][:, 0], scores, beta=0.3)}
