"""The 478-point 3D face mesh that labels the photographs, and the engine's 106 landmarks on it.

Left and right are the picture's. x points right, y down and z away from the camera.
"""

import json
from dataclasses import dataclass
from pathlib import Path

import numpy as np

POINT_COUNT = 478
# fmt: off
OVAL = [10, 338, 297, 332, 284, 251, 389, 356, 454, 323, 361, 288, 397, 365, 379, 378, 400, 377,
        152, 148, 176, 149, 150, 136, 172, 58, 132, 93, 234, 127, 162, 21, 54, 103, 67, 109]
# fmt: on
EARS = [234, 454]


@dataclass(frozen=True)
class Rim:
    """The two edges of an eye or of the mouth, each from the left corner to the right one."""

    upper: list
    lower: list

    def openness(self, points):
        """The gap in the middle over the width."""
        middle = len(self.upper) // 2
        gaps = (points[self.upper] - points[self.lower])[middle - 1 : middle + 2]
        width = np.linalg.norm(points[self.upper[0]] - points[self.upper[-1]])
        return np.linalg.norm(gaps, axis=1).mean() / width


# fmt: off
EYES = (Rim([33, 246, 161, 160, 159, 158, 157, 173, 133],
            [33, 7, 163, 144, 145, 153, 154, 155, 133]),
        Rim([362, 398, 384, 385, 386, 387, 388, 466, 263],
            [362, 382, 381, 380, 374, 373, 390, 249, 263]))
PUPILS = (468, 473)
LIPS = Rim([78, 191, 80, 81, 82, 13, 312, 311, 310, 415, 308],
           [78, 95, 88, 178, 87, 14, 317, 402, 318, 324, 308])

# Landmarks 0 to 32 are spread along the jaw; 33 to 105 are these points of the mesh.
_JAW = OVAL[29:6:-1]
_JAW_LANDMARKS = 33
_FEATURES = [
    70, 63, 105, 66, 107, 336, 296, 334, 293, 300,  # 33: upper edges of the brows
    168, 197, 5, 4, 98, 97, 2, 326, 327,  # 43: bridge, tip (46) and base of the nose
    33, 160, 158, 133, 153, 144, 362, 385, 387, 263, 373, 380,  # 52: outlines of the eyes
    53, 52, 65, 55, 285, 295, 282, 283,  # 64: lower edges of the brows
    159, 145, 468, 386, 374, 473,  # 72: upper lid, lower lid and pupil of each eye
    193, 417, 198, 420, 129, 358,  # 78: sides of the nose
    61, 40, 37, 0, 267, 270, 291, 321, 314, 17, 84, 91,  # 84: outer lips
    78, 81, 13, 311, 308, 402, 14, 178,  # 96: inner lips
    468, 473,  # 104: the pupils again
]
LANDMARK_COUNT = _JAW_LANDMARKS + len(_FEATURES)
PUPIL_LANDMARKS = [74, 77]
KEY_LANDMARKS = [74, 77, 46, 84, 90]

# The landmark that takes each one's place in a mirrored face.
MIRRORED = [*range(32, -1, -1), *range(42, 32, -1), 43, 44, 45, 46, *range(51, 46, -1),
            61, 60, 59, 58, 63, 62, 55, 54, 53, 52, 57, 56, *range(71, 63, -1),
            75, 76, 77, 72, 73, 74, 79, 78, 81, 80, 83, 82,
            *range(90, 83, -1), *range(95, 90, -1), *range(100, 95, -1), 103, 102, 101, 105, 104]
# fmt: on


def landmarks(points):
    along = np.linspace(0, len(_JAW) - 1, _JAW_LANDMARKS)
    jaw = [np.interp(along, range(len(_JAW)), points[_JAW, axis]) for axis in (0, 1)]
    return np.vstack([np.transpose(jaw), points[_FEATURES, :2]]).astype(np.float32)


def box(points):
    """The centre and the side of the square that stands for a face with these landmarks."""
    low, high = points.min(0), points.max(0)
    return (low + high) / 2, float((high - low).mean())


class HeadFrame:
    """Coordinates that turn with the head: origin between the ears, unit the head's width."""

    def __init__(self, points):
        self.origin = points[EARS].mean(0)
        across = points[EARS[1]] - points[EARS[0]]
        self.width = np.linalg.norm(across)
        across = across / self.width
        down = points[OVAL[len(OVAL) // 2]] - points[OVAL[0]]
        down = down - across * (down @ across)
        down /= np.linalg.norm(down)
        self.axes = np.array([across, down, np.cross(across, down)])
        self.yaw = np.degrees(np.arcsin(across[2]))
        self.pitch = np.degrees(np.arcsin(down[2]))

    def to_head(self, points):
        return (points - self.origin) @ self.axes.T / self.width

    def to_picture(self, points):
        return points @ self.axes * self.width + self.origin


def read_meshes(workspace, photographs=None):
    """The mesh of each of the photographs (by default those for training) that has one, by path.
    Pixel centres are whole numbers."""
    wanted = set(photographs or workspace.training_photographs())
    with open(workspace.meshes) as lines:
        meshes = {
            Path(record["path"]): np.reshape(record["points"], (-1, 3)) - (0.5, 0.5, 0)
            for record in map(json.loads, lines)
        }
    return {path: meshes[path] for path in sorted(wanted & meshes.keys())}


def read_triangles(workspace):
    """The mesh's triangles, with the eyes and the mouth closed over."""
    skin = np.array(json.loads(workspace.mesh_edges.read_text()))[:, 0].reshape(-1, 3)
    return np.vstack([skin, *(strip(rim.upper, rim.lower) for rim in (*EYES, LIPS))])


def strip(one, other):
    """Triangles between two rows of points."""
    quads = zip(one, one[1:], other[1:], other)
    return [
        corners
        for a, b, c, d in quads
        for corners in ((a, b, c), (a, c, d))
        if len(set(corners)) == 3
    ]
