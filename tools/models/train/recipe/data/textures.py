"""Pictures without a face or a card: backgrounds, negatives and things in the way."""

from pathlib import Path

import cv2
import numpy as np
import skimage

from ..dice import chance, choice, colour, gauss, log_uniform, randint, randrange, uniform
from . import camera, mesh

SIDE = 256
_FREE_PHOTOGRAPHS = [
    "brick.png",
    "grass.png",
    "gravel.png",
    "coffee.png",
    "chelsea.png",
    "rocket.jpg",
]


def _point(margin=0):
    return randint(-margin, SIDE + margin), randint(-margin, SIDE + margin)


def _clouds(stretch=1, fineness=None):
    """Fractal noise in 0..1."""
    fineness = fineness or uniform(0.4, 1)
    total = sum(
        fineness**octave
        * cv2.resize(
            np.random.randn(2 << octave, max(2, (2 << octave) // stretch)).astype(np.float32),
            (SIDE, SIDE),
            interpolation=cv2.INTER_CUBIC,
        )
        for octave in range(7)
    )
    return cv2.normalize(total, None, 0, 1, cv2.NORM_MINMAX)


def _two_tone(shares, one=None):
    one = np.array(one or colour(tint=choice((6, 15, 45))))
    other = one * uniform(0.4, 1.3) if chance(0.75) else np.array(colour())
    return np.clip(one + (other - one) * shares[..., None], 0, 255).astype(np.uint8)


def _plain():
    return camera.uneven_light(np.full((SIDE, SIDE, 3), colour(tint=14), np.uint8), 0.08)


def _mottled():
    return _two_tone(_clouds())


def _dappled():
    """Blotches of light and shade, in which faces are easily imagined."""
    light = 0.6 + uniform(2, 8) * (_clouds(fineness=uniform(0.8, 1.1)) - 0.5)
    return np.clip(_mottled() * np.clip(light, 0.1, 1.3)[..., None], 0, 255).astype(np.uint8)


def _wood():
    rings = np.sin(_clouds(16, 0.5) * uniform(10, 70)) * 0.25 + _clouds(32, 1)
    red = uniform(70, 240)
    picture = _two_tone(rings, (red * uniform(0.35, 0.65), red * uniform(0.62, 0.85), red))
    for row in range(randrange(SIDE), SIDE, randint(40, 250)):
        cv2.line(picture, (0, row), (SIDE, row), colour(10, 70, 5), 1)
    return picture


def _weave():
    steps = np.arange(SIDE)
    across, down = (
        np.tanh(np.sin(steps * log_uniform(0.06, 2)) * log_uniform(1, 10)) for _ in range(2)
    )
    pattern = choice((np.add, np.multiply, np.maximum))(across, down[:, None] * randint(0, 1))
    return _two_tone(0.4 + 0.25 * pattern + 0.3 * _clouds())


def _keys():
    picture, ink = _mottled(), colour(tint=8)
    pitch = randint(16, 50)
    for row in range(0, SIDE, pitch):
        for column in range(-randrange(pitch), SIDE, pitch):
            cv2.rectangle(picture, (column, row), (column + pitch - 5, row + pitch - 5), ink, -1)
            cv2.putText(
                picture,
                chr(randint(65, 90)),
                (column + 3, row + pitch // 2),
                0,
                pitch / 90,
                [255 - level for level in ink],
                1,
                cv2.LINE_AA,
            )
    return picture


def _writing():
    picture = np.full((SIDE, SIDE, 3), colour(190, 255, 6), np.uint8)
    pitch = randint(7, 24)
    for row in range(0, SIDE + pitch, pitch):
        text = "".join(choice("abcdefghiklmnoprstu    ") for _ in range(randint(0, 90)))
        cv2.putText(picture, text, (0, row), 0, pitch / 36, (50, 40, 40), 1, cv2.LINE_AA)
    return picture


def _clutter():
    picture, tint = choice((_plain, _mottled, _wood))(), choice((10, 25, 60))
    for _ in range(int(log_uniform(3, 150))):
        size = log_uniform(3, 70)
        shape = (_point(), (size, size * log_uniform(0.3, 3)), uniform(0, 180))
        if chance(0.5):
            cv2.ellipse(picture, shape, colour(tint=tint), -1, cv2.LINE_AA)
        elif chance(0.7):
            cv2.fillConvexPoly(
                picture, cv2.boxPoints(shape).astype(int), colour(tint=tint), cv2.LINE_AA
            )
        else:
            cv2.line(picture, _point(60), _point(60), colour(tint=tint), randint(1, 5), cv2.LINE_AA)
    return picture


def _room():
    """Doors, windows, shelves and frames."""
    picture = _plain()
    for _ in range(randint(2, 14)):
        cv2.rectangle(
            picture, _point(120), _point(120), colour(tint=14), choice((-1, -1, 1, 2, 4, 8))
        )
    return cv2.addWeighted(picture, 0.85, _mottled(), 0.15, 0)


def _beside_a_face(bank):
    """A square of a training photograph that holds no part of its face, or None."""
    face = bank.draw(untouched=1)
    left, top = face.landmarks.min(0).astype(int)
    right, bottom = face.landmarks.max(0).astype(int)
    strip = choice(
        (
            face.picture[: max(top, 0)],
            face.picture[bottom:],
            face.picture[:, : max(left, 0)],
            face.picture[:, right:],
        )
    )
    if min(strip.shape[:2]) < 48:
        return None
    rows, columns = (max(0, SIDE - length) for length in strip.shape[:2])
    return cv2.copyMakeBorder(strip, 0, rows, 0, columns, cv2.BORDER_REFLECT)[:SIDE, :SIDE]


class Textures:
    def __init__(self, bank, count=1200):
        folder = Path(skimage.__file__).parent / "data"
        photographs = [cv2.imread(str(folder / name)) for name in _FREE_PHOTOGRAPHS]
        weighted = [
            (_plain, 1),
            (_mottled, 2),
            (_dappled, 2),
            (_wood, 2),
            (_weave, 1),
            (_keys, 1),
            (_writing, 1),
            (_clutter, 2),
            (_room, 3),
            (lambda: _beside_a_face(bank), 7),
            (lambda: choice(photographs), 3),
        ]
        makers = [maker for maker, weight in weighted for _ in range(weight)]
        self._pictures = []
        while len(self._pictures) < count:
            if (picture := choice(makers)()) is not None:
                self._pictures.append(picture)

    def draw(self, size, grey=False):
        picture = choice(self._pictures)
        centre = np.random.uniform(0.3, 0.7, 2) * camera.size_of(picture)
        degrees = choice((0, 90, 180, 270)) + gauss(0, 6) if chance(0.65) else uniform(0, 360)
        matrix = camera.view(centre, max(size) / SIDE * log_uniform(1, 2.8), degrees, size)
        picture = camera.warp(picture, matrix, size, cv2.BORDER_REFLECT)
        return cv2.cvtColor(picture, cv2.COLOR_BGR2GRAY) if grey else picture

    def behind(self, face, matrix, size):
        """The face's picture under `matrix`, on a texture. Head and shoulders always stay; the
        photograph's own background stays at times."""
        person = camera.warp(face.picture, matrix, size)
        small = (size[0] // 4, size[1] // 4)
        mask = np.zeros(small[::-1], np.uint8)
        centre, side = mesh.box(face.landmarks)
        if chance(0.4):
            width, height = camera.size_of(face.picture)
            shapes = [np.array([(0, 0), (width, 0), (width, 3 * height), (0, 3 * height)])]
        else:
            angles = np.linspace(0, 2 * np.pi, 16, endpoint=False)
            ring = np.column_stack([np.cos(angles), np.sin(angles)])
            head = ring * (uniform(0.55, 0.75), uniform(0.75, 0.9)) - (0, 0.2)
            body = ring * (uniform(1.1, 1.7), 2) + (0, 2.55)
            neck = ring * (0.4, 0.7) + (0, 0.4)
            shapes = [centre + side * shape for shape in (head, neck, body)]
        for shape in shapes:
            cv2.fillConvexPoly(mask, (camera.mapped(shape, matrix) * 4).astype(int), 255, shift=4)
        mask = cv2.resize(camera.blur(mask, log_uniform(0.4, 1.2) * max(size) / 160), size)
        return camera.blend(self.draw(size), person, mask)


def lay_cover(picture, centre, radius, textures):
    """Puts a hand, a mask or some object over `centre`. Returns the picture and where it is."""
    mask = np.zeros(picture.shape[:2], np.uint8)
    degrees, is_hand = uniform(0, 360), chance(0.45)
    if is_hand:
        layer = _hand(picture, mask, np.array(centre), radius, np.radians(degrees))
    else:
        shape = (
            tuple(map(float, centre)),
            (2 * radius * uniform(1, 1.8), 2 * radius * uniform(0.8, 1.1)),
            degrees,
        )
        if chance(0.5):
            cv2.ellipse(mask, shape, 255, -1, cv2.LINE_AA)
        else:
            cv2.fillConvexPoly(mask, cv2.boxPoints(shape).astype(int), 255, cv2.LINE_AA)
        layer = textures.draw(camera.size_of(picture), grey=picture.ndim == 2)
        if chance(0.3):
            layer = camera.tone(layer, uniform(0.1, 1), haze=0.9)
    return camera.blend(picture, layer, mask), mask


def skin_colour():
    red = uniform(80, 245)
    return np.array((red * uniform(0.52, 0.72), red * uniform(0.7, 0.82), red))


def _hand(picture, mask, centre, radius, angle):
    """Draws four fingers into `mask` and returns their shaded picture."""
    skin = picture.mean() * uniform(0.7, 1.4) if picture.ndim == 2 else skin_colour()
    layer = np.zeros_like(picture)
    along = np.array([np.cos(angle), np.sin(angle)])
    across = np.array([-np.sin(angle), np.cos(angle)])
    for finger in (-1.5, 1.5, -0.5, 0.5):
        middle = centre + across * finger * radius * 0.48
        ends = [
            tuple(map(int, middle + along * radius * reach)) for reach in (uniform(0.6, 1.1), -3)
        ]
        cv2.line(mask, *ends, 255, max(1, int(radius * 0.52)), cv2.LINE_AA)
        for girth, light in ((0.65, 0.62), (0.42, 0.88), (0.22, 1)):
            cv2.line(
                layer, *ends, np.atleast_1d(skin * light).tolist(), max(1, int(radius * girth))
            )
    return camera.blur(layer, max(0.5, radius * 0.04))
