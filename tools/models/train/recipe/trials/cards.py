"""Trials of the card net. Each yields pairs of a description and a figure."""

import cv2
import numpy as np

from ..data import camera, specimens
from ..dice import chance, choice, uniform
from ..nets import card
from .bench import share
from .faces import faceless
from .material import LANDSCAPE, PORTRAIT, webcam


def _overlap(found, truth):
    found, truth = cv2.convexHull(np.float32(found)), cv2.convexHull(np.float32(truth))
    shared, _ = cv2.intersectConvexConvex(found, truth)
    return shared / (cv2.contourArea(found) + cv2.contourArea(truth) - shared)


def _scenes(bench):
    for _ in range(500):
        size, with_portrait = choice((PORTRAIT, LANDSCAPE)), chance(0.5)
        document = specimens.specimen(bench.sitters, bench.backgrounds, with_portrait)
        corners = card.held_corners(document.shape[1] / document.shape[0])
        corners -= (corners.min(0) + corners.max(0)) / 2
        corners *= uniform(0.55, 0.92) * (size / np.ptp(corners, axis=0)).min()
        corners += np.divide(size, 2) + (size - np.ptp(corners, axis=0)) * np.random.uniform(
            -0.4, 0.4, 2
        )
        picture = card.lay(document, bench.backgrounds.draw(size), corners)
        if chance(0.3):
            card.add_fingers(picture, corners)
        if chance(0.3):
            picture = camera.glare(picture, uniform(0.2, 0.9), uniform(0.05, 0.2))
        yield webcam(camera.uneven_light(picture, 0.15)), (*corners.ravel(), with_portrait)


def cards(bench):
    results = bench.show("card", "cards", lambda: _scenes(bench))
    overlaps = np.array(
        [
            _overlap(record["points"], np.reshape(truth[:8], (4, 2))) if record["found"] else 0
            for record, truth in results
        ]
    )
    yield "cards found", share(record["found"] for record, _ in results)
    yield "mean overlap", f"{overlaps.mean():.3f}"
    yield "mean overlap of those found", f"{overlaps[overlaps > 0].mean():.3f}"
    yield "portrait or none told right", share(
        record["attributes"]["face"] == truth[8] for record, truth in results if record["found"]
    )
    yield "pictures without a card that have one", share(
        record["found"] for record, _ in bench.show("card", "faceless", lambda: faceless(bench))
    )
    yield "selfies taken for a card", share(
        record["found"]
        for record, _ in bench.show(
            "card",
            "selfies",
            lambda: ((webcam(each.selfie(wander=1)), None) for each in bench.sitters.frontal),
        )
    )
