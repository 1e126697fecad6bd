"""Simulated presentation attacks: a portrait on paper or on a screen, held before the camera."""

import math

import cv2
import numpy as np

from ..dice import chance, choice, colour, gauss, log_uniform, randint, uniform
from . import camera
from .specimens import outline_mask
from .textures import skin_colour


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


def present(portrait, surroundings):
    """The portrait, reproduced and shown in front of `surroundings`, whose size it has."""
    size, on_screen, fills_frame = camera.size_of(portrait), chance(0.55), chance(0.3)
    copy, rim_colour, rim = (_displayed if on_screen else _printed)(portrait)
    if chance(0.5):
        copy = camera.glare(copy, uniform(0.15, 0.7), log_uniform(0.1, 0.5))
    chin = rim * choice((1, 1, 2, 3))
    sheet = cv2.copyMakeBorder(copy, chin, chin, rim, rim, cv2.BORDER_CONSTANT, value=rim_colour)
    sheet_size = np.array(camera.size_of(sheet))
    sheet = np.dstack([sheet, outline_mask(tuple(sheet_size), randint(4, 20) if on_screen else 1)])

    own = np.float32([(0, 0), (1, 0), (1, 1), (0, 1)]) * sheet_size
    scale = uniform(1.1, 1.25) if fills_frame else uniform(0.6, 0.92) * size[0] / sheet_size[0]
    matrix = camera.view(sheet_size / 2, scale, gauss(0, 2 if fills_frame else 6), size)
    corners = camera.mapped(own, matrix) + np.random.normal(0, 4, (4, 2))
    if not fills_frame:
        corners += np.random.normal(0, 0.06 * size[0], 2)
    matrix = cv2.getPerspectiveTransform(own.astype("f"), corners.astype("f"))
    *planes, mask = cv2.split(cv2.warpPerspective(sheet, matrix, size))
    shown = cv2.merge(planes)
    if fills_frame or (on_screen and chance(0.5)):
        period = log_uniform(3, 22) if on_screen else uniform(2.5, 4)
        shown = _ripples(shown, period, uniform(0.05, 0.16), on_screen and chance(0.6))
    picture = camera.blend(surroundings, shown, mask)

    for edge in ((0, 3), (1, 2)):
        if not fills_frame and chance(0.35):  # A thumb.
            grip = np.average(corners[list(edge)], axis=0, weights=(1, uniform(0.7, 4)))
            cv2.ellipse(
                picture,
                (tuple(grip), (uniform(28, 50), uniform(15, 24)), gauss(0, 30)),
                skin_colour().tolist(),
                -1,
                cv2.LINE_AA,
            )
    return picture
