"""The sample card's two sides, as whole camera frames."""

import cv2
import numpy as np
from PIL import Image, ImageDraw, ImageFont

from ..data import camera
from ..data.specimens import FONT_FOLDER, outline_mask

FRAME = (1080, 1920)
CARD = (950, 600)
# Colours are BGR, also where PIL draws them.
_INK, _LABEL, _BAND, _STAMP = (48, 36, 30), (120, 92, 70), (128, 82, 34), (60, 50, 190)
_DESK = (66, 68, 74)

_FRONT_FIELDS = [
    (340, 135, "Surname", "SPECIMEN"),
    (340, 220, "Given names", "ALEX SAMPLE"),
    (340, 305, "Date of birth", "01 JAN 1990"),
    (660, 305, "Nationality", "NOWHERE"),
    (340, 390, "Document no.", "X00000000"),
    (660, 390, "Expires", "01 JAN 2040"),
]
_BACK_FIELDS = [
    (45, 125, "Address", "1 EXAMPLE STREET"),
    (45, 210, "Authority", "NONE"),
    (330, 210, "Issued", "01 JAN 2020"),
]
_MACHINE_LINES = ["I<XXXX000000000", "9001010<4001010XXX", "SPECIMEN<<ALEX<SAMPLE"]


def _font(name, size):
    return ImageFont.truetype(str(FONT_FOLDER / "dejavu" / f"DejaVu{name}.ttf"), size)


def _page(title, fields):
    paper = cv2.resize(np.uint8([[(222, 216, 200), (206, 220, 218), (218, 208, 214)]]), CARD)
    x = np.arange(0, CARD[0] + 4, 4)
    waves = [
        np.column_stack([x, row + 26 * np.sin(x / 55 + row / 70)]) * 16
        for row in range(-30, CARD[1] + 30, 13)
    ]
    cv2.polylines(paper, np.int32(waves), False, (204, 196, 184), 1, cv2.LINE_AA, shift=4)
    page = Image.fromarray(paper)
    pen = ImageDraw.Draw(page)
    pen.rectangle((0, 28, CARD[0], 100), _BAND)
    pen.text((45, 64), title, (224, 222, 218), _font("Sans-Bold", 38), anchor="lm")
    for left, top, label, value in fields:
        pen.text((left, top), label, _LABEL, _font("Sans", 21))
        pen.text((left, top + 26), value, _INK, _font("Sans-Bold", 33))
    return page, pen


def _front(portrait):
    page, pen = _page("IDENTITY CARD \N{MIDDLE DOT} SPECIMEN", _FRONT_FIELDS)
    photo = cv2.resize(portrait[110:660, 90:510], (260, 340), interpolation=cv2.INTER_AREA)
    page.paste(Image.fromarray(np.minimum(photo, 226)), (45, 135))
    pen.text((45, 505), "A. Specimen", _INK, _font("Serif-Italic", 36))
    pen.text((340, 485), "SPECIMEN", _STAMP, _font("Sans-Bold", 78))
    return np.array(page)


def _back():
    page, pen = _page("NOT A VALID DOCUMENT", _BACK_FIELDS)
    pen.text((45, 300), "SPECIMEN", _STAMP, _font("Sans-Bold", 78))
    marks = np.random.choice(np.uint8([40, 220]), (29, 29)).repeat(8, 0).repeat(8, 1)
    page.paste(Image.fromarray(marks), (670, 135))
    for row, line in enumerate(_MACHINE_LINES):
        pen.text((42, 412 + 54 * row), line.ljust(30, "<"), _INK, _font("SansMono", 48))
    return np.array(page)


def _on_a_desk(card):
    grain = cv2.resize(np.random.normal(1, 0.025, (160, 6)), FRAME, interpolation=cv2.INTER_CUBIC)
    light = grain * np.linspace(1.15, 0.85, FRAME[1])[:, None]
    left, top = (np.subtract(FRAME, CARD) // 2).tolist()
    card = np.pad(card, ((top, top), (left, left), (0, 0)), mode="edge")
    mask = np.pad(outline_mask(CARD, 35), ((top, top), (left, left)))
    light *= 1 - camera.blur(np.roll(mask, 6, 0), 7) / 600
    return camera.noise(camera.blend((light[..., None] * _DESK).astype(np.uint8), card, mask), 1.2)


def write(folder, portrait):
    for name, card in (("card_front.jpg", _front(portrait)), ("card_back.jpg", _back())):
        cv2.imwrite(
            str(folder / name),
            _on_a_desk(card),
            [cv2.IMWRITE_JPEG_QUALITY, 80, cv2.IMWRITE_JPEG_OPTIMIZE, 1],
        )
