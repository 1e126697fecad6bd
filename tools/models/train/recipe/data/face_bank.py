"""Every training face in many poses and expressions, made once and shared by all face nets."""

import multiprocessing
from dataclasses import dataclass
from functools import partial

import cv2
import numpy as np

from .. import dice
from ..dice import chance, gauss, uniform
from . import mesh
from .expressions import Lids, Mouth
from .puppet import Motion, Puppet

VARIANTS = 16
SMALLEST_FACE, LARGEST_FACE = 56, 176
# How far a stored picture reaches from the centre of its face, in face sizes.
REACH = 1.3
# Gap over width. Between the two the mesh cannot tell a photograph's shut eye from a narrow one.
SHUT_EYE, OPEN_EYE = 0.122, 0.16
# Open eyes narrower than this are few, and easily taken for shut ones.
NARROW_EYE = 0.21


@dataclass
class Face:
    picture: np.ndarray
    landmarks: np.ndarray
    eye_openness: np.ndarray  # Gap over width, left and right.
    turn: float  # Degrees away from the camera.


def _trimmed(path, points):
    picture = cv2.imread(str(path))
    centre, size = mesh.box(mesh.landmarks(points))
    left, top = np.maximum(centre - REACH * size, 0).astype(int)
    right, bottom = (centre + REACH * size).astype(int)
    scale = min(1, LARGEST_FACE / size)
    picture = cv2.resize(
        picture[top:bottom, left:right], None, fx=scale, fy=scale, interpolation=cv2.INTER_AREA
    )
    return picture, (points - (left - 0.5, top - 0.5, 0)) * scale - (0.5, 0.5, 0)


def _random_motion(points):
    frame = mesh.HeadFrame(points)
    # A turned face hides one cheek, and turning it back would smear what is left of it.
    yaw = np.clip(gauss(0, 17), -34, 34) * (1 if abs(frame.yaw) < 15 else 0.35)
    pitch = np.clip(gauss(0, 17), -32 - frame.pitch, 36 - frame.pitch)
    calm = uniform(0, 0.5) if chance(0.4) else 1
    closure = dice.choice((0, 0, 0, 0, 0, 1, 1, uniform(0.25, 0.95)))
    closures = [closure, closure]
    if chance(0.1):
        closures[dice.randrange(2)] = 0
    opens = chance(0.3) and mesh.LIPS.openness(points) < 0.3
    jaw_drop = uniform(0.02, 0.28) if opens else 0
    return Motion(
        yaw=yaw * calm,
        pitch=pitch * calm,
        nearness=uniform(0, 0.55),
        jaw_drop=jaw_drop,
        pucker=jaw_drop * uniform(0, 1.1) if opens else gauss(0, 0.05),
        closure=tuple(closures),
        reshaping=uniform(0.002, 0.016),
        lids=Lids.random(),
        mouth=Mouth.random(),
    )


def _variants(puppet, labelled):
    path, points = labelled
    dice.seed(path.parent.name + path.name)
    picture, points = _trimmed(path, points)
    records = []
    for variant in range(VARIANTS):
        moved, shape = (
            puppet.move(picture, points, _random_motion(points)) if variant else (picture, points)
        )
        frame = mesh.HeadFrame(shape)
        records.append(
            (
                cv2.imencode(".jpg", moved, [cv2.IMWRITE_JPEG_QUALITY, 90])[1],
                mesh.landmarks(shape),
                [eye.openness(shape) for eye in mesh.EYES],
                np.hypot(frame.yaw, frame.pitch),
            )
        )
    return records


def build(workspace, jobs):
    meshes = {
        path: points
        for path, points in mesh.read_meshes(workspace).items()
        if mesh.box(mesh.landmarks(points))[1] >= SMALLEST_FACE
    }
    puppet = Puppet(meshes.values(), mesh.read_triangles(workspace))
    labels = []
    with multiprocessing.Pool(jobs) as pool, open(
        workspace.face_bank.with_suffix(".jpegs"), "wb"
    ) as jpegs:
        for records in pool.imap(partial(_variants, puppet), meshes.items(), chunksize=16):
            labels += [(jpegs.write(jpeg.tobytes()), *rest) for jpeg, *rest in records]
    lengths, landmarks, eye_openness, turns = zip(*labels)
    np.savez(
        workspace.face_bank,
        starts=np.cumsum([0, *lengths]),
        landmarks=landmarks,
        eye_openness=eye_openness,
        turns=turns,
    )


class FaceBank:
    def __init__(self, workspace):
        self._jpegs = np.asarray(np.memmap(workspace.face_bank.with_suffix(".jpegs"), mode="r"))
        with np.load(workspace.face_bank.with_suffix(".npz")) as labels:
            self._starts, self._landmarks = labels["starts"], labels["landmarks"]
            self._eye_openness, self._turns = labels["eye_openness"], labels["turns"]
        taken = self._landmarks[::VARIANTS]
        lip_gap = np.linalg.norm(taken[:, 98] - taken[:, 102], axis=1)
        lip_width = np.linalg.norm(taken[:, 96] - taken[:, 100], axis=1)
        self.everybody = np.arange(len(taken))
        # The few photographs that show these for real are worth more than any painting of them.
        self.open_mouthed = np.flatnonzero(lip_gap > 0.4 * lip_width)
        openness = self._eye_openness[::VARIANTS].mean(1)
        self.shut_eyed = np.flatnonzero(openness < SHUT_EYE)
        self.open_eyed = np.flatnonzero(openness > OPEN_EYE)
        self.narrow_eyed = np.flatnonzero((openness > OPEN_EYE) & (openness < NARROW_EYE))

    def draw(self, untouched=0.25, grey=False, among=None):
        """A random face, mirrored half of the time. With the probability `untouched` it is a
        photograph as it was taken."""
        index = VARIANTS * dice.choice(self.everybody if among is None else among)
        if not chance(untouched):
            index += dice.randrange(VARIANTS)
        picture = cv2.imdecode(
            self._jpegs[self._starts[index] : self._starts[index + 1]],
            cv2.IMREAD_GRAYSCALE if grey else cv2.IMREAD_COLOR,
        )
        landmarks, openness = self._landmarks[index], self._eye_openness[index]
        if chance(0.5):
            picture, openness = cv2.flip(picture, 1), openness[::-1]
            landmarks = landmarks[mesh.MIRRORED] * (-1, 1) + (picture.shape[1] - 1, 0)
        return Face(picture, landmarks, openness, self._turns[index])
