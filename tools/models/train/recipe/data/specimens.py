"""Invented identity cards and passport pages, and printed papers that are neither."""

import functools
import string
from pathlib import Path

import cv2
import numpy as np
from PIL import Image, ImageDraw, ImageFont

from ..dice import chance, choice, colour, log_uniform, randint, uniform
from . import camera, mesh

WIDTH = 320
CARD_ASPECT, PASSPORT_ASPECT = 85.6 / 54, 125 / 88
# Width over height of a sheet of A4, and of a till receipt.
SHEET_ASPECT, RECEIPT_ASPECT = 210 / 297, 80 / 220
FONT_FOLDER = Path("/usr/share/fonts/truetype")


@functools.cache
def _font_files():
    return sorted([*FONT_FOLDER.glob("dejavu/DejaVuS*.ttf"), *FONT_FOLDER.glob("liberation/*.ttf")])


@functools.lru_cache(maxsize=128)
def _font(path, size):
    return ImageFont.truetype(str(path), size)


def _words(length):
    letters = choice((string.ascii_uppercase, string.ascii_lowercase, string.digits)) + "   "
    return "".join(choice(letters) for _ in range(length))


def _paper(size, textures):
    width, height = size
    base = colour(170, 250, choice((4, 12, 25))) if chance(0.88) else colour(20, 200, 50)
    tints = np.clip(
        np.random.normal(base, uniform(1, 22), (randint(1, 3), randint(2, 4), 3)), 0, 255
    )
    paper = cv2.resize(tints.astype(np.uint8), size)
    if chance(0.5):
        share = uniform(0.05, 0.3)
        paper = cv2.addWeighted(paper, 1 - share, textures.draw(size), share, 25 * share)
    if chance(0.6):  # Guilloche.
        ink = [level * uniform(0.7, 0.95) for level in base]
        x = np.arange(0, width + 4, 4)
        pitch, swing, pace = randint(4, 12), uniform(3, 30), uniform(0.02, 0.1)
        waves = [
            np.column_stack([x, row + swing * np.sin(x * pace + row * 0.05)]).astype(int)
            for row in range(-30, height + 30, pitch)
        ]
        cv2.polylines(paper, waves, False, ink, 1, cv2.LINE_AA)
    return paper


