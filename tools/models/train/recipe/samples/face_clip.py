"""The sample clip: nobody's face does every liveness action, and ends as it began."""

import subprocess

import numpy as np

from ..data import camera
from ..data.puppet import Motion
from . import nobody

SIZE = (480, 640)
FRAMES = 540
FRAMES_PER_SECOND = 30
YAW, PITCH = 37, 32

# Key frames, as (frame, value); resources/samples/README.md lists the same ranges.
_BLINKS = [
    (start + offset, closure)
    for start in (80, 108, 510)
    for offset, closure in ((0, 0), (3, 1), (6, 1), (11, 0))
]
_JAW = [(130, 0), (135, 0.21), (150, 0.21), (156, 0)]
_ZOOM = [(435, 1), (460, 1.4), (475, 1.4), (500, 1)]


def _turns():
    """Key frames as (frame, yaw, pitch): to each side and back, then round the four corners."""
    for start, yaw, pitch in ((165, YAW, 0), (201, -YAW, 0), (237, 0, -PITCH), (273, 0, PITCH)):
        for offset, share in ((0, 0), (14, 1), (21, 1), (35, 0)):
            yield start + offset, share * yaw, share * pitch
    yield 310, 0, 0
    for start, right, down in ((325, -1, -1), (352, -1, 1), (379, 1, 1), (406, 1, -1)):
        for offset in (0, 7):
            yield start + offset, 0.9 * right * YAW, 0.9 * down * PITCH
    yield 428, 0, 0


def eased(keys, frame):
    """The values of the key frames around `frame`, joined without a jerk."""
    frames, *tracks = zip(*keys)
    whole, part = divmod(np.interp(frame, frames, range(len(frames))), 1)
    position = whole + (1 - np.cos(np.pi * part)) / 2
    return [np.interp(position, range(len(frames)), track) for track in tracks]


def _frame(puppet, picture, points, number):
    def sway(cycles):
        return np.sin(2 * np.pi * cycles * number / FRAMES)

    (yaw, pitch), (closure,), (jaw,), (zoom,) = (
        eased(keys, number) for keys in (_turns(), _BLINKS, _JAW, _ZOOM)
    )
    moved, shape = puppet.move(
        picture,
        points,
        Motion(
            yaw + 0.7 * sway(7),
            pitch + 0.5 * sway(5),
            jaw_drop=jaw,
            pucker=0.5 * jaw,
            closure=(closure, closure),
        ),
    )
    moved = nobody.dressed(moved, shape)
    centre = np.add(nobody.HEAD_CENTRE[:2], (1.5 * sway(4), 1.5 * sway(6)))
    return camera.noise(camera.warp(moved, camera.view(centre, zoom, 0.5 * sway(3), SIZE), SIZE), 2)


def write(path, puppet, picture, points):
    command = [
        "ffmpeg",
        "-v",
        "error",
        "-y",
        "-f",
        "rawvideo",
        "-pix_fmt",
        "bgr24",
        "-s",
        f"{SIZE[0]}x{SIZE[1]}",
        "-r",
        str(FRAMES_PER_SECOND),
        "-i",
        "-",
        "-c:v",
        "libx264",
        "-threads",
        "1",
        "-crf",
        "23",
        "-pix_fmt",
        "yuv420p",
        "-fflags",
        "+bitexact",
        "-movflags",
        "+faststart",
        str(path),
    ]
    with subprocess.Popen(command, stdin=subprocess.PIPE) as encoder:
        for number in range(FRAMES):
            encoder.stdin.write(_frame(puppet, picture, points, number).tobytes())
    if encoder.returncode:
        raise subprocess.CalledProcessError(encoder.returncode, command)
