"""The training loop that all nets share."""

import time
from collections import defaultdict

import numpy as np
import torch

from . import dice
from .layers import LOW_PRECISION, Conv, Dense

WARM_UP_STEPS = 100
STEPS_BETWEEN_CHECKPOINTS = 500
# The share of a run over which the learning rate falls to nothing.
COOL_DOWN = 0.6


class Muon(torch.optim.Optimizer):
    """Momentum whose steps are made orthogonal, which suits the matrices of hidden layers."""

    def __init__(self, parameters, lr, weight_decay, momentum=0.9):
        super().__init__(parameters, {"lr": lr, "weight_decay": weight_decay, "momentum": momentum})

    @staticmethod
    def _orthogonal(matrix):
        if matrix.shape[0] > matrix.shape[1]:
            return Muon._orthogonal(matrix.T).T
        x = (matrix / (matrix.norm() + 1e-9)).to(LOW_PRECISION).contiguous()
        for _ in range(4):  # A quintic Newton-Schulz iteration.
            gram = x @ x.T
            x = 3.4445 * x + (2.0315 * (gram @ gram) - 4.775 * gram) @ x
        return x.float()

    @torch.no_grad()
    def step(self):
        for group in self.param_groups:
            for weight in group["params"]:
                velocity = self.state[weight].setdefault("velocity", torch.zeros_like(weight))
                velocity.mul_(group["momentum"]).add_(weight.grad)
                ahead = weight.grad.add(velocity, alpha=group["momentum"])
                weight.mul_(1 - group["lr"] * group["weight_decay"])
                weight.sub_(
                    self._orthogonal(ahead.flatten(1)).view(weight.shape), alpha=group["lr"]
                )


def batch_of(make_example, size):
    """Stacks `size` examples, each a tuple of a picture and its labels, into one tensor a field."""
    pictures, *labels = zip(*(make_example() for _ in range(size)))
    return [
        torch.from_numpy(np.stack(pictures)),
        *(torch.from_numpy(np.array(field, np.float32)) for field in labels),
    ]


def weighted_mean(values, weights):
    return (values * weights).sum() / weights.sum().clamp(min=1)


def _optimisers(model, fresh=(), fresh_rate=1):
    """The optimisers, whose rates the parameters in `fresh` take `fresh_rate` times."""
    matrices = [layer.weight_of() for layer in model.modules() if isinstance(layer, (Conv, Dense))]
    others = [p for p in model.parameters() if all(p is not matrix for matrix in matrices)]

    def groups(parameters, lr):
        old = [p for p in parameters if all(p is not each for each in fresh)]
        new = [p for p in parameters if any(p is each for each in fresh)]
        return [{"params": old, "lr": lr}] + (
            [{"params": new, "lr": lr * fresh_rate}] if new else []
        )

    return [
        Muon(groups(matrices, 0.015), lr=0.015, weight_decay=0.03),
        torch.optim.AdamW(groups(others, 0.002), lr=0.002, betas=(0.9, 0.99), weight_decay=0),
    ]


def restore(model, checkpoint):
    """Loads the weights and returns how many steps they have had."""
    saved = torch.load(checkpoint)
    model.load_state_dict(saved["weights"])
    return saved["step"]


def _save(checkpoint, **saved):
    unfinished = checkpoint.with_suffix(".tmp")
    torch.save(saved, unfinished)
    unfinished.replace(checkpoint)


def train(name, lesson, workspace, start=None):
    """Trains a module of `nets`, going on from its checkpoint if there is one.

    The module gives `STEPS`, `build()` and a class `Lesson(workspace)` whose `losses(model)` draws
    a batch and returns the named terms of the loss.

    With `start`, the structure and the weights of the net as a model file holds them (it may be
    narrower than `build()` makes it now), training goes on from those
    for `GOING_ON_STEPS` steps at `GOING_ON_RATE` of the learning rate; the module then gives these,
    and its `Lesson` an `example()` that draws one example.
    """
    dice.seed(name)
    model, checkpoint = lesson.build(), workspace.checkpoint(name)
    saved = torch.load(checkpoint) if checkpoint.exists() else None
    going_on = saved.get("going_on", False) if saved else start is not None
    steps, rate = (lesson.GOING_ON_STEPS, lesson.GOING_ON_RATE) if going_on else (lesson.STEPS, 1)
    if saved:
        model.load_state_dict(saved["weights"])
        first = saved["step"]
        if first >= steps:
            return
    else:
        first = 0
    dice.seed(f"{name} from {first}")
    teacher = lesson.Lesson(workspace)
    if going_on and not saved:
        model.load(*start, batch_of(teacher.example, 512)[0])
    # Going on, layers that the file's net lacked may learn faster than those it had.
    fresh = model.fresh_parameters() if going_on and hasattr(model, "fresh_parameters") else []
    optimisers = _optimisers(model, fresh, getattr(lesson, "FRESH_RATE", 1))
    groups = [(group, group["lr"] * rate) for each in optimisers for group in each.param_groups]
    history, started = defaultdict(list), time.monotonic()

    for step in range(first + 1, steps + 1):
        pace = min(1, (step - first) / WARM_UP_STEPS, (1 - step / steps) / COOL_DOWN + 0.01)
        for group, full_rate in groups:
            group["lr"] = full_rate * pace
        losses = teacher.losses(model)
        model.zero_grad(set_to_none=True)
        sum(losses.values()).backward()
        for optimiser in optimisers:
            optimiser.step()

        for term, loss in losses.items():
            history[term].append(loss.item())
        if step % STEPS_BETWEEN_CHECKPOINTS == 0 or step == steps:
            _save(checkpoint, weights=model.state_dict(), step=step, going_on=going_on)
            terms = ", ".join(f"{term} {np.mean(values):.4f}" for term, values in history.items())
            print(
                f"{name} {step}/{steps}, {time.monotonic() - started:.0f} s: {terms}",
                flush=True,
            )
            history.clear()