def _emblems(page):
    height, width = page.shape[:2]
    if chance(0.5):
        cv2.rectangle(
            page, (0, choice((0, 0, 8))), (width, randint(18, 48)), colour(30, 220, 60), -1
        )
    if chance(0.2):
        cv2.rectangle(page, (0, height - randint(8, 50)), (width, height), colour(60, 255, 40), -1)
    if chance(0.1):
        cv2.rectangle(page, (0, 0), (randint(10, 60), height), colour(30, 220, 60), -1)
    if chance(0.15):
        inset = randint(4, 12)
        cv2.rectangle(page, (inset, inset), (width - inset, height - inset), colour(0, 160), 1)
    for _ in range(randint(0, 4)):  # Flags, chips, seals and holograms.
        x, y, reach = randint(20, width - 20), randint(15, height - 15), randint(8, 28)
        marked = page.copy()
        if chance(0.5):
            cv2.circle(marked, (x, y), reach, colour(tint=60), choice((-1, 2)), cv2.LINE_AA)
        else:
            cv2.rectangle(
                marked,
                (x - reach, y - reach * 2 // 3),
                (x + reach, y + reach * 2 // 3),
                colour(tint=60),
                -1,
            )
        share = uniform(0.3, 1)
        cv2.addWeighted(marked, share, page, 1 - share, 0, dst=page)


def _code(page):
    """A magnetic stripe, a bar code, a matrix code or something like a fingerprint."""
    height, width = page.shape[:2]
    if chance(0.25):
        top = randint(8, 25)
        page[top : top + randint(28, 48)] = colour(10, 60, 5)
        return
    size = choice(((randint(120, 290), randint(20, 70)), (randint(50, 100),) * 2, (70, 95)))
    cells = (choice((1, size[1] // 3, size[1] // 2)), size[0] // choice((2, 3)))
    marks = cv2.resize(
        np.random.choice(np.uint8([30, 235]), cells), size, interpolation=cv2.INTER_NEAREST
    )
    left, top = randint(8, width - size[0] - 8), randint(8, height - size[1] - 8)
    page[top : top + size[1], left : left + size[0]] = marks[..., None]


def _lettering(page, columns, machine_lines):
    height, width = page.shape[:2]
    image = Image.fromarray(page)
    pen, typeface = ImageDraw.Draw(image), choice(_font_files())
    ink = tuple(map(int, colour(0, 90, 15) if page.mean() > 110 else colour(200, 255, 10)))
    pen.text(
        (randint(10, 90), randint(5, 16)),
        _words(randint(10, 26)),
        ink,
        _font(choice(_font_files()), randint(11, 18)),
    )
    row, spacing = randint(36, 55), log_uniform(1.1, 2.4)
    while row < height - 16 - 17 * machine_lines:
        size = choice((7, 8, 9, 11, 13, 15))
        room = int((columns[1] - columns[0]) / (0.62 * size))
        pen.text((columns[0], row), _words(randint(3, max(3, room))), ink, _font(typeface, size))
        row += int(size * spacing)
    for line in range(machine_lines):
        text = _words(randint(12, 38)).upper().replace(" ", "<").ljust(38, "<")
        pen.text(
            (9, height - 24 - 16 * line),
            text,
            (25, 25, 25),
            _font(FONT_FOLDER / "dejavu/DejaVuSansMono.ttf", 13),
        )
    return np.array(image)


def _portrait(page, face, left, top, size, opacity):
    centre, side = mesh.box(face.landmarks)
    matrix = camera.view(
        centre - (0, 0.1 * side),
        2 * size[0] * uniform(0.5, 0.72) / side,
        0,
        (2 * size[0], 2 * size[1]),
    )
    photo = cv2.resize(camera.warp(face.picture, matrix, (2 * size[0], 2 * size[1])), size)
    photo = camera.saturate(
        camera.tone(photo, gamma=uniform(0.55, 1), haze=uniform(0, 0.25)), choice((0, 0.7, 1))
    )
    place = page[top : top + size[1], left : left + size[0]]
    mask = np.full(size[::-1], 255 * opacity, np.uint8)
    if chance(0.5):  # Engraved or cut out: only head and shoulders are printed.
        outline = np.zeros_like(mask)
        for middle, reach in (((0.5, 0.45), (0.4, 0.42)), ((0.5, 1.1), (0.6, 0.32))):
            cv2.ellipse(
                outline,
                np.multiply(middle, size).astype(int),
                np.multiply(reach, size).astype(int),
                0,
                0,
                360,
                255,
                -1,
            )
        mask = np.minimum(mask, camera.blur(outline, 1.5))
    place[:] = camera.blend(place, photo, mask)


def outline_mask(size, radius):
    mask = np.zeros(size[::-1], np.uint8)
    right, bottom = size[0] - 1 - radius, size[1] - 1 - radius
    mask[radius : bottom + 1] = mask[:, radius : right + 1] = 255
    for centre in ((radius, radius), (right, radius), (right, bottom), (radius, bottom)):
        cv2.circle(mask, centre, radius, 255, -1, cv2.LINE_AA)
    return mask


def specimen(bank, textures, with_portrait):
    """A document as BGRA, `WIDTH` pixels wide."""
    is_passport = chance(0.25)
    aspect = (PASSPORT_ASPECT if is_passport else CARD_ASPECT) * uniform(0.96, 1.04)
    size = (WIDTH, round(WIDTH / aspect))
    page = _paper(size, textures)
    _emblems(page)
    machine_lines = choice(
        (2, 2, 0) if is_passport else (0, 0, 0, 2) if with_portrait else (0, 0, 3)
    )
    photo_width, on_left = randint(62, 112), chance(0.7)
    columns = (randint(10, 90), WIDTH - 10)
    if with_portrait:
        columns = (photo_width + 28, WIDTH - 10) if on_left else (14, WIDTH - photo_width - 24)
    page = _lettering(page, columns, machine_lines)
    for _ in range(int(chance(0.15)) if with_portrait else randint(0, 2)):
        _code(page)
    if with_portrait:
        face, photo = bank.draw(untouched=1), (photo_width, int(photo_width * 1.28))
        inset = randint(6, 20)
        _portrait(
            page,
            face,
            inset if on_left else WIDTH - photo_width - inset,
            randint(22, size[1] - photo[1] - 10),
            photo,
            uniform(0.8, 1),
        )
        if chance(0.3):
            _portrait(page, face, randint(150, WIDTH - 45), randint(40, 140), (36, 46), 0.5)
    return np.dstack([page, outline_mask(size, choice((2, 8, 11, 12, 13)))])


def paper(textures):
    """A printed sheet or a receipt as BGRA, `WIDTH` pixels wide: lines of text on white paper."""
    aspect = choice((SHEET_ASPECT, SHEET_ASPECT, RECEIPT_ASPECT)) * uniform(0.97, 1.03)
    size = (WIDTH, round(WIDTH / aspect))
    page = camera.uneven_light(np.full((size[1], size[0], 3), colour(215, 252, 5), np.uint8), 0.05)
    if chance(0.3):
        share = uniform(0.02, 0.08)
        page = cv2.addWeighted(page, 1 - share, textures.draw(size), share, 20 * share)
    margin = randint(12, 40)
    page = _lettering(page, (margin, WIDTH - margin), 0)
    return np.dstack([page, outline_mask(size, 1)])
