"""Layers that train in PyTorch and write themselves in the engine's net format."""

import itertools
import math
import struct
from pathlib import Path

import numpy as np
import torch
from torch import nn
from torch.nn import functional

MAGIC = 7767517
END_OF_PARAMETERS = -233
# An array parameter's id is this less its number.
FIRST_ARRAY_ID = -23300
HALF_FLOAT_TAG = 0x01306B47
# Smaller layers keep 32-bit weights: they cost little room and are the ones that feel rounding.
FEWEST_HALF_FLOATS = 2048

# The kinds of layer. Their parameters go by number, as ncnn defines them.
CONVOLUTION = 6
FLATTEN = 14
INNER_PRODUCT = 15
INPUT = 16
POOLING = 21
SIGMOID = 30
SOFTMAX = 32
SPLIT = 33
ADD = 40
DEPTHWISE_CONVOLUTION = 42

# Every net trains on (pixel - MEAN) * SCALE, whatever the engine will feed it.
MEAN, SCALE = 127.5, 1 / 128


def _has_bfloat16_instructions():
    try:
        flags = Path("/proc/cpuinfo").read_text().split()
    except OSError:
        return False
    return "avx512_bf16" in flags or "amx_bf16" in flags


# The layers compute in bfloat16 where the processor has instructions for it. Elsewhere PyTorch
# emulates it, and a step takes over ten times as long as in float32.
LOW_PRECISION = torch.bfloat16 if _has_bfloat16_instructions() else torch.float32


def low_precision():
    """Where the layers may compute in `LOW_PRECISION`."""
    return torch.autocast("cpu", dtype=torch.bfloat16, enabled=LOW_PRECISION == torch.bfloat16)


class NetWriter:
    """Collects layers. Blobs are numbered around the indexes that the engine asks for."""

    def __init__(self, output_blobs, gain, offset):
        self._free = (index for index in itertools.count() if index not in output_blobs)
        self._layers = []
        self._weights = b""
        self._input_map = (gain, offset)

    def layer(self, kind, inputs, parameters=None, outputs=1):
        blobs = [next(self._free) for _ in range(outputs)]
        self._layers.append((kind, inputs, blobs, parameters or {}))
        return blobs[0] if outputs == 1 else list(blobs)

    def name_last_output(self, index):
        self._layers[-1][2][0] = index

    def weights(self, weight, bias):
        """The first weights also absorb the step from the engine's input to the training input."""
        gain, offset = self._input_map
        self._input_map = (1, 0)
        bias = bias + offset * weight.flatten(1).sum(1)
        values = (weight * gain).contiguous().numpy().ravel()
        if values.size < FEWEST_HALF_FLOATS:
            self._weights += struct.pack("<I", 0) + values.astype("<f4").tobytes()
        else:
            padded = np.pad(values, (0, values.size % 2))
            self._weights += struct.pack("<I", HALF_FLOAT_TAG) + padded.astype("<f2").tobytes()
        self._weights += bias.numpy().astype("<f4").tobytes()

    def finish(self):
        """The structure and the weights, as two byte strings."""
        blob_count = 1 + max(max(outputs) for _, _, outputs, _ in self._layers)
        words = [MAGIC, len(self._layers), blob_count]
        for kind, inputs, outputs, parameters in self._layers:
            words += [kind, len(inputs), len(outputs), *inputs, *outputs]
            words += [*itertools.chain(*parameters.items()), END_OF_PARAMETERS]
        return struct.pack(f"<{len(words)}i", *words), self._weights


def weighted_layers(structure):
    """The output count and the weight count of each layer with weights, in order."""
    words = struct.unpack(f"<{len(structure) // 4}i", structure)
    if words[0] != MAGIC:
        raise ValueError("not a net's structure")
    at, shapes = 3, []
    for _ in range(words[1]):
        kind, inputs, outputs = words[at : at + 3]
        at += 3 + inputs + outputs
        parameters = {}
        while words[at] != END_OF_PARAMETERS:
            key, at = words[at], at + 1
            if key <= FIRST_ARRAY_ID:
                at += 1 + words[at]
            else:
                parameters[key], at = words[at], at + 1
        at += 1
        if kind in (CONVOLUTION, DEPTHWISE_CONVOLUTION):
            shapes.append((parameters[0], parameters[6]))
        elif kind == INNER_PRODUCT:
            shapes.append((parameters[0], parameters[2]))
    return shapes


