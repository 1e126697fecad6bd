"""Simulated presentation attacks: a portrait on paper or on a screen, held before the camera."""

import math

import cv2
import numpy as np

from ..dice import chance, choice, colour, gauss, log_uniform, randint, uniform
from . import camera
from .specimens import outline_mask
from .textures import skin_colour

# The share of attacks held so close that no edge shows.
FILLING_THE_FRAME = 0.35


def _ripples(picture, period, depth, coloured):
    """Interference of two grids, such as a screen's and the sensor's."""
    height, width = picture.shape[:2]
    x, y = np.linspace(-1, 1, width, dtype="f"), np.linspace(-1, 1, height, dtype="f")[:, None]
    angle, bend = uniform(0, np.pi), gauss(0, 0.2)
    phase = math.cos(angle) * x + math.sin(angle) * y + bend * (x * x - y * y)
    phase *= np.pi * width / period
    waves = [
        cv2.convertScaleAbs(np.sin(phase + shift), alpha=128 * depth, beta=128)
        for shift in ((0, 2.1, 4.2) if coloured else (0,))
    ]
    return cv2.multiply(picture, cv2.merge(waves if coloured else waves * 3), scale=1 / 128)


def _printed(picture):
    picture = camera.saturate(picture, 0 if chance(0.1) else uniform(0.5, 1))
    picture = camera.tone(picture, uniform(0.8, 1), uniform(0.8, 1.4), uniform(0.08, 0.25), 0.05)
    if chance(0.6):  # The bands that a print head leaves.
        rows = np.clip(
            np.random.normal(128, uniform(3, 8), (len(picture) // randint(1, 3), 1)), 0, 255
        )
        bands = cv2.resize(rows.astype(np.uint8), camera.size_of(picture))
        picture = cv2.multiply(picture, camera.spread(bands, picture), scale=1 / 128)
    return picture, colour(205, 250, 4), randint(4, 22) * chance(0.7)


def _displayed(picture):
    picture = camera.tone(picture, uniform(1, 1.4), uniform(0.9, 1.4), uniform(0, 0.15), 0.04)
    picture = cv2.multiply(picture, (uniform(1, 1.2), 1, uniform(0.85, 1), 0))
    return picture, colour(5, 45, 3) if chance(0.85) else colour(170, 240, 3), randint(5, 22)


def _grid(size, period, angle):
    """The coordinates of each pixel along and across a grid of `period` pixels, in turns."""
    x, y = np.meshgrid(np.arange(size[0], dtype="f"), np.arange(size[1], dtype="f"))
    cos, sin = math.cos(angle), math.sin(angle)
    return (cos * x + sin * y) / period, (cos * y - sin * x) / period


def _modulated(picture, planes, depth):
    """`picture` times 1 + `depth` x each plane, which runs from -1 to 1."""
    gains = [cv2.convertScaleAbs(plane, alpha=128 * depth, beta=128) for plane in planes]
    return cv2.multiply(picture, cv2.merge(gains), scale=1 / 128)


def _halftone(picture):
    """The dots of a printer's screen, each ink at its own angle, and the paper's fibres."""
    period, angles = uniform(2.2, 4.5), np.radians([uniform(0, 90)] * 3) + np.radians((0, 30, 60))
    planes = []
    for angle in angles:
        along, across = _grid(camera.size_of(picture), period, angle)
        planes.append(np.cos(2 * np.pi * along) * np.cos(2 * np.pi * across))
    picture = _modulated(picture, planes, uniform(0.08, 0.3))
    fibres = camera.blur(np.random.normal(0, 1, picture.shape[:2]).astype("f"), uniform(0.6, 2))
    fibres *= 1 / max(float(fibres.std()), 1e-6)
    return _modulated(picture, [fibres] * 3, uniform(0.02, 0.07))


def _pixel_grid(picture):
    """A screen's red, green and blue stripes, and the dark lines between its rows."""
    period = uniform(2.5, 6)
    along, across = _grid(camera.size_of(picture), period, np.radians(gauss(0, 2)))
    rows = np.cos(2 * np.pi * across)
    planes = [0.6 * np.cos(2 * np.pi * (along - shift)) + 0.4 * rows for shift in (2 / 3, 1 / 3, 0)]
    return _modulated(picture, planes, uniform(0.08, 0.35))


def _second_camera(picture):
    """The colour, tone and compression of the camera that took the portrait."""
    picture = camera.tone(picture, uniform(0.85, 1.15), np.exp(gauss(0, 0.2)), cast=0.08)
    picture = camera.saturate(picture, uniform(0.6, 1.35))
    return camera.compress(picture, randint(45, 92))


def fill_frame(portrait):
    """The portrait on paper or on a screen, held so close that neither an edge nor a bezel shows:
    only the print's dots and fibres, or the screen's grid, moire, gloss and glare give it away."""
    size, on_screen = camera.size_of(portrait), chance(0.5)
    copy = (_displayed if on_screen else _printed)(_second_camera(portrait))[0]
    copy = _pixel_grid(copy) if on_screen else _halftone(copy)
    centre = np.array(size) / 2 + np.random.normal(0, 0.03 * size[0], 2)
    own = np.float32([(0, 0), (1, 0), (1, 1), (0, 1)]) * size
    corners = camera.mapped(own, camera.view(centre, uniform(1.03, 1.2), gauss(0, 2), size))
    matrix = cv2.getPerspectiveTransform(
        own.astype("f"), (corners + np.random.normal(0, 0.02 * size[0], (4, 2))).astype("f")
    )
    shown = cv2.warpPerspective(copy, matrix, size, borderMode=cv2.BORDER_REFLECT)
    if on_screen or chance(0.4):
        period = log_uniform(3, 22) if on_screen else uniform(2.5, 4)
        shown = _ripples(shown, period, uniform(0.04, 0.14), on_screen and chance(0.6))
    if chance(0.7):  # Gloss, or a lamp's reflection.
        shown = camera.glare(shown, uniform(0.1, 0.6), log_uniform(0.1, 0.7))
    return shown


def present(portrait, surroundings):
    """The portrait, reproduced and shown in front of `surroundings`, whose size it has."""
    if chance(FILLING_THE_FRAME):
        return fill_frame(portrait)
    size, on_screen = camera.size_of(portrait), chance(0.55)
    copy, rim_colour, rim = (_displayed if on_screen else _printed)(portrait)
    if chance(0.5):
        copy = camera.glare(copy, uniform(0.15, 0.7), log_uniform(0.1, 0.5))
    chin = rim * choice((1, 1, 2, 3))
    sheet = cv2.copyMakeBorder(copy, chin, chin, rim, rim, cv2.BORDER_CONSTANT, value=rim_colour)
    sheet_size = np.array(camera.size_of(sheet))
    sheet = np.dstack([sheet, outline_mask(tuple(sheet_size), randint(4, 20) if on_screen else 1)])

    own = np.float32([(0, 0), (1, 0), (1, 1), (0, 1)]) * sheet_size
    scale = uniform(0.6, 0.92) * size[0] / sheet_size[0]
    matrix = camera.view(sheet_size / 2, scale, gauss(0, 6), size)
    corners = camera.mapped(own, matrix) + np.random.normal(0, 4, (4, 2))
    corners += np.random.normal(0, 0.06 * size[0], 2)
    matrix = cv2.getPerspectiveTransform(own.astype("f"), corners.astype("f"))
    *planes, mask = cv2.split(cv2.warpPerspective(sheet, matrix, size))
    shown = cv2.merge(planes)
    if on_screen and chance(0.5):
        period = log_uniform(3, 22) if on_screen else uniform(2.5, 4)
        shown = _ripples(shown, period, uniform(0.05, 0.16), on_screen and chance(0.6))
    picture = camera.blend(surroundings, shown, mask)

    for edge in ((0, 3), (1, 2)):
        if chance(0.35):  # A thumb.
            grip = np.average(corners[list(edge)], axis=0, weights=(1, uniform(0.7, 4)))
            cv2.ellipse(
                picture,
                (tuple(grip), (uniform(28, 50), uniform(15, 24)), gauss(0, 30)),
                skin_colour().tolist(),
                -1,
                cv2.LINE_AA,
            )
    return picture
