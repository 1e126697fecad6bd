"""Paints what no warp of a photograph can show: closed lids and the inside of the mouth."""

from dataclasses import dataclass

import cv2
import numpy as np

from ..dice import chance, uniform
from . import mesh


def _ramp(values, width):
    """0 below -width / 2, 1 above width / 2."""
    return np.clip(values / width + 0.5, 0, 1)


def _mix(under, over, share):
    return under + (over - under) * share[..., None]


class _Opening:
    """The pixels around an eye or the mouth, in its own coordinates: `u` runs from 0 at the left
    corner to 1 at the right one, `v` downwards in the same unit."""

    def __init__(self, picture, points, rim, margin):
        self.corner = points[rim.upper[0], :2]
        across = points[rim.upper[-1], :2] - self.corner
        self.width = max(np.linalg.norm(across), 1.0)
        self.across, self.down = across, np.array([-across[1], across[0]])

        outline = points[rim.upper + rim.lower, :2]
        size = picture.shape[1::-1]
        left, top = np.clip(outline.min(0) - margin * self.width, 0, size).astype(int)
        right, bottom = np.clip(outline.max(0) + margin * self.width + 1, 0, size).astype(int)
        self.pixels = picture[top:bottom, left:right]
        self.u, self.v = self._local(np.dstack(np.meshgrid(range(left, right), range(top, bottom))))
        self.top, self.bottom = (self._edge(points[edge, :2]) for edge in (rim.upper, rim.lower))
        self.bottom = np.maximum(self.bottom, self.top)

    def _local(self, xy):
        offsets = (xy - self.corner) / self.width**2
        return offsets @ self.across, offsets @ self.down

    def _edge(self, xy):
        u, v = self._local(xy)
        return np.interp(self.u, np.maximum.accumulate(u), v)

    def sample(self, picture, v):
        xy = self.corner + self.u[..., None] * self.across + v[..., None] * self.down
        return cv2.remap(
            picture, xy.astype(np.float32), None, cv2.INTER_LINEAR, borderMode=cv2.BORDER_REPLICATE
        ).astype(np.float32)


@dataclass(frozen=True)
class Lids:
    """The look of one person's closed eyes. Lengths are in eye widths."""

    meeting: float = 0.15  # Where the lids meet, from the lower (0) to the upper one (1).
    smoothness: float = 0.6  # How much plain skin replaces the stretched picture.
    shine: float = 0.1
    line_width: float = 0.045
    line_darkness: float = 0.7
    lash_length: float = 0.07
    lash_darkness: float = 0.35
    sag: float = 0.03  # How far the middle of the shut lid hangs below the open eye.

    @staticmethod
    def random():
        return Lids(
            meeting=uniform(-0.05, 0.45),
            smoothness=uniform(0, 0.95),
            shine=uniform(-0.1, 0.25),
            line_width=uniform(0.025, 0.11),
            line_darkness=uniform(0.4, 0.95),
            lash_length=uniform(0.02, 0.2),
            lash_darkness=uniform(0.1, 0.9),
            sag=max(0, uniform(-0.04, 0.09)),
        )


def _lid_skin(picture, eye, edge, lids):
    """Skin from above the lashes drawn down to `edge`, and from below the eye drawn up to it."""
    reach, lashes, rim = 0.3, 0.1, 0.06
    above, below = eye.top - reach, eye.bottom + reach
    from_above = above + (eye.v - above) * (reach - lashes) / (edge - above)
    from_below = below + (eye.v - below) * (reach - rim) / (below - edge)
    skin = eye.sample(picture, np.where(eye.v < edge, from_above, from_below))

    around = (abs(eye.u - 0.5) < 0.5) & (eye.v > above) & (eye.v < below)
    plain = np.percentile(skin[around], 60, axis=0) if around.any() else skin.mean((0, 1))
    dome = np.exp(
        -(((eye.u - 0.5) / 0.4) ** 2) - ((eye.v - (eye.top + edge) / 2 + 0.04) / 0.17) ** 2
    )
    skin = _mix(skin, plain * 0.92, lids.smoothness * np.minimum(1, 1.5 * dome))
    return skin * (1 + lids.shine * dome)[..., None]


def _lash_shade(eye, edge, lids, closure):
    span = np.sqrt(np.clip(1 - ((eye.u - 0.5) / 0.58) ** 2, 0, 1))
    depth = eye.v - edge
    line = np.exp(-((depth / max(lids.line_width, 0.6 / eye.width)) ** 2)) * lids.line_darkness
    hairs = np.interp(
        eye.u - depth * (eye.u - 0.5) * 1.5,
        np.linspace(-0.2, 1.2, 36),
        np.random.uniform(0.3, 1, 36),
    )
    fringe = (depth > 0) * np.clip(1 - depth / (lids.lash_length * span + 1e-3), 0, 1) * hairs
    return (1 - line * span) * (1 - fringe * lids.lash_darkness * closure)