class NetReader:
    """Reads the weights that `NetWriter` wrote back, in the order in which it wrote them.

    The net that wrote them may have been narrower than the one that reads them: each layer's
    weights are as large as `structure`, the writer's, says.
    """

    def __init__(self, structure, weights, gain, offset):
        self._shapes = weighted_layers(structure)[::-1]
        self._weights, self._at = weights, 0
        self._input_map = (gain, offset)

    def _take(self, kind, count):
        values = np.frombuffer(self._weights, kind, count, self._at)
        self._at += values.nbytes
        return torch.from_numpy(values.astype(np.float32))

    def weights(self, shape):
        """The weight and bias of a layer, before `NetWriter.weights` absorbed the input's step.

        `shape` is the reader's; the weight has the writer's, which is no larger in any dimension.
        """
        if not self._shapes:
            raise ValueError("the net has fewer layers with weights than this one")
        outputs, count = self._shapes.pop()
        inputs, rest = divmod(count, outputs * math.prod(shape[2:]))
        if rest or outputs > shape[0] or inputs > shape[1]:
            raise ValueError(f"the weights of a layer of shape {tuple(shape)} do not fit it")
        shape = (outputs, inputs, *shape[2:])
        (tag,) = struct.unpack_from("<I", self._weights, self._at)
        self._at += 4
        if tag == HALF_FLOAT_TAG:
            values = self._take("<f2", count + count % 2)[:count]
        elif tag == 0:
            values = self._take("<f4", count)
        else:
            raise ValueError(f"unknown tag {tag:#x} of weights")
        bias = self._take("<f4", shape[0])
        gain, offset = self._input_map
        self._input_map = (1, 0)
        weight = values.view(shape) / gain
        return weight, bias - offset * weight.flatten(1).sum(1)

    def layers_left(self):
        return len(self._shapes)

    def finish(self):
        if self._at != len(self._weights) or self._shapes:
            raise ValueError("the weights are not those of this net")


def _take_into(weight, stored):
    """Puts `stored` into the first rows and columns of `weight`. The columns beyond, which read
    units that the writer did not have, get nothing, so that the layer computes what it did; the
    rows beyond keep what they were, new units to be trained."""
    weight[:, stored.shape[1] :] = 0
    weight[: stored.shape[0], : stored.shape[1]] = stored


def _convolution(writer, blob, weight, stride=1, padding=0, relu=False):
    outputs, _, kernel, _ = weight.shape
    parameters = {0: outputs, 1: kernel, 3: stride, 4: padding, 5: 1, 6: weight.numel(), 9: relu}
    return writer.layer(CONVOLUTION, [blob], parameters)


def _inner_product(writer, blob, weight, relu=False):
    return writer.layer(INNER_PRODUCT, [blob], {0: len(weight), 1: 1, 2: weight.numel(), 9: relu})


def _folded(weight, norm):
    """The weight and bias of a layer together with the batch normalisation behind it."""
    gain = norm.weight / torch.sqrt(norm.running_var + norm.eps)
    return weight * gain.view(-1, *[1] * (weight.dim() - 1)), norm.bias - norm.running_mean * gain


class _Normalised(nn.Module):
    """A layer whose weight feeds a normalisation, which `write` folds into the weight."""

    def weight_of(self):
        raise NotImplementedError

    @torch.no_grad()
    def read(self, reader):
        """Takes the weights that `write` wrote, normalisation folded in; returns their bias."""
        weight = self.weight_of()
        folded, bias = reader.weights(weight.shape)
        _take_into(weight, folded)
        return functional.pad(bias, (0, len(weight) - len(bias)))

    @torch.no_grad()
    def unfold(self, bias, run):
        """Sets the normalisation so that the layer computes what the folded weight and `bias` did,
        on the pictures that `run` feeds the net, in training as well."""
        weight, norm = self.weight_of(), self.norm
        # The optimiser's steps have one size, so the weight gets the size that training gives it.
        scale = 0.5 * math.sqrt(min(weight.shape[0], weight[0].numel())) / weight.norm()
        weight.mul_(scale)
        seen = []
        hook = norm.register_forward_hook(lambda module, inputs, output: seen.append(inputs[0]))
        run()
        hook.remove()
        inputs = seen[0].float()
        across = [0, 2, 3] if inputs.dim() == 4 else [0]
        mean, variance = inputs.mean(across), inputs.var(across)
        norm.running_mean.copy_(mean)
        norm.running_var.copy_(variance)
        norm.weight.copy_((variance + norm.eps).sqrt() / scale)
        norm.bias.copy_(bias + mean / scale)


