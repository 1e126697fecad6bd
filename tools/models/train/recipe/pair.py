"""The two open anti-spoof nets: their state dicts run in PyTorch, and written in the engine's
net format with every batch normalisation folded into the layer before it.

The engine's anti-spoof input is a BGR picture of 192 x 256, (v - 127.5) / 128. The written net cuts
from it the square that the nets expect around the face, resizes that to 80 x 80 itself, runs both
nets and gives two values: the first real, the second an attack."""

import struct

import torch
from torch.nn import functional

from .layers import (
    CONVOLUTION,
    DEPTHWISE_CONVOLUTION,
    END_OF_PARAMETERS,
    INNER_PRODUCT,
    INPUT,
    MAGIC,
    POOLING,
    SOFTMAX,
    SPLIT,
)

CROP = 7
PRELU = 23
RESHAPE = 27
BINARY_OP = 40
INTERP = 50
GRID_SAMPLE = 97
ADD, MULTIPLY, MAXIMUM = 0, 2, 4
ALL_CHANNELS = -233

# The state dicts, as their makers named them.
FILES = ("2.7_80x80_MiniFASNetV2.pth", "4_0_0_80x80_MiniFASNetV1SE.pth")
EPS = 1e-5
SIDE = 80
INPUT_SIZE = (192, 256)

# The fused score. r, the mean real probability of the two nets, becomes an attack score that falls
# evenly with log r on either side of r = 0.1, where it is 0.5: by a quarter for each tenfold of r
# below, by a half above. A logistic in r had crowded a server's trade between refusals and attacks
# into one decade of the threshold's range. Between the knots the score is linear in r.
SCORE_KNOTS = (
    (0.0, 1.0),
    (0.001, 1.0),
    (0.002, 0.925),
    (0.005, 0.825),
    (0.01, 0.75),
    (0.02, 0.675),
    (0.05, 0.575),
    (0.1, 0.5),
    (0.2, 0.349),
    (0.5, 0.151),
    (1.0, 0.0),
)
# The engine's own view adds its verdict only where it is sure. Its attack score a counts as
# 0.5 + OWN_GAIN (a - 0.5), within 0 and 1: still above 0.5 exactly where a is, but 0 below
# a = 0.45, so that it sets no floor under the pair's score at a low threshold.
OWN_GAIN = 10.0

# Without a locator, the square of the input that both nets see: all of its width, about the
# face's centre, which the crop of the input puts at the middle. The face is 2.7 of its widths
# narrower than the input.
PATCH = (0, 32, 192, 192)

SE_BLOCKS = ("conv_3.model.3", "conv_4.model.5", "conv_5.model.1")


def load(path):
    state = torch.load(path, map_location="cpu")
    return {key.removeprefix("module."): value.float() for key, value in state.items()}


def _blocks(state):
    """The bottleneck prefixes in running order, each with whether it adds its input."""
    blocks = [("conv_23", False)]
    for stage, after in (("conv_3", "conv_34"), ("conv_4", "conv_45"), ("conv_5", None)):
        index = 0
        while f"{stage}.model.{index}.conv.conv.weight" in state:
            blocks.append((f"{stage}.model.{index}", True))
            index += 1
        if after:
            blocks.append((after, False))
    return blocks


def _stride(prefix):
    return 2 if prefix in ("conv_23", "conv_34", "conv_45") else 1


# ---- PyTorch, as the state dicts define the nets ----


def _norm(state, prefix, x):
    return functional.batch_norm(
        x,
        state[prefix + ".running_mean"],
        state[prefix + ".running_var"],
        state[prefix + ".weight"],
        state[prefix + ".bias"],
        False,
        0.0,
        EPS,
    )


def _cb(state, prefix, x, stride=1, padding=0, groups=1, prelu=True):
    weight = state[prefix + ".conv.weight"]
    x = functional.conv2d(x, weight, None, stride, padding, 1, groups)
    x = _norm(state, prefix + ".bn", x)
    return functional.prelu(x, state[prefix + ".prelu.weight"]) if prelu else x


def _se(state, prefix, x):
    y = x.mean((2, 3), keepdim=True)
    y = _norm(state, prefix + ".bn1", functional.conv2d(y, state[prefix + ".fc1.weight"]))
    y = _norm(state, prefix + ".bn2", functional.conv2d(y.relu(), state[prefix + ".fc2.weight"]))
    return x * torch.sigmoid(y)