def close_eye(picture, points, side, closure, lids):
    """Lowers one lid by `closure` (1 shuts the eye), in the picture and in the mesh."""
    rim = mesh.EYES[side]
    eye = _Opening(picture, points, rim, margin=0.35)
    if eye.pixels.size:
        edge = eye.top + closure * (1 - lids.meeting) * (eye.bottom - eye.top)
        if closure >= 1:
            edge = edge + lids.sag * np.clip(4 * eye.u * (1 - eye.u), 0, 1)
        skin = _lid_skin(picture, eye, edge, lids)
        beside = _ramp(0.62 - abs(eye.u - 0.5), 0.16)
        lowest = eye.bottom + 0.18 if closure >= 1 else edge
        cover = (
            beside
            * _ramp(eye.v - eye.top + 0.22, 0.16)
            * _ramp(lowest - eye.v, 0.16 if closure >= 1 else 1 / eye.width)
        )
        painted = _mix(eye.pixels.astype(np.float32), skin, cover * min(1, 4 * closure))
        shade = 1 - (1 - _lash_shade(eye, edge, lids, closure)) * min(1, 4 * closure)
        eye.pixels[:] = np.clip(painted * shade[..., None], 0, 255)

    points[rim.upper] += closure * (1 - lids.meeting) * (points[rim.lower] - points[rim.upper])
    if closure >= 1:
        along = np.linspace(0, 1, len(rim.upper))
        points[rim.upper, :2] += np.outer(lids.sag * 4 * along * (1 - along), eye.down)
        points[rim.lower] = points[rim.upper]
    between_lids = points[[rim.upper[4], rim.lower[4]]].mean(0)
    points[mesh.PUPILS[side]] += closure * (between_lids - points[mesh.PUPILS[side]])


@dataclass(frozen=True)
class Mouth:
    """The inside of one open mouth. Lengths are in mouth widths, light in the skin's brightness."""

    upper_teeth: float = 0.11
    lower_teeth: float = 0.04
    teeth_light: float = 1.1
    tongue_height: float = 0.45  # As a share of the gap.
    tongue_light: float = 0.6
    cavity_light: float = 0.15

    @staticmethod
    def random():
        return Mouth(
            upper_teeth=uniform(0.03, 0.2) * chance(0.75),
            lower_teeth=uniform(0.02, 0.13) * chance(0.55),
            teeth_light=uniform(0.6, 1.5),
            tongue_height=uniform(0.1, 0.85),
            tongue_light=uniform(0.15, 1),
            cavity_light=uniform(0.02, 0.35),
        )


def paint_mouth(picture, points, look):
    """Fills the gap between the lips with teeth, tongue and darkness."""
    mouth = _Opening(picture, points, mesh.LIPS, margin=0.25)
    if not mouth.pixels.size:
        return
    pixel, aside = 1.3 / mouth.width, 2 * abs(mouth.u - 0.5)
    under_top, over_bottom = mouth.v - mouth.top, mouth.bottom - mouth.v
    gap = mouth.bottom - mouth.top
    skin = np.percentile(mouth.pixels.reshape(-1, 3), 70, axis=0)
    light = 0.7 * skin + 0.3 * skin.mean()

    inside = np.ones_like(mouth.pixels, np.float32) * light * (0.7, 0.65, 1) * look.cavity_light
    tongue = _ramp(
        look.tongue_height * gap * (1 - 0.6 * aside**2) - over_bottom, 0.05 + 0.3 * gap
    )
    inside = _mix(inside, light * (0.85, 0.68, 1) * look.tongue_light, tongue * (1 - aside**2))

    seams = abs(np.sin(np.pi * 4.5 * np.arcsin(np.clip(2 * mouth.u - 1, -1, 1)) * 0.8)) ** 0.3
    enamel = (0.4 * skin + 0.6 * skin.max()) * look.teeth_light
    for height, depth, dimming in (
        (look.lower_teeth, over_bottom, 0.8),
        (look.upper_teeth, under_top, 1),
    ):
        if height:
            row = _ramp(height * (1 - 0.5 * aside**2) * (0.8 + 0.2 * seams) - depth, pixel)
            shade = dimming * (1 - 0.75 * aside**2) * (0.7 + 0.3 * seams)
            inside = _mix(inside, enamel * shade[..., None], row)

    cover = _ramp(under_top, 1.5 * pixel) * _ramp(over_bottom, 2 * pixel) * _ramp(1 - aside, 0.08)
    mouth.pixels[:] = np.clip(_mix(mouth.pixels, inside, cover * np.clip(gap / 0.06, 0, 1)), 0, 255)
