"""Random choices. One call of `seed` fixes every generator of the process."""

import math
import random
from random import choice, gauss, randint, randrange, uniform

import cv2
import numpy as np
import torch

__all__ = ["choice", "gauss", "randint", "randrange", "uniform"]
__all__ += ["chance", "colour", "log_uniform", "seed"]


def seed(name):
    random.seed(name)
    number = random.getrandbits(31)
    np.random.seed(number)
    cv2.setRNGSeed(number)
    torch.manual_seed(number)


def chance(probability):
    return random.random() < probability


def log_uniform(low, high):
    return math.exp(uniform(math.log(low), math.log(high)))


def colour(darkest=0, lightest=255, tint=40):
    """A grey between the two levels, with each channel off by about `tint`."""
    grey = uniform(darkest, lightest)
    return tuple(min(255.0, max(0.0, gauss(grey, tint))) for _ in range(3))