@torch.no_grad()
def run(state, x):
    """The three logits of one net for B, G, R planes of 80 x 80, values 0 to 255."""
    x = _cb(state, "conv1", x, 2, 1)
    x = _cb(state, "conv2_dw", x, 1, 1, 32)
    for prefix, adds in _blocks(state):
        width = len(state[prefix + ".conv_dw.conv.weight"])
        y = _cb(state, prefix + ".conv", x)
        y = _cb(state, prefix + ".conv_dw", y, _stride(prefix), 1, width)
        y = _cb(state, prefix + ".project", y, prelu=False)
        if prefix + ".se_module.fc1.weight" in state:
            y = _se(state, prefix + ".se_module", y)
        x = x + y if adds else y
    x = _cb(state, "conv_6_sep", x)
    x = _cb(state, "conv_6_dw", x, groups=512, prelu=False)
    x = functional.linear(x.flatten(1), state["linear.weight"])
    x = _norm(state, "bn", x)
    return functional.linear(x, state["prob.weight"])


@torch.no_grad()
def patches(picture, locator=None):
    """What the written net gives each of the nets, in the order of FILES: `picture` is B, G, R
    planes of the engine's input, normalised; `locator` finds where to cut them, and without one
    both see the middle square."""
    from . import locator as locating

    if locator is not None:
        return locating.sampled(picture, locator(locator.sight(picture)))
    x0, y0, width, height = PATCH
    x = picture[:, :, y0 : y0 + height, x0 : x0 + width]
    x = functional.interpolate(x, (SIDE, SIDE), mode="bilinear", align_corners=False)
    return [x * 128 + 127.5] * len(FILES)


def score(real):
    """The attack score of the pair's mean real probability."""
    knots = torch.tensor(SCORE_KNOTS)
    real = real.clamp(0, 1)
    index = torch.searchsorted(knots[1:, 0].contiguous(), real.contiguous()).clamp(
        max=len(knots) - 2
    )
    (r0, s0), (r1, s1) = knots[index].unbind(-1), knots[index + 1].unbind(-1)
    return s0 + (s1 - s0) * (real - r0) / (r1 - r0)


def own_counted(own_attack):
    return (0.5 + OWN_GAIN * (own_attack - 0.5)).clamp(0, 1)


@torch.no_grad()
def fused(states, picture, locator=None, own_attack=None):
    """The written net's two values for the engine's input; `own_attack` is the attack score of the
    engine's own net, where the written net has it."""
    xs = patches(picture, locator)
    real = sum(run(state, x).softmax(1)[:, 1] for state, x in zip(states, xs)) / len(states)
    attack = score(real)
    if own_attack is not None:
        attack = torch.maximum(attack, own_counted(own_attack))
    return torch.stack([1 - attack, attack], 1)


# ---- The engine's net format ----


def _folded(state, prefix, weight):
    gain = state[prefix + ".weight"] / torch.sqrt(state[prefix + ".running_var"] + EPS)
    bias = state[prefix + ".bias"] - state[prefix + ".running_mean"] * gain
    return weight * gain.view(-1, *[1] * (weight.dim() - 1)), bias


def _word(value):
    return struct.unpack("<i", struct.pack("<f", value))[0]


