"""Trials of the face nets. Each yields pairs of a description and a figure."""

import collections
import functools
import json

import cv2
import numpy as np

from ..data import attacks, camera, mesh
from ..data.face_bank import OPEN_EYE
from ..data.expressions import Lids, Mouth
from ..data.puppet import Motion, Puppet
from ..data.textures import lay_cover
from ..dice import choice, gauss, randint, uniform
from ..nets import spoof
from ..samples.face_clip import eased
from ..workspace import MEASURING_FOLDER
from .bench import FRAMES_PER_SECOND, share
from .material import LANDSCAPE, PORTRAIT, other_sitters, webcam

# Pupils, eye corners and mouth corners: among the hand-placed points, and among the engine's.
_HAND_PLACED = [0, 1, 18, 22, 23, 27, 87, 93]
_LANDMARKS = [74, 77, 52, 55, 58, 61, 84, 90]
# Of those, the pupils and the mouth corners.
_KEY_POINTS = [0, 1, 6, 7]
_CLIP_SIZE = (360, 480)
# The engine's default `pose_yaw`, in units of pi.
_YAW_LIMIT = 0.2
# An open score at or below this makes the eyes count as shut; a blink must go below the second.
_EYE_OPEN, _BLINK_OPENNESS = 0.25, 0.2
_MESSAGES = {
    0: "passed",
    1: "no face",
    2: "move closer",
    3: "move away",
    4: "not inside",
    5: "bad pitch",
    6: "bad yaw",
    8: "too dark",
    9: "low quality",
    10: "eyes shut",
}


def _attribute(record, name):
    return record["attributes"][name] if record["found"] else 0


def faceless(bench):
    for _ in range(1000):
        yield webcam(bench.backgrounds.draw(choice((PORTRAIT, LANDSCAPE)))), None


def detection(bench):
    def in_the_wild(sitters):
        for sitter in sitters:
            background = bench.backgrounds.draw(choice((PORTRAIT, LANDSCAPE)))
            yield webcam(sitter.selfie_before(background, uniform(0.4, 0.8), wander=1)), None

    for name, description, cases in (
        ("frontal", "frontal faces found", lambda: in_the_wild(4 * bench.sitters.frontal)),
        ("turned", "three-quarter views found", lambda: in_the_wild(bench.sitters.turned)),
        ("faceless", "faceless pictures with a face", lambda: faceless(bench)),
    ):
        yield description, share(record["found"] for record, _ in bench.show("face", name, cases))


def landmarks(bench):
    def cases(degrade):
        placed = json.loads(
            (bench.workspace.faces / MEASURING_FOLDER / "landmarks189.json").read_text()
        )
        for sitter in bench.sitters.neutral:
            matrix = sitter.framing()
            # The hand-placed points count from the corner of the first pixel, not from its centre.
            points = np.array(placed[f"{sitter.name}.jpg"])[_HAND_PLACED] - 0.5
            yield degrade(camera.warp(sitter.picture, matrix, PORTRAIT)), camera.mapped(
                points, matrix
            )

    for name, degrade in (("studio", lambda picture: picture), ("webcam", webcam)):
        results = bench.show("face", f"landmarks_{name}", functools.partial(cases, degrade))
        errors = np.array(
            [
                np.linalg.norm(np.array(record["points"])[_LANDMARKS] - truth, axis=1)
                / np.linalg.norm(np.subtract(*truth[:2]))
                for record, truth in results
                if record["found"]
            ]
        )
        for points, chosen in (("", slice(None)), (" at pupils and mouth corners", _KEY_POINTS)):
            each = errors[:, chosen].mean(1)
            yield f"error in pupil distances{points}, {name}", (
                f"{each.mean():.2%} on {len(each)} faces; the worst {each.max():.2%}"
            )
        yield f"pass every check of a capture, {name}", share(
            record["message"] in (0, 12) for record, _ in results
        )


