"""Frames made from the photographs that are kept for measuring."""

import cv2
import numpy as np

from ..data import camera, mesh
from ..data.face_bank import Face
from ..dice import choice, gauss, log_uniform, randint, uniform

PORTRAIT, LANDSCAPE = (480, 640), (640, 480)
_BACKGROUND_HEIGHT = 900


def webcam(picture):
    """Softness, a colour cast, noise and compression."""
    picture = camera.tone(camera.blur(picture, uniform(0.4, 1.2)), uniform(0.7, 1.15), cast=0.06)
    return camera.compress(camera.noise(picture, uniform(2, 8)), randint(40, 85))


class Backgrounds:
    """Crops of photographs without people or cards. Stands in for `Textures`."""

    def __init__(self, folder):
        # Several sizes of one picture count once.
        paths = {path.stem.split("_")[0]: path for path in sorted(folder.rglob("*.jpg"))}
        self.pictures = []
        for path in paths.values():
            picture = cv2.imread(str(path), cv2.IMREAD_REDUCED_COLOR_2)
            scale = _BACKGROUND_HEIGHT / len(picture)
            self.pictures.append(
                cv2.resize(picture, None, fx=scale, fy=scale, interpolation=cv2.INTER_AREA)
            )

    def draw(self, size, grey=False):
        picture = choice(self.pictures)
        centre = np.random.uniform(0.25, 0.75, 2) * camera.size_of(picture)
        matrix = camera.view(
            centre,
            max(size) / _BACKGROUND_HEIGHT * log_uniform(1, 3),
            choice((0, 0, 90, 180)) + gauss(0, 8),
            size,
        )
        return camera.warp(picture, matrix, size, cv2.BORDER_REFLECT)


class Sitter:
    """One studio photograph."""

    def __init__(self, path, points):
        self.name, self.points = path.stem, points
        self.picture = cv2.imread(str(path))
        self.landmarks = mesh.landmarks(points)

    def face(self):
        return Face(self.picture, self.landmarks, None, 0)

    def framing(self, size=PORTRAIT, share=0.55, wander=0.0):
        """The map to a frame in which the face takes `share` of the shorter side. With `wander` 1
        it may lie anywhere in the frame."""
        centre, side = mesh.box(self.landmarks)
        width = share * min(size)
        matrix = camera.view(
            centre, width / np.ptp(self.landmarks[:, 0]), gauss(0, 6) * wander, size
        )
        room = np.maximum(np.array(size) - 1.15 * width * side / np.ptp(self.landmarks[:, 0]), 0)
        matrix[:, 2] += wander * room * np.random.uniform(-0.5, 0.5, 2)
        return matrix

    def selfie(self, size=PORTRAIT, share=0.55, wander=0.0):
        return camera.warp(self.picture, self.framing(size, share, wander), size)

    def selfie_before(self, background, share, wander):
        """With the studio's plain wall replaced."""
        size = camera.size_of(background)
        matrix = self.framing(size, share, wander)
        return camera.blend(
            background,
            camera.warp(self.picture, matrix, size),
            camera.warp(self._silhouette(), matrix, size),
        )

    def dressed_before(self, wall, clothing, size=PORTRAIT, share=0.55):
        """Before a plain wall of the grey level `wall`, in clothes of the grey level `clothing`
        that keep the folds of the sitter's own."""
        person = self._silhouette()
        brow, chin = self.points[mesh.OVAL[0], 1], self.points[mesh.OVAL[len(mesh.OVAL) // 2], 1]
        rows = np.arange(len(self.picture))[:, None]
        clothes = (person > 127) & (rows > chin + 0.3 * (chin - brow))
        dressed = self.picture.copy()
        if clothes.any():
            grey = cv2.cvtColor(self.picture, cv2.COLOR_BGR2GRAY).astype(np.float32)
            folds = np.clip(grey[clothes] / max(grey[clothes].mean(), 1), 0.6, 1.4)
            dressed[clothes] = np.clip(clothing * folds, 0, 255).astype(np.uint8)[:, None]
        matrix = self.framing(size, share)
        return camera.blend(
            np.full((size[1], size[0], 3), wall, np.uint8),
            camera.warp(dressed, matrix, size),
            camera.warp(person, matrix, size),
        )

    def _silhouette(self):
        wall = np.zeros(np.add(self.picture.shape[:2], 2), np.uint8)
        cv2.floodFill(
            camera.blur(self.picture, 1),
            wall,
            (3, 3),
            0,
            (1,) * 3,
            (1,) * 3,
            cv2.FLOODFILL_MASK_ONLY | 255 << 8,
        )
        mask = cv2.erode(255 - wall[1:-1, 1:-1], np.ones((3, 3)))
        cv2.fillConvexPoly(mask, self.points[mesh.OVAL, :2].astype(int), 255)
        return camera.blur(mask, 1)


class Sitters:
    """The people kept for measuring. Stands in for `FaceBank`."""

    def __init__(self, workspace):
        meshes = mesh.read_meshes(workspace, workspace.measuring_photographs())
        everyone = [Sitter(path, points) for path, points in meshes.items()]
        self.frontal = [each for each in everyone if each.name.endswith("_front")]
        self.neutral = [each for each in self.frontal if "neutral" in each.name]
        self.turned = [each for each in everyone if each.name.endswith("3quarter")]

    def draw(self, untouched):
        return choice(self.frontal).face()


def other_sitters(workspace, least_yaw, most_yaw, most_pitch=15):
    """Those of the training photographs whose face turns sideways by `least_yaw` to `most_yaw`
    degrees either way, and up or down by less than `most_pitch`."""
    sitters = []
    for path, points in mesh.read_meshes(workspace).items():
        head = mesh.HeadFrame(points)
        if least_yaw <= abs(head.yaw) < most_yaw and abs(head.pitch) < most_pitch:
            sitters.append(Sitter(path, points))
    return sitters
