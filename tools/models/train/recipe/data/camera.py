"""What poor light and cheap cameras do to a picture."""

import functools

import cv2
import numpy as np

from ..dice import chance, gauss, log_uniform, randint, randrange, uniform

_LEVELS = np.arange(256, dtype=np.float32) / 255
_NOISE_UNIT = 32


def view(centre, scale, degrees, size, stretch=1.0):
    """The 2 x 3 map that turns and scales about `centre` and puts it in the middle of `size`."""
    cos, sin = scale * np.cos(np.radians(degrees)), scale * np.sin(np.radians(degrees))
    linear = np.array([[cos * stretch, -sin], [sin * stretch, cos]])
    return np.column_stack([linear, (np.array(size) - 1) / 2 - linear @ centre])


def mapped(points, matrix):
    return points @ matrix[:, :2].T + matrix[:, 2]


def warp(picture, matrix, size, border=cv2.BORDER_REPLICATE):
    """Bilinear and without anti-aliasing, as the engine does it."""
    return cv2.warpAffine(picture, matrix, size, borderMode=border)


def size_of(picture):
    return picture.shape[1], picture.shape[0]


def channels_of(picture):
    return picture.shape[2] if picture.ndim == 3 else 1


def spread(plane, like):
    """One plane for each channel of the picture `like`."""
    return cv2.merge([plane] * 3) if like.ndim == 3 else plane


def blend(under, over, mask):
    """`over` where the 8-bit `mask` is 255, `under` where it is 0."""
    share = mask.astype(np.float32) * (1 / 255)
    return cv2.blendLinear(over, under, share, 1 - share)


def tone(picture, exposure=1.0, gamma=1.0, haze=0.0, cast=0.0):
    gains = exposure * np.exp(np.random.normal(0, cast, channels_of(picture))).astype(np.float32)
    curve = (haze + (1 - haze) * _LEVELS[:, None] ** gamma) * gains * 255
    return cv2.LUT(picture, np.minimum(curve, 255).astype(np.uint8)[:, None])


def dimmed(picture, stops):
    """The picture with `stops` fewer stops of light, through a gamma of 2.2."""
    curve = 255 * (_LEVELS**2.2 / 2**stops) ** (1 / 2.2)
    return cv2.LUT(picture, np.round(curve).astype(np.uint8)[:, None])


def saturate(picture, amount):
    grey = cv2.cvtColor(cv2.cvtColor(picture, cv2.COLOR_BGR2GRAY), cv2.COLOR_GRAY2BGR)
    return cv2.addWeighted(picture, amount, grey, 1 - amount, 0)


def uneven_light(picture, strength):
    cells = randint(2, 4)
    gains = np.clip(128 * np.exp(np.random.normal(0, strength, (cells, cells))), 0, 255)
    field = cv2.resize(gains.astype(np.uint8), size_of(picture))
    return cv2.multiply(picture, spread(field, picture), scale=1 / 128)


def shadow(picture, depth):
    """The soft-edged shadow of something outside the picture."""
    field = np.full((32, 32), 255, np.uint8)
    cv2.fillConvexPoly(field, np.random.randint(-20, 52, (3, 2)), 255 * (1 - depth), cv2.LINE_AA)
    field = cv2.resize(cv2.GaussianBlur(field, (0, 0), uniform(0.3, 2.5)), size_of(picture))
    return cv2.multiply(picture, spread(field, picture), scale=1 / 255)


def glare(picture, strength, radius, centre=None):
    """A bright spot; `radius` and `centre` are shares of the picture."""
    steps = np.linspace(0, 1, 24)
    x, y = (
        np.exp(-(((steps - middle) / (radius * uniform(0.6, 1.6))) ** 2))
        for middle in centre or (uniform(0.1, 0.9), uniform(0.1, 0.9))
    )
    spot = np.minimum(255 * strength * np.outer(y, x), 255).astype(np.uint8)
    return cv2.add(picture, spread(cv2.resize(spot, size_of(picture)), picture))


def blur(picture, sigma):
    return cv2.GaussianBlur(picture, (0, 0), sigma)


def shake(picture, length):
    """Motion blur over `length` pixels."""
    reach = int(length / 2) + 1
    kernel = np.zeros((2 * reach + 1,) * 2, np.float32)
    angle = uniform(0, np.pi)
    path = np.outer(np.linspace(-0.5, 0.5, 4 * reach) * length, (np.sin(angle), np.cos(angle)))
    np.add.at(kernel, tuple(np.rint(path + reach).astype(int).T), 1 / len(path))
    return cv2.filter2D(picture, -1, kernel)


def sharpen(picture, amount):
    return cv2.addWeighted(picture, 1 + amount, blur(picture, 1), -amount, 0)


@functools.cache
def _noise_pool():
    values = np.random.default_rng(0).normal(128, _NOISE_UNIT, 1 << 23)
    return np.clip(np.rint(values), 0, 255).astype(np.uint8)


def noise(picture, sigma):
    start = randrange(len(_noise_pool()) - picture.size)
    grain = _noise_pool()[start : start + picture.size].reshape(picture.shape)
    weight = sigma / _NOISE_UNIT
    return cv2.addWeighted(picture, 1, grain, weight, -128 * weight)


def compress(picture, quality):
    jpeg = cv2.imencode(".jpg", picture, [cv2.IMWRITE_JPEG_QUALITY, quality])[1]
    return cv2.imdecode(jpeg, cv2.IMREAD_UNCHANGED)


def relight(picture, darkest=0.3):
    """Some room's light and some camera's idea of exposure and white."""
    if chance(0.5):
        picture = uneven_light(picture, uniform(0.1, 0.4))
    if chance(0.12):
        picture = shadow(picture, uniform(0.15, 0.55))
    if picture.ndim == 3 and chance(0.5):
        picture = saturate(picture, 0 if chance(0.08) else uniform(0.4, 1.3))
    gamma, haze = np.exp(gauss(-0.1, 0.25)), uniform(0, 0.35) if chance(0.35) else 0
    # Cameras go half of the way to a middling grey.
    level = haze + (1 - haze) * (np.mean(cv2.mean(picture)[: channels_of(picture)]) / 255) ** gamma
    exposure = np.sqrt(0.47 / max(level, 0.1))
    exposure *= log_uniform(darkest, 1) if chance(0.2) else uniform(0.7, 1.3)
    return tone(picture, exposure, gamma, haze, cast=uniform(0, 0.12))


def record(picture, softest=1.6):
    """Some lens, sensor and codec; `softest` is the worst blur, in pixels."""
    if chance(0.35):
        picture = blur(picture, log_uniform(0.4, softest))
    elif chance(0.15):
        picture = shake(picture, uniform(1.5, 4.5 * softest))
    elif chance(0.3):
        picture = sharpen(picture, uniform(0.2, 1.2))
    if chance(0.7):
        picture = noise(picture, log_uniform(1, 10))
    return compress(picture, randint(25, 90)) if chance(0.25) else picture