def quality(bench):
    harms = {
        "blurred": lambda picture: camera.blur(picture, uniform(3, 6)),
        "dark": lambda picture: camera.noise(camera.tone(picture, uniform(0.25, 0.45)), 2),
        "covered": lambda picture: lay_cover(
            picture, (gauss(240, 30), gauss(370, 40)), uniform(45, 75), bench.backgrounds
        )[0],
    }

    def scores(name, harm):
        results = bench.show(
            "face",
            f"quality_{name}",
            lambda: ((harm(sitter.selfie()), None) for sitter in bench.sitters.frontal),
        )
        return np.array([_attribute(record, "quality") for record, _ in results])

    sharp = scores("sharp", lambda picture: picture)
    for name, harm in harms.items():
        harmed = scores(name, harm)
        medians = f"{np.median(sharp):.0f} and {np.median(harmed):.0f}"
        yield f"sharp face above its {name} copy", f"{share(sharp > harmed)}; medians {medians}"


def _filmed(pictures, matrix, tremor):
    """Webcam frames from a hand that wanders by about `tremor` pixels."""
    softness, grain, exposure = uniform(0.4, 1), uniform(2, 6), uniform(0.75, 1.1)
    paces, phases = np.random.uniform(0.1, 0.6, (3, 3)), np.random.uniform(0, 7, (3, 3))
    last = None
    for number, picture in enumerate(pictures):
        x, y, roll = tremor * np.sin(paces * number + phases).mean(1)
        moved = camera.view(np.array(_CLIP_SIZE) / 2 + (x, y), 1, roll / 3, _CLIP_SIZE)
        whole = moved @ np.vstack([matrix, (0, 0, 1)])
        frame = camera.warp(picture, whole, _CLIP_SIZE)
        if last is not None and tremor > 10:  # The shutter is open for half of each frame's time.
            smear = [
                camera.warp(picture, whole + part * (last - whole), _CLIP_SIZE)
                for part in (0.125, 0.25, 0.375, 0.5)
            ]
            frame = (sum(smear, frame.astype(np.uint16)) // 5).astype(np.uint8)
        last = whole
        yield camera.noise(camera.tone(camera.blur(frame, softness), exposure), grain)


def _acted(bench, name, sitters, motions):
    """Each sitter's records of a clip in which they go through `motions()`."""

    def cases():
        puppet = Puppet(
            [each.points for each in bench.sitters.frontal], mesh.read_triangles(bench.workspace)
        )
        for sitter in sitters():
            pose = functools.cache(
                lambda motion: puppet.move(sitter.picture, sitter.points, motion)[0]
            )
            yield _filmed(
                map(pose, motions()), sitter.framing(_CLIP_SIZE, uniform(0.45, 0.65)), 2
            ), None

    return [records for records, _ in bench.play("face", name, cases)]


def _rises(records, flag):
    """How often the flag goes up."""
    values = [bool(_attribute(record, flag)) for record in records]
    return sum(now and not before for before, now in zip([False, *values], values))


def _ever(records, flag):
    return any(_attribute(record, flag) for record in records)


def actions(bench):
    def blink():
        lids = Lids.random()
        return [
            Motion(closure=(each, each), lids=lids)
            for each in (*[0] * 15, 0.5, 1, 1, 0.7, 0.3, *[0] * 5)
        ]

    def gape():
        mouth, drop = Mouth.random(), uniform(0.16, 0.24)
        return [
            Motion(jaw_drop=drop * each, pucker=0.5 * drop * each, mouth=mouth)
            for each in (*[0] * 15, 0.1, 0.3, 0.5, 0.7, 0.9, *[1] * 12)
        ]

    def closures():
        """A blink, a closure of 2 to 3 seconds, and another blink."""
        lids, shut = Lids.random(), [1] * randint(2 * FRAMES_PER_SECOND, 3 * FRAMES_PER_SECOND)
        closing = [0.5, 1, 1, 0.7, 0.3]
        return [
            Motion(closure=(each, each), lids=lids)
            for each in (
                *[0] * 15,
                *closing,
                *[0] * 20,
                0.5,
                *shut,
                0.7,
                0.3,
                *[0] * 20,
                *closing,
                *[0] * 15,
            )
        ]

    yield "blinks seen", share(
        _ever(records, "eye_blink")
        for records in _acted(bench, "blinks", lambda: bench.sitters.frontal, blink)
    )
    told = [
        _rises(records, "eye_blink")
        for records in _acted(bench, "closures", lambda: bench.sitters.neutral, closures)
    ]
    yield "a blink, a closure of 2 to 3 s and a blink, told as 3 blinks", (
        f"{share(count == 3 for count in told)}; "
        + ", ".join(f"{count} in {told.count(count)}" for count in sorted(set(told)))
    )
    yield "mouth openings seen", share(
        _ever(records, "mouth_motion")
        for records in _acted(bench, "mouths", lambda: bench.sitters.neutral, gape)
    )


def tracking(bench):
    keys = [
        (0, 0, 0),
        (5, 0, 0),
        (13, 30, 0),
        (18, 30, 0),
        (32, -30, 0),
        (37, -30, 0),
        (47, 0, 20),
        (52, 0, 20),
        (62, 0, -20),
        (67, 0, -20),
        (73, 0, 0),
        (80, 0, 0),
    ]
    clips = _acted(
        bench,
        "turns",
        lambda: bench.sitters.neutral,
        lambda: [Motion(*eased(keys, frame)) for frame in range(keys[-1][0])],
    )

    def swing(name, one, other):
        return 90 * np.mean(
            [_attribute(clip[one], name) - _attribute(clip[other], name) for clip in clips]
        )

    yield "tracked through 30 degrees of yaw and 20 of pitch", share(
        all(record["found"] for record in clip[1:]) for clip in clips
    )
    yield "quality scored again afterwards", share(
        _attribute(clip[-1], "quality") for clip in clips
    )
    yield "30 degrees of yaw read as", f"{swing('yaw', 18, 37):.1f}"
    yield "20 degrees of pitch read as", f"{swing('pitch', 52, 67):.1f}"


def eyes(bench):
    """The eye net's open scores on every view of the people kept for measuring, and on their
    frontal faces with the lids shut by the puppet."""
    everyone = bench.sitters.frontal + bench.sitters.turned

    def open_eyes(degrade):
        for sitter in everyone:
            yield degrade(sitter.selfie(PORTRAIT, uniform(0.45, 0.7))), None

    def puppet():
        return Puppet(
            [each.points for each in bench.sitters.frontal], mesh.read_triangles(bench.workspace)
        )

    def filmed(sitter, picture):
        return webcam(camera.warp(picture, sitter.framing(PORTRAIT, uniform(0.45, 0.7)), PORTRAIT))

    def shut_eyes():
        lids = puppet()
        for sitter in bench.sitters.frontal:
            motion = Motion(closure=(1, 1), lids=Lids.random())
            yield filmed(sitter, lids.move(sitter.picture, sitter.points, motion)[0]), None

    def narrowed(picture, points, lids, gap):
        """The lids lowered until the eyes' mean gap is nearest `gap` of their width."""
        tries = [
            lids.move(picture, points, Motion(closure=(closure, closure), lids=Lids()))
            for closure in np.arange(0.2, 0.85, 0.05)
        ]
        return min(
            tries,
            key=lambda moved: abs(np.mean([rim.openness(moved[1]) for rim in mesh.EYES]) - gap),
        )[0]

    def narrow_eyes():
        lids = puppet()
        for sitter in bench.sitters.frontal:
            gap = uniform(OPEN_EYE, 0.2)
            yield filmed(sitter, narrowed(sitter.picture, sitter.points, lids, gap)), None

    def scores(name, cases):
        records = [record for record, _ in bench.show("face", name, cases) if record["found"]]
        return np.array(
            [
                record["attributes"][side]
                for record in records
                for side in ("left_eye_blink_ratio", "right_eye_blink_ratio")
            ]
        )

    for name, description, cases in (
        ("eyes_open_studio", "open eyes, studio", lambda: open_eyes(lambda picture: picture)),
        ("eyes_open_webcam", "open eyes, webcam", lambda: open_eyes(webcam)),
    ):
        opened = scores(name, cases)
        yield f"{description}, read as shut (0.25 or less)", (
            f"{share(opened <= _EYE_OPEN)}; 1st percentile {np.percentile(opened, 1):.2f}"
        )
    narrow = scores("eyes_narrow", narrow_eyes)
    yield "eyes narrowed by the puppet, webcam, read as shut", (
        f"{share(narrow <= _EYE_OPEN)}; 1st percentile {np.percentile(narrow, 1):.2f}"
    )
    shut = scores("eyes_shut", shut_eyes)
    yield "eyes shut by the puppet, webcam, read as shut", share(shut <= _EYE_OPEN)
    yield "... below the blink's 0.2", share(shut < _BLINK_OPENNESS)


def _messages(records):
    """How many records carry each message of the engine."""
    counts = collections.Counter(record["message"] for record in records)
    return ", ".join(
        f"{_MESSAGES.get(code, code)} {count}" for code, count in sorted(counts.items())
    )


def turned(bench):
    """Faces at the distance at which the same person's frontal face is framed: that face, its
    three-quarter views, and the face turned by the puppet within the yaw limit."""
    frontal = {sitter.name: sitter for sitter in bench.sitters.frontal}

    def framed(picture, landmarks, facing):
        scale = uniform(0.45, 0.75) * min(PORTRAIT) / np.ptp(facing.landmarks[:, 0])
        return camera.warp(
            picture, camera.view(mesh.box(landmarks)[0], scale, 0, PORTRAIT), PORTRAIT
        )

    def frontal_views():
        for sitter in bench.sitters.frontal:
            yield framed(sitter.picture, sitter.landmarks, sitter), None

    def three_quarters():
        for sitter in bench.sitters.turned:
            facing = frontal[sitter.name.rsplit("_", 2)[0] + "_front"]
            yield framed(sitter.picture, sitter.landmarks, facing), None

    def puppet_turned():
        puppet = Puppet(
            [each.points for each in bench.sitters.frontal], mesh.read_triangles(bench.workspace)
        )
        for sitter in bench.sitters.neutral:
            motion = Motion(yaw=choice((-1, 1)) * uniform(10, 22))
            yield framed(
                puppet.move(sitter.picture, sitter.points, motion)[0], sitter.landmarks, sitter
            ), None

    def profiles():
        """Faces turned by 50 degrees or more, framed as a frontal face of their height would be."""
        width_per_height = np.mean([np.ptp(each.landmarks, 0) for each in frontal.values()], 0)
        for sitter in other_sitters(bench.workspace, 50, 90):
            facing = np.ptp(sitter.landmarks[:, 1]) * width_per_height[0] / width_per_height[1]
            scale = uniform(0.45, 0.75) * min(PORTRAIT) / facing
            centre = mesh.box(sitter.landmarks)[0]
            matrix = camera.view(centre, scale, 0, PORTRAIT)
            yield camera.warp(sitter.picture, matrix, PORTRAIT), None

    for name, description, cases in (
        ("turned_frontal", "frontal faces", frontal_views),
        ("turned_quarters", "their three-quarter views", three_quarters),
        ("turned_puppet", "frontal faces turned 10 to 22 degrees", puppet_turned),
        ("turned_profiles", "other folders' faces turned 50 degrees or more", profiles),
    ):
        records = [record for record, _ in bench.show("face", name, cases) if record["found"]]
        within = [record for record in records if abs(record["attributes"]["yaw"]) <= _YAW_LIMIT]
        beyond = [record for record in records if abs(record["attributes"]["yaw"]) > _YAW_LIMIT]
        for group, members in (("within", within), ("beyond", beyond)):
            if members:
                yield f"{description}, {group} the yaw limit, told", _messages(members)


def light(bench):
    """The frontal faces before a mid-grey, a dark and a bright wall and a photograph, in dark and
    in light clothes; lit as in the studio, with two stops less light, and in a dim room: three
    stops less, under warm lamps, with the grain and compression of a webcam. Then the faces of
    every other folder that look at the camera, lit as they were taken and two stops less."""

    def dim_room(picture):
        picture = camera.tone(camera.dimmed(picture, 3), cast=0.08)
        return camera.compress(camera.noise(camera.blur(picture, 0.8), 6), 60)

    changes = {
        "lit": lambda picture: picture,
        "two stops less": lambda picture: camera.dimmed(picture, 2),
        "dim room": dim_room,
    }
    walls = {"mid-grey": 128, "dark": 30, "bright": 230, "photograph": None}
    clothes = {"dark": 25, "light": 220}

    def composited(change, wall, clothing):
        for sitter in bench.sitters.frontal:
            if wall is None:
                picture = sitter.selfie_before(bench.backgrounds.draw(PORTRAIT), 0.55, 0)
            else:
                picture = sitter.dressed_before(wall, clothing)
            yield change(picture), None

    def told(name, cases):
        records = bench.show("face", name, cases)
        found = [record for record, _ in records if record["found"]]
        dark = sum(record["message"] == 8 for record in found)
        return dark, len(found), len(records), found

    def levels(found):
        if not found:
            return "none found"
        ranges = []
        for name in ("eye_light", "skin_light"):
            values = [record["attributes"].get(name, -1) for record in found]
            ranges.append(f"{name.replace('_', ' ')} {min(values):.2f} to {max(values):.2f}")
        return ", ".join(ranges)

    for change_name, change in changes.items():
        counts, everyone = [], []
        for wall_name, wall in walls.items():
            for clothing_name, clothing in clothes.items():
                if wall is None and clothing_name == "light":
                    continue
                name = f"light_{change_name}_{wall_name}_{clothing_name}".replace(" ", "_")
                dark, found, total, records = told(
                    name, functools.partial(composited, change, wall, clothing)
                )
                place = (
                    "a photograph" if wall is None else f"{wall_name} wall, {clothing_name} clothes"
                )
                counts.append(f"{place} {dark} of {found}")
                everyone += records
        yield f"{change_name}, told too dark", f"{'; '.join(counts)}; {levels(everyone)}"

    others = other_sitters(bench.workspace, 0, 15)
    for change_name in ("lit", "two stops less"):
        change = changes[change_name]
        name = f"light_others_{change_name}".replace(" ", "_")
        dark, found, total, records = told(
            name, lambda: ((change(sitter.selfie(PORTRAIT, 0.55)), None) for sitter in others)
        )
        yield f"other folders' faces that look at the camera, {change_name}, told too dark", (
            f"{dark} of {found} ({total - found} not found); "
            f"{_messages(records)}; {levels(records)}"
        )


def photographs(bench):
    def cases():
        for number, sitter in enumerate(bench.sitters.frontal):
            tremor = 2 if number % 4 < 2 else uniform(12, 35)
            yield _filmed(
                [sitter.picture] * 10 * FRAMES_PER_SECOND,
                sitter.framing(_CLIP_SIZE, uniform(0.45, 0.65)),
                tremor,
            ), None

    clips = [records for records, _ in bench.play("face", "photographs", cases)]
    yield "still or shaken photographs that blink", share(
        _ever(clip, "eye_blink") for clip in clips
    )
    yield "that open their mouth", share(_ever(clip, "mouth_motion") for clip in clips)


def anti_spoof(bench):
    def portrait(sitter):
        width = uniform(0.45, 0.7)
        return choice(
            (
                sitter.selfie(PORTRAIT, width, wander=0.4),
                sitter.selfie_before(bench.backgrounds.draw(PORTRAIT), width, wander=0.4),
            )
        )

    def genuine(degrade):
        return ((degrade(portrait(sitter)), None) for sitter in 2 * bench.sitters.frontal)

    def attacked():
        for sitter in 2 * bench.sitters.frontal:
            shown = attacks.present(
                cv2.resize(portrait(sitter), spoof.SIZE), bench.backgrounds.draw(spoof.SIZE)
            )
            yield webcam(cv2.resize(shown, PORTRAIT)), None

    def filling_the_frame():
        for sitter in 2 * bench.sitters.frontal:
            shown = attacks.fill_frame(cv2.resize(portrait(sitter), spoof.SIZE))
            yield webcam(cv2.resize(shown, PORTRAIT)), None

    for name, description, cases in (
        (
            "genuine_studio",
            "genuine faces above 0.5, studio",
            lambda: genuine(lambda picture: picture),
        ),
        ("genuine_webcam", "genuine faces above 0.5, webcam", lambda: genuine(webcam)),
        ("attacks", "simulated attacks above 0.5", attacked),
        ("attacks_whole", "... that fill the frame, above 0.5", filling_the_frame),
    ):
        yield description, share(
            record["attributes"]["prism"] > 0.5
            for record, _ in bench.show("face", name, cases)
            if record["found"]
        )
