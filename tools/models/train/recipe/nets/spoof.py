"""The anti-spoof net: whether the face is a print or a screen. It sees simulated attacks only."""

import numpy as np
import torch
from torch.nn import functional

from ..data import attacks, camera, mesh
from ..data.face_bank import FaceBank
from ..data.textures import Textures
from ..dice import chance, gauss, uniform
from ..layers import SOFTMAX, Conv, GlobalMean, Head, Net, Residual
from ..trainer import batch_of

STEPS = 6000
BATCH = 24
SIZE = (192, 256)
# The engine reads the blob with the highest index.
OUTPUT_BLOB = 40
# Turning away a real person costs more than missing what is only a first line of defence.
CLASS_WEIGHTS = torch.tensor([3.0, 1.0])


def build():
    return Net(
        [
            Conv(3, 16, 4, 4, 0),
            Conv(16, 32, stride=2),
            Conv(32, 32, stride=2),
            Residual(32),
            Conv(32, 48, stride=2),
            Residual(48),
            Conv(48, 64, stride=2),
            GlobalMean(),
        ],
        {OUTPUT_BLOB: Head(64, 2, SOFTMAX)},
    )


class Lesson:
    def __init__(self, workspace):
        self._bank = FaceBank(workspace)
        self._textures = Textures(self._bank)

    def _portrait(self):
        """A selfie's whole frame squeezed to the net's size, or the crop around a small face."""
        face = self._bank.draw(untouched=0.8)
        centre, side = mesh.box(face.landmarks)
        width = uniform(0.33, 0.85) * SIZE[0]
        stretch = 4 / 3 if chance(0.35) else 1  # A 9:16 frame.
        centre = centre + np.random.normal(0, 0.12 * side, 2)
        matrix = camera.view(centre, width / side / stretch, gauss(0, 5), SIZE, stretch)
        return self._textures.behind(face, matrix, SIZE)

    def example(self):
        picture, is_attack = self._portrait(), chance(0.45)
        if is_attack:
            picture = attacks.present(picture, self._textures.draw(SIZE))
        elif chance(0.2):  # A lamp or a window in view.
            picture = camera.glare(picture, uniform(0.2, 1), uniform(0.08, 0.4))
        return camera.record(camera.relight(picture, darkest=0.45), softest=1.2), is_attack

    def losses(self, model):
        pictures, is_attack = batch_of(self.example, BATCH)
        return {
            "attack": functional.cross_entropy(model(pictures)[0], is_attack.long(), CLASS_WEIGHTS)
        }