class Writer:
    """Layers and weights of one net; blob indexes count up, so the last is the output."""

    def __init__(self):
        self.layers = []
        self.weights = b""
        self._blobs = 0
        # Blobs worth looking at, by name.
        self.named = {}

    def blob(self):
        self._blobs += 1
        return self._blobs - 1

    def layer(self, kind, inputs, parameters=None, outputs=1):
        blobs = [self.blob() for _ in range(outputs)]
        self.layers.append((kind, inputs, blobs, parameters or {}))
        return blobs[0] if outputs == 1 else blobs

    def tagged(self, values):
        self.weights += struct.pack("<I", 0) + values.contiguous().numpy().astype("<f4").tobytes()

    def plain(self, values):
        self.weights += values.contiguous().numpy().astype("<f4").tobytes()

    def finish(self):
        words = [MAGIC, len(self.layers), self._blobs]
        for kind, inputs, outputs, parameters in self.layers:
            words += [kind, len(inputs), len(outputs), *inputs, *outputs]
            if isinstance(parameters, list):  # As another net's structure has them.
                words += parameters
                parameters = {}
            for key, value in parameters.items():
                if isinstance(value, list):  # An array: its length, then its words.
                    words += [key, *value]
                    continue
                if isinstance(value, float):
                    value = _word(value)
                words += [key, value]
            words.append(END_OF_PARAMETERS)
        return struct.pack(f"<{len(words)}i", *words), self.weights

    def convolution(self, blob, weight, bias, stride=1, padding=0, groups=1, activation=0):
        outputs, _, kernel, _ = weight.shape
        parameters = {0: outputs, 1: kernel, 3: stride, 4: padding, 5: 1, 6: weight.numel()}
        if activation:
            parameters[9] = activation
        kind = CONVOLUTION
        if groups > 1:
            kind, parameters[7] = DEPTHWISE_CONVOLUTION, groups
        out = self.layer(kind, [blob], parameters)
        self.tagged(weight)
        self.plain(bias)
        return out

    def dense(self, blob, weight, bias, activation=0, limits=None):
        parameters = {0: len(weight), 1: 1, 2: weight.numel()}
        if activation:
            parameters[9] = activation
        if limits:
            parameters[-23310] = [len(limits), *(_word(v) for v in limits)]
        out = self.layer(INNER_PRODUCT, [blob], parameters)
        self.tagged(weight)
        self.plain(bias)
        return out

    def prelu(self, blob, slopes):
        out = self.layer(PRELU, [blob], {0: len(slopes)})
        self.plain(slopes)
        return out

    def split(self, blob, count=2):
        return self.layer(SPLIT, [blob], outputs=count)

    def embed(self, structure, weights, blob):
        """Another net's layers, fed `blob` for its input; returns the blob of its highest index."""
        words = struct.unpack(f"<{len(structure) // 4}i", structure)
        if words[0] != MAGIC:
            raise ValueError("not a net's structure")
        names, at = {}, 3
        for _ in range(words[1]):
            kind, inputs, outputs = words[at : at + 3]
            at += 3
            sources, at = words[at : at + inputs], at + inputs
            targets, at = words[at : at + outputs], at + outputs
            end = at
            while words[end] != END_OF_PARAMETERS:
                end += 1 + (1 + words[end + 1] if words[end] <= -23300 else 1)
            parameters, at = list(words[at:end]), end + 1
            if kind == INPUT:
                names[targets[0]] = blob
                continue
            for target in targets:
                names[target] = self.blob()
            self.layers.append(
                (kind, [names[b] for b in sources], [names[b] for b in targets], parameters)
            )
        self.weights += weights
        return names[max(names)]


def _widened(values, count, dim=0):
    """`values` with zeros appended along `dim` up to `count`."""
    shape = list(values.shape)
    shape[dim] = count - shape[dim]
    return torch.cat([values, torch.zeros(shape)], dim)


def _write_cb(
    writer,
    state,
    prefix,
    blob,
    stride=1,
    padding=0,
    groups=1,
    prelu=True,
    inputs=None,
    outputs=None,
):
    """`inputs` and `outputs` widen the layer with units that read and give nothing."""
    weight, bias = _folded(state, prefix + ".bn", state[prefix + ".conv.weight"])
    slopes = state.get(prefix + ".prelu.weight")
    if inputs and groups == 1:
        weight = _widened(weight, inputs, 1)
    if outputs:
        weight, bias = _widened(weight, outputs), _widened(bias, outputs)
        slopes = _widened(slopes, outputs) if prelu else None
    blob = writer.convolution(blob, weight, bias, stride, padding, groups)
    return writer.prelu(blob, slopes) if prelu else blob


def _write_se(writer, state, prefix, blob):
    kept, squeezed = writer.split(blob)
    squeezed = writer.layer(POOLING, [squeezed], {0: 1, 4: 1})
    weight, bias = _folded(state, prefix + ".bn1", state[prefix + ".fc1.weight"].flatten(1))
    squeezed = writer.dense(squeezed, weight, bias, activation=1)
    weight, bias = _folded(state, prefix + ".bn2", state[prefix + ".fc2.weight"].flatten(1))
    squeezed = writer.dense(squeezed, weight, bias, activation=4)
    return writer.layer(BINARY_OP, [kept, squeezed], {0: MULTIPLY})