class Conv(_Normalised):
    """Convolution, normalisation, ReLU. A net's first must not pad: see `NetWriter.weights`."""

    def __init__(self, inputs, outputs, kernel=3, stride=1, padding=1):
        super().__init__()
        self.conv = nn.Conv2d(inputs, outputs, kernel, stride, padding, bias=False)
        self.norm = nn.BatchNorm2d(outputs, momentum=0.03)

    def forward(self, x):
        return functional.relu_(self.norm(self.conv(x)))

    def write(self, writer, blob):
        conv = self.conv
        writer.weights(*_folded(conv.weight, self.norm))
        return _convolution(writer, blob, conv.weight, conv.stride[0], conv.padding[0], relu=True)

    def weight_of(self):
        return self.conv.weight


class Residual(Conv):
    def __init__(self, channels):
        super().__init__(channels, channels)

    def forward(self, x):
        return x + super().forward(x)

    def write(self, writer, blob):
        kept, changed = writer.layer(SPLIT, [blob], outputs=2)
        return writer.layer(ADD, [kept, super().write(writer, changed)], {0: 0})


class Depthwise(Conv):
    """A 3 x 3 convolution of each channel on its own, normalisation, ReLU."""

    def __init__(self, channels):
        super().__init__(channels, channels)
        self.conv = nn.Conv2d(channels, channels, 3, 1, 1, groups=channels, bias=False)

    def write(self, writer, blob):
        conv = self.conv
        writer.weights(*_folded(conv.weight, self.norm))
        parameters = {0: conv.out_channels, 1: 3, 4: 1, 5: 1, 6: conv.weight.numel()}
        return writer.layer(DEPTHWISE_CONVOLUTION, [blob], {**parameters, 7: conv.groups, 9: 1})


class Dense(_Normalised):
    """Fully connected layer, normalisation, ReLU."""

    def __init__(self, inputs, outputs):
        super().__init__()
        self.linear = nn.Linear(inputs, outputs, bias=False)
        self.norm = nn.BatchNorm1d(outputs, momentum=0.03)

    def forward(self, x):
        return functional.relu_(self.norm(self.linear(x.flatten(1)).float()))

    def write(self, writer, blob):
        weight = self.linear.weight
        writer.weights(*_folded(weight, self.norm))
        return _inner_product(writer, blob, weight, relu=True)

    def weight_of(self):
        return self.linear.weight


class Halve(nn.Module):
    """Means of 2 x 2 pixels. As a first layer it lets a net train on pictures of half the size,
    so in training it does nothing."""

    def forward(self, x):
        return x

    def write(self, writer, blob):
        return writer.layer(POOLING, [blob], {0: 1, 1: 2, 2: 2, 5: 1})


class GlobalMean(nn.Module):
    def forward(self, x):
        return x.float().mean((2, 3))

    def write(self, writer, blob):
        return writer.layer(POOLING, [blob], {0: 1, 4: 1})


class Head(nn.Module):
    """A linear output, of a vector or, with `per_cell`, of every cell of a map.

    Training sees the plain values. The engine sees them times `gain` plus `offset`, and then
    through `squash` (SOFTMAX or SIGMOID).
    """

    def __init__(self, inputs, outputs, squash=None, gain=1.0, offset=0.0, per_cell=False):
        super().__init__()
        self.linear = nn.Linear(inputs, outputs)
        nn.init.zeros_(self.linear.weight)
        nn.init.zeros_(self.linear.bias)
        self.squash, self.gain, self.per_cell = squash, gain, per_cell
        self.register_buffer("offset", torch.as_tensor(offset, dtype=torch.float32))

    def forward(self, x):
        return self.linear(x.permute(0, 2, 3, 1) if self.per_cell else x)

    def write(self, writer, blob):
        weight = self.linear.weight
        writer.weights(weight * self.gain, self.linear.bias * self.gain + self.offset)
        if self.per_cell:
            blob = _convolution(writer, blob, weight[..., None, None])
        else:
            blob = _inner_product(writer, blob, weight)
        if self.squash:
            blob = writer.layer(self.squash, [blob], {1: 1} if self.squash == SOFTMAX else {})
        return blob

    @torch.no_grad()
    def read(self, reader):
        weight, bias = reader.weights(self.linear.weight.shape)
        if len(weight) != self.linear.out_features:
            raise ValueError("a head's outputs cannot change")
        _take_into(self.linear.weight, weight / self.gain)
        self.linear.bias.copy_((bias - self.offset) / self.gain)


