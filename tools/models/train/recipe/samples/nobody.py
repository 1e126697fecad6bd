"""A face that is nobody's: the average of many generated ones."""

import cv2
import numpy as np

from ..data import camera, mesh

SYNTHETIC_FOLDERS = ("faker", "sfhq-t2i")
SIZE = (600, 800)
HEAD_WIDTH = 252
HEAD_CENTRE = (300, 385, 0)
_WALL, _SHIRT = (196, 188, 176), (112, 78, 54)
_HEAD, _NECK = (-0.22, 0.6, 0.7, 3), (0.7, 0.36, 0.9, 3)
_SHOULDERS, _COLLAR = (1.72, 1.15, 0.92, 1), (0.72, 0.3, 0.19, 1)


def _is_plain(points):
    frame = mesh.HeadFrame(points)
    return (
        abs(frame.yaw) < 7
        and abs(frame.pitch - 4) < 8
        and 100 < frame.width < 190
        and mesh.LIPS.openness(points) < 0.05
        and mesh.EYES[0].openness(points) > 0.27
    )


def _ellipse(down, half_width, half_height, softness):
    """A mask, measured in head widths from the centre of the head."""
    mask = np.zeros(SIZE[::-1], np.uint8)
    centre = (HEAD_CENTRE[0], HEAD_CENTRE[1] + down * HEAD_WIDTH)
    axes = (2 * half_width * HEAD_WIDTH, 2 * half_height * HEAD_WIDTH)
    cv2.ellipse(mask, (centre, axes, 0), 255, -1)
    return camera.blur(mask, softness)


def _lit(colour):
    light = np.linspace(1.08, 0.86, SIZE[1])[:, None] * np.linspace(1.04, 0.95, SIZE[0])
    return (light[..., None] * colour).astype(np.uint8)


def _before_a_wall(average, points):
    """Gives the average, which fades into haze around the face, an outline and a wall."""
    picture = camera.blend(_lit(_WALL), average, _ellipse(*_NECK))
    head = _ellipse(*_HEAD)
    cv2.fillConvexPoly(head, points[mesh.OVAL, :2].astype(int), 255, cv2.LINE_AA)
    return camera.blend(picture, average, camera.blur(head, 2))


def dressed(picture, points):
    """Adds the shirt. It goes on last, so that a moving chin does not pull at it."""
    shirt = cv2.subtract(_ellipse(*_SHOULDERS), _ellipse(*_COLLAR))
    cv2.fillConvexPoly(shirt, points[mesh.OVAL, :2].astype(int), 0)
    return camera.blend(picture, _lit(_SHIRT), camera.blur(shirt, 1))


def portrait(meshes, puppet):
    """The picture and its mesh."""
    chosen = {
        path: points
        for path, points in meshes.items()
        if path.parent.name in SYNTHETIC_FOLDERS and _is_plain(points)
    }
    shape = np.mean([mesh.HeadFrame(points).to_head(points) for points in chosen.values()], 0)
    target = shape * HEAD_WIDTH + HEAD_CENTRE

    total = np.zeros((*SIZE[::-1], 3))
    for path, points in chosen.items():
        frame = mesh.HeadFrame(points)
        roll = np.degrees(np.arctan2(frame.axes[0, 1], frame.axes[0, 0]))
        scale = HEAD_WIDTH / frame.width
        matrix = camera.view(points[:, :2].mean(0), scale, -roll, SIZE)
        matrix[:, 2] += target[:, :2].mean(0) - np.array(SIZE) / 2
        placed = np.column_stack([camera.mapped(points[:, :2], matrix), points[:, 2] * scale])
        total += puppet.morph(camera.warp(cv2.imread(str(path)), matrix, SIZE), placed, target)

    average = (total / len(chosen)).astype(np.uint8)
    average = cv2.addWeighted(average, 1.9, camera.blur(average, 3), -0.9, 0)
    average = camera.noise(camera.saturate(camera.tone(average, 1.42, 1.1), 0.85), 1.5)
    return _before_a_wall(average, target), target