def write_one(writer, state, blob):
    """One net on a blob of 80 x 80 values 0 to 255; returns the blob of its probabilities."""
    blob = _write_cb(writer, state, "conv1", blob, 2, 1)
    blob = _write_cb(writer, state, "conv2_dw", blob, 1, 1, 32)
    for prefix, adds in _blocks(state):
        # The engine's runtime has a fast kernel for 3 x 3 depthwise layers of a multiple of 8
        # channels: the inner width grows to one with units that compute nothing.
        width = -(-len(state[prefix + ".conv_dw.conv.weight"]) // 8) * 8
        if adds:
            blob, shortcut = writer.split(blob)
        y = _write_cb(writer, state, prefix + ".conv", blob, outputs=width)
        stride = _stride(prefix)
        y = _write_cb(writer, state, prefix + ".conv_dw", y, stride, 1, width, outputs=width)
        y = _write_cb(writer, state, prefix + ".project", y, prelu=False, inputs=width)
        if prefix + ".se_module.fc1.weight" in state:
            y = _write_se(writer, state, prefix + ".se_module", y)
        blob = writer.layer(BINARY_OP, [shortcut, y], {0: ADD}) if adds else y
    blob = _write_cb(writer, state, "conv_6_sep", blob)
    blob = _write_cb(writer, state, "conv_6_dw", blob, groups=512, prelu=False)
    weight, bias = _folded(state, "bn", state["linear.weight"])
    blob = writer.dense(blob, weight, bias)
    prob = state["prob.weight"]
    blob = writer.dense(blob, prob, torch.zeros(len(prob)))
    writer.named.setdefault("logits", []).append(blob)
    return writer.layer(SOFTMAX, [blob], {0: 0, 1: 1})


def write_single(state):
    """One net alone, on B, G, R planes of 80 x 80, values 0 to 255, as the state dict has it."""
    writer = Writer()
    blob = writer.layer(INPUT, [], {0: SIDE, 1: SIDE, 2: 3})
    write_one(writer, state, blob)
    return writer.finish()


def write_fused(states, locator=None, own=None):
    """The structure and the weights of `fused_writer`'s net."""
    return fused_writer(states, locator, own).finish()


def fused_writer(states, locator=None, own=None):
    """The engine's anti-spoof net, written: the locator finds the face in the engine's input, both
    nets run on their patches of it, and their verdicts are fused. `own`, the structure and weights
    of a net of the engine's own on the whole input, adds its view where it is sure."""
    from . import locator as locating

    writer = Writer()
    width, height = INPUT_SIZE
    blob = writer.layer(INPUT, [], {0: width, 1: height, 2: 3})
    if own:
        blob, whole = writer.split(blob)
        own_scores = writer.embed(*own, whole)
    if locator is not None:
        cut = locating.write(writer, locator, blob)
    else:
        x0, y0, patch_width, patch_height = PATCH
        # The channels' count -233 keeps them all.
        crop = {0: x0, 1: y0, 3: patch_width, 4: patch_height, 5: ALL_CHANNELS}
        blob = writer.layer(CROP, [blob], crop)
        blob = writer.layer(INTERP, [blob], {0: 2, 3: SIDE, 4: SIDE})
        # Back from (v - 127.5) / 128 to the bytes' values. A resize commutes with it.
        blob = writer.convolution(
            blob, torch.full((3, 1, 1, 1), 128.0), torch.full((3,), 127.5), groups=3
        )
        cut = writer.split(blob, len(states))
    probabilities = [write_one(writer, state, patch) for state, patch in zip(states, cut)]
    writer.named.update({f"net {index}": blob for index, blob in enumerate(probabilities)})
    total = probabilities[0]
    for other in probabilities[1:]:
        total = writer.layer(BINARY_OP, [total, other], {0: ADD})
    # The score, piecewise linear in r: a ReLU unit for each inner knot adds its change of slope.
    (r0, s0), *inner = SCORE_KNOTS
    slopes = [(s1 - sa) / (r1 - ra) for (ra, sa), (r1, s1) in zip(SCORE_KNOTS, SCORE_KNOTS[1:])]
    knots = [r for r, _ in SCORE_KNOTS[:-1]]
    weight = torch.zeros(len(knots), 3)
    weight[:, 1] = 1 / len(states)
    hinges = writer.dense(total, weight, -torch.tensor(knots), activation=1)
    changes = torch.tensor([slopes[0]] + [b - a for a, b in zip(slopes, slopes[1:])])
    weight = torch.stack([-changes, changes])
    blob = writer.dense(hinges, weight, torch.tensor([1 - s0, s0]), activation=3, limits=[0.0, 1.0])
    writer.named["pair"] = blob
    if own:
        writer.named["own"] = own_scores
        weight = torch.tensor([[0.0, -OWN_GAIN], [0.0, OWN_GAIN]])
        offset = 0.5 * OWN_GAIN
        counted = writer.dense(
            own_scores,
            weight,
            torch.tensor([0.5 + offset, 0.5 - offset]),
            activation=3,
            limits=[0.0, 1.0],
        )
        # The higher attack score, and one less it: the higher real score would be no complement.
        blob = writer.layer(BINARY_OP, [blob, counted], {0: MAXIMUM})
        weight = torch.tensor([[0.0, -1.0], [0.0, 1.0]])
        writer.dense(blob, weight, torch.tensor([1.0, 0.0]))
    return writer
