"""Trials of the card net. Each yields pairs of a description and a figure."""

import cv2
import numpy as np

from ..data import camera, specimens
from ..dice import chance, choice, gauss, uniform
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


def _from_above(aspect):
    """The corners of a sheet on a desk, photographed from above by a camera tipped 10 to 35
    degrees, centred and 2 wide."""
    tip, direction = np.radians(uniform(10, 35)), uniform(0, 2 * np.pi)
    axis = tip * np.array([np.cos(direction), np.sin(direction), 0])
    rotation, _ = cv2.Rodrigues(axis + np.radians([0, 0, gauss(0, 15)]))
    square = np.array([(-1, -1), (1, -1), (1, 1), (-1, 1)], float)
    corners = np.column_stack([square * (aspect, 1), np.zeros(4)]) @ rotation.T
    corners = corners[:, :2] / (1 + corners[:, 2:] / uniform(2, 4))
    return corners * 2 / np.ptp(corners[:, 0])


def _framed(corners, size):
    corners = corners - (corners.min(0) + corners.max(0)) / 2
    corners *= uniform(0.55, 0.92) * (size / np.ptp(corners, axis=0)).min()
    return (
        corners
        + np.divide(size, 2)
        + (size - np.ptp(corners, axis=0)) * np.random.uniform(-0.4, 0.4, 2)
    )


def _papers(bench):
    for _ in range(200):
        size = choice((PORTRAIT, LANDSCAPE))
        sheet = specimens.paper(bench.backgrounds)
        corners = _framed(_from_above(sheet.shape[1] / sheet.shape[0]), size)
        picture = card.lay(sheet, bench.backgrounds.draw(size), corners)
        if chance(0.3):
            picture = camera.glare(picture, uniform(0.2, 0.9), uniform(0.05, 0.2))
        yield webcam(camera.uneven_light(picture, 0.15)), corners.ravel()


def _outlines(results):
    """Each overlap with the true outline, a miss counting as 0."""
    return np.array(
        [
            _overlap(record["points"], np.reshape(truth[:8], (4, 2))) if record["found"] else 0
            for record, truth in results
        ]
    )


def cards(bench):
    results = bench.show("card", "cards", lambda: _scenes(bench))
    overlaps = _outlines(results)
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


def papers(bench):
    """Printed sheets and receipts photographed from above at an angle: no card, but a document
    whose outline the card net should find."""
    results = bench.show("card", "papers", lambda: _papers(bench))
    overlaps = _outlines(results)
    yield "papers found", share(record["found"] for record, _ in results)
    yield "papers' mean overlap; median", f"{overlaps.mean():.3f}; {np.median(overlaps):.3f}"
    yield "papers' overlap of 0.9 or more", share(overlaps >= 0.9)