class Glance(nn.Module):
    """Moves read off a map: for each of `count` moves, a softmax over the cells of one score per
    cell weighs a vector of two per cell. The vectors start at zero, so that a net given a glance
    computes what it did."""

    def __init__(self, layers, channels, cells, count):
        super().__init__()
        self.layers = nn.Sequential(*layers)
        self.scores = Head(channels, count, per_cell=True)
        self.vectors = nn.Parameter(torch.zeros(count, 2, cells))

    def forward(self, x):
        """Takes the map; gives the moves as [picture, move, 2]."""
        with low_precision():
            seen = self.layers(x)
        scores = self.scores(seen.float()).flatten(1, 2)
        return torch.einsum("nck,kdc->nkd", functional.softmax(scores, 1), self.vectors)

    @torch.no_grad()
    def read(self, reader, gain):
        """Takes what `write` wrote; gives each normalised layer with the bias that it read."""
        unfolding = [(layer, layer.read(reader)) for layer in self.layers]
        scores = self.scores.linear
        for move, vectors in enumerate(self.vectors):
            weight, bias = reader.weights((1, scores.in_features, 1, 1))
            scores.weight[move], scores.bias[move] = weight.flatten(), bias[0]
            vectors.copy_(reader.weights(vectors.shape)[0] / gain)
        return unfolding

    def write(self, writer, blob, gain):
        """Writes the moves times `gain`; returns a blob for each."""
        for layer in self.layers:
            blob = layer.write(writer, blob)
        count = len(self.vectors)
        copies = writer.layer(SPLIT, [blob], outputs=count) if count > 1 else [blob]
        moves, scores = [], self.scores.linear
        for weight, bias, vectors, copy in zip(scores.weight, scores.bias, self.vectors, copies):
            weight = weight[None, :, None, None]
            writer.weights(weight, bias[None])
            blob = writer.layer(FLATTEN, [_convolution(writer, copy, weight)])
            blob = writer.layer(SOFTMAX, [blob], {1: 1})
            writer.weights(vectors * gain, torch.zeros(2))
            moves.append(_inner_product(writer, blob, vectors))
        return moves


class Net(nn.Module):
    """A trunk and its heads, each under the blob index at which the engine reads it.

    The engine feeds the net (pixel - `mean`) * `scale`.
    """

    def __init__(self, trunk, heads, mean=MEAN, scale=SCALE):
        super().__init__()
        self.trunk = nn.Sequential(*trunk)
        self.heads = nn.ModuleList(heads.values())
        self.blobs = list(heads)
        self.mean, self.scale = mean, scale
        self.to(memory_format=torch.channels_last)

    @staticmethod
    def prepared(pictures):
        """Pixel values as [picture, row, column, channel], as the trunk takes them."""
        x = torch.as_tensor(pictures).permute(0, 3, 1, 2).to(LOW_PRECISION)
        return (x - MEAN).mul_(SCALE)

    def forward(self, pictures):
        """Takes pixel values as [picture, row, column, channel]; gives the heads' plain values."""
        with low_precision():
            features = self.trunk(self.prepared(pictures))
        return [head(features.float()) for head in self.heads]

    def writer(self):
        return NetWriter(self.blobs, SCALE / self.scale, (self.mean - MEAN) * SCALE)

    @torch.no_grad()
    def serialise(self):
        writer = self.writer()
        blob = writer.layer(INPUT, [])
        for layer in self.trunk:
            blob = layer.write(writer, blob)
        count = len(self.heads)
        copies = writer.layer(SPLIT, [blob], outputs=count) if count > 1 else [blob]
        for head, copy, index in zip(self.heads, copies, self.blobs):
            head.write(writer, copy)
            writer.name_last_output(index)
        return writer.finish()

    @torch.no_grad()
    def load(self, structure, weights, pictures):
        """Takes the net that `serialise` wrote, to train on from it.

        Its weights hold each normalisation folded into the layer before it. It is unfolded again
        on the statistics of `pictures`, which should be drawn as in training, so that the net
        computes what it did, in training as well. Where this net has more units in a layer than
        the one written, the written ones are its first and the others start on their own.
        """
        reader = NetReader(structure, weights, SCALE / self.scale, (self.mean - MEAN) * SCALE)
        unfolding = self.read(reader)
        reader.finish()
        self.eval()
        # In order: each layer's statistics depend on those before it.
        for layer, bias in unfolding:
            layer.unfold(bias, lambda: self(pictures))
        self.train()

    def read(self, reader):
        """Reads the weights in the order in which `serialise` wrote them. Gives each normalised
        layer with the bias that it read."""
        layers = [layer for layer in self.trunk if isinstance(layer, _Normalised)]
        unfolding = [(layer, layer.read(reader)) for layer in layers]
        for head in self.heads:
            head.read(reader)
        return unfolding
