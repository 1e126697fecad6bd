"""Moves a photographed head along its 3D mesh."""

from dataclasses import dataclass

import cv2
import numpy as np

from . import expressions, mesh


@dataclass(frozen=True)
class Motion:
    yaw: float = 0  # Degrees; the nose goes right.
    pitch: float = 0  # Degrees; the nose goes down.
    nearness: float = 0  # The head's width over its distance from the lens.
    jaw_drop: float = 0  # In head widths.
    pucker: float = 0  # The share by which the mouth narrows.
    closure: tuple = (0, 0)  # Of the left and the right eye; 1 is shut.
    reshaping: float = 0  # The size of random changes to the features, in head widths.
    lids: expressions.Lids = expressions.Lids()
    mouth: expressions.Mouth = expressions.Mouth()


def warp_triangles(picture, before, after, triangles):
    """Moves each triangle from `before` to `after`; later triangles cover earlier ones."""
    height, width = picture.shape[:2]
    owner = np.zeros((height, width), np.uint16)
    for number, corners in enumerate(np.rint(after[triangles, :2] * 16).astype(np.int32), 1):
        cv2.fillConvexPoly(owner, corners, number, shift=4)

    # The slight damping keeps the map of a collapsed triangle finite.
    centres = after[triangles, :2].mean(1, keepdims=True)
    spokes = after[triangles, :2] - centres
    shifts = (before - after)[triangles, :2]
    turned = spokes.transpose(0, 2, 1)
    slopes = np.linalg.solve(turned @ spokes + 0.02 * np.eye(2), turned @ shifts)
    maps = np.concatenate([slopes, shifts.mean(1, keepdims=True) - centres @ slopes], 1)
    maps = np.vstack([np.zeros((1, 3, 2)), maps]).astype(np.float32) + np.eye(3, 2, dtype="f")

    x, y = np.arange(width, dtype="f"), np.arange(height, dtype="f")[:, None]
    source = [
        maps[:, 0, axis].take(owner) * x
        + maps[:, 1, axis].take(owner) * y
        + maps[:, 2, axis].take(owner)
        for axis in (0, 1)
    ]
    return cv2.remap(picture, *source, cv2.INTER_LINEAR, borderMode=cv2.BORDER_REPLICATE)


class Puppet:
    """Hair and neck follow the face through two rings around it: the inner one moves with the
    head, the outer one stays with the background."""

    _INNER_RING, _OUTER_RING = 1.4, 2.2

    def __init__(self, meshes, triangles):
        self.mean_shape = np.mean([mesh.HeadFrame(each).to_head(each) for each in meshes], 0)
        self._face_triangles = triangles
        count = len(mesh.OVAL)
        oval, inner, outer = (
            [*ring, ring[0]]
            for ring in (
                mesh.OVAL,
                mesh.POINT_COUNT + np.arange(count),
                mesh.POINT_COUNT + count + np.arange(count),
            )
        )
        self._ring_triangles = np.array(mesh.strip(inner, outer) + mesh.strip(oval, inner))
        self._jaw_share, self._mouth_share = self._mouth_weights()

    def _mouth_weights(self):
        """How much each point follows the jaw, and how much the corners of the mouth."""
        x, y, _ = self.mean_shape.T
        seam = (self.mean_shape[mesh.LIPS.upper] + self.mean_shape[mesh.LIPS.lower]) / 2
        centre, half_width = seam[:, 0].mean(), np.ptp(seam[:, 0]) / 2
        below = y - np.interp(x, seam[:, 0], seam[:, 1])
        parted = np.sqrt(np.clip(1 - ((x - centre) / half_width) ** 2, 0, 1))
        parted += (1 - parted) * np.clip(abs(below) / 0.22, 0, 1)
        corner_share = 0.42
        jaw = corner_share + parted * np.where(below > 0, 1 - corner_share, -corner_share)
        jaw -= 0.12 * parted * (below <= 0) * np.exp(-((below / 0.09) ** 2))  # The upper lip lifts.
        return jaw, np.exp(-((below / 0.15) ** 2) - ((x - centre) / 0.33) ** 4)

    def _express(self, shape, motion):
        shape = shape + np.outer(self._jaw_share, (0, 1, 0.45)) * motion.jaw_drop
        shape[:, 0] -= (
            motion.pucker * self._mouth_share * (shape[:, 0] - shape[mesh.LIPS.upper, 0].mean())
        )
        if motion.reshaping:
            for centre in shape[np.random.randint(0, len(shape), 5), :2]:
                push = np.random.normal(0, motion.reshaping, 3)
                for side in (1, -1):
                    distance = np.linalg.norm(shape[:, :2] - centre * (side, 1), axis=1)
                    shape += np.outer(np.exp(-((distance / 0.25) ** 2)), push * (side, 1, 1))
        return shape

    @staticmethod
    def _ring(shape, size):
        oval = shape[mesh.OVAL]
        return (oval - oval.mean(0)) * (size, size, 0.3) + oval.mean(0) * (1, 1, 0)

    @staticmethod
    def _turn(points, frame, motion):
        rotation, _ = cv2.Rodrigues(np.radians([motion.pitch, -motion.yaw, 0.0]))
        turned = (points - frame.origin) @ rotation.T
        turned[:, :2] /= 1 + motion.nearness * (turned[:, 2:] / frame.width + 0.3)
        return turned + frame.origin

    def _with_rings(self, shape, frame, motion, still_shape):
        moving = frame.to_picture(np.vstack([shape, self._ring(shape, self._INNER_RING)]))
        still = frame.to_picture(self._ring(still_shape, self._OUTER_RING))
        return np.vstack([self._turn(moving, frame, motion), still])

    def _warp(self, picture, before, after):
        far_first = np.argsort(-after[self._face_triangles, 2].mean(1))
        triangles = np.vstack([self._ring_triangles, self._face_triangles[far_first]])
        return warp_triangles(picture, before, after, triangles)

    def morph(self, picture, points, target):
        """The picture with its face reshaped to the mesh `target`."""
        frame = mesh.HeadFrame(target)
        still = frame.to_head(target)
        return self._warp(
            picture,
            *(
                self._with_rings(frame.to_head(each), frame, Motion(), still)
                for each in (points, target)
            )
        )

    def move(self, picture, points, motion):
        """The changed picture and its mesh."""
        picture, points = picture.copy(), points.copy()
        for side, closure in enumerate(motion.closure):
            if closure:
                expressions.close_eye(picture, points, side, closure, motion.lids)

        frame = mesh.HeadFrame(points)
        shape = frame.to_head(points)
        before = self._with_rings(shape, frame, Motion(), shape)
        after = self._with_rings(self._express(shape, motion), frame, motion, shape)
        picture = self._warp(picture, before, after)
        if motion.jaw_drop:
            expressions.paint_mouth(picture, after, motion.mouth)
        return picture, after[: mesh.POINT_COUNT]
