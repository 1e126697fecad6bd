"""Keeps the trials' files and plays them through the engine."""

import functools
import json
import subprocess
from collections import defaultdict

import cv2
import numpy as np

from .. import dice
from ..data import camera
from .material import Backgrounds, Sitters

FRAMES_PER_SECOND = 30


def _write_clip(path, frames):
    writer = None
    for frame in frames:
        writer = writer or cv2.VideoWriter(
            str(path), cv2.VideoWriter_fourcc(*"mp4v"), FRAMES_PER_SECOND, camera.size_of(frame)
        )
        writer.write(frame)
    writer.release()


class Bench:
    def __init__(self, workspace, backgrounds, inspect_tool, model_file):
        self.workspace = workspace
        self._backgrounds = backgrounds
        self._inspect_tool, self._model_file = inspect_tool, model_file

    @functools.cached_property
    def sitters(self):
        return Sitters(self.workspace)

    @functools.cached_property
    def backgrounds(self):
        return Backgrounds(self._backgrounds)

    def _files(self, name, cases):
        """Writes the cases once. Each is a picture or a clip's frames, and what is true of it."""
        folder = self.workspace.folder / "trials" / name
        index = folder / "truth.json"
        if not index.exists():
            folder.mkdir(parents=True, exist_ok=True)
            dice.seed(name)
            truths = {}
            for number, (content, truth) in enumerate(cases()):
                if isinstance(content, np.ndarray):
                    path = folder / f"{number:04}.jpg"
                    cv2.imwrite(str(path), content)
                else:
                    path = folder / f"{number:04}.mp4"
                    _write_clip(path, content)
                truths[path.name] = np.asarray(truth).tolist()
            index.write_text(json.dumps(truths))
        return {str(folder / file): truth for file, truth in json.loads(index.read_text()).items()}

    def play(self, engine, name, cases):
        """For each case, the engine's record of each frame and the truth."""
        truths = self._files(name, cases)
        output = subprocess.run(
            [self._inspect_tool, engine, "--model", self._model_file, *truths],
            check=True,
            text=True,
            stdout=subprocess.PIPE,
        ).stdout
        records = defaultdict(list)
        for record in map(json.loads, output.splitlines()):
            records[record["file"]].append(record)
        return [(records[file], truth) for file, truth in truths.items()]

    def show(self, engine, name, cases):
        """The same for pictures, which have one record each."""
        return [(records[-1], truth) for records, truth in self.play(engine, name, cases)]


def share(outcomes):
    outcomes = [bool(each) for each in outcomes]
    return f"{sum(outcomes)} of {len(outcomes)} ({np.mean(outcomes):.1%})"
