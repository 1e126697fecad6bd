"""The steps from photographs to a model file. A step whose result exists is skipped."""

import multiprocessing
import shutil
import subprocess
from pathlib import Path

import torch

from . import dice, locator, pair, trainer
from .data import face_bank, mesh
from .data.puppet import Puppet
from .nets import card, detection, eye, landmarks, quality, spoof
from .samples import card_pictures, face_clip, nobody

_FOLDER = Path(__file__).resolve().parent.parent
# The slowest first.
NETS = {
    "landmarks": landmarks,
    "card": card,
    "detection": detection,
    "spoof": spoof,
    "eye": eye,
    "quality": quality,
}


def label(workspace):
    if workspace.meshes.exists():
        return
    shutil.copy(_FOLDER / "package.json", workspace.folder)
    subprocess.run(["npm", "install", "--ignore-scripts"], cwd=workspace.folder, check=True)
    photographs = workspace.training_photographs() + workspace.measuring_photographs()
    unfinished = workspace.meshes.with_suffix(".tmp")
    subprocess.run(
        ["node", _FOLDER / "label_faces.mjs", unfinished, workspace.mesh_edges],
        input="\n".join(map(str, photographs)),
        text=True,
        cwd=workspace.folder,
        check=True,
    )
    unfinished.replace(workspace.meshes)


def animate(workspace, jobs):
    if not workspace.face_bank.with_suffix(".npz").exists():
        face_bank.build(workspace, jobs)


def _train_one(name, workspace, threads, start):
    torch.set_num_threads(threads)
    trainer.train(name, NETS[name], workspace, start)


def train(workspace, jobs, threads, names=NETS, starts=None):
    """Trains the nets `names` in `jobs` processes that share `threads` threads. Those in `starts`
    go on from the weights that it gives them."""
    each = max(1, threads // min(jobs, len(names)))
    tasks = [(name, workspace, each, (starts or {}).get(name)) for name in names]
    with multiprocessing.Pool(jobs, maxtasksperchild=1) as pool:
        pool.starmap(_train_one, tasks, chunksize=1)


def can_go_on(name):
    """Whether the net can train on from a model file's weights: one net, under its own name."""
    return hasattr(NETS[name], "GOING_ON_STEPS")


def weights_of(workspace, pack_tool, model_file, names):
    """The structure and the weights of the nets `names` as `model_file` holds them."""
    folder = workspace.folder / "nets"
    subprocess.run([pack_tool, "--unpack", model_file, folder], check=True)
    return {
        name: ((folder / f"{name}.param.bin").read_bytes(), (folder / f"{name}.bin").read_bytes())
        for name in names
    }


def pack(workspace, pack_tool, model_file, names=NETS, pair_folder=None, locator_file=None):
    """Packs the nets `names` from their checkpoints, and the others as `model_file` has them. The
    anti-spoof net trained here ships inside the one that `pair.write_fused` makes with the open
    pair in `pair_folder`, with the locator of `locator_file` (train_locator.py) where one is given.
    """
    folder = workspace.folder / "nets"
    if set(names) != set(NETS):
        subprocess.run([pack_tool, "--unpack", model_file, folder], check=True)
    folder.mkdir(exist_ok=True)

    models = {name: NETS[name].build() for name in names}
    for name, model in models.items():
        trainer.restore(model, workspace.checkpoint(name))
    if "detection" in models:
        cascade = models.pop("detection")
        models.update(pnet=cascade.proposal, rnet=cascade.refinement)
    if "spoof" in models:
        models["antispoof"] = models.pop("spoof")
    for name, model in models.items():
        structure, weights = model.serialise()
        if name == "antispoof":
            states = [pair.load(pair_folder / file) for file in pair.FILES]
            finder = None
            if locator_file:
                finder = locator.Locator()
                finder.load_state_dict(torch.load(locator_file))
                finder.eval()
            structure, weights = pair.write_fused(states, finder, (structure, weights))
        (folder / f"{name}.param.bin").write_bytes(structure)
        (folder / f"{name}.bin").write_bytes(weights)
    subprocess.run([pack_tool, folder, model_file], check=True)


def draw_samples(workspace, folder):
    dice.seed("samples")
    folder.mkdir(parents=True, exist_ok=True)
    meshes = mesh.read_meshes(workspace)
    puppet = Puppet(meshes.values(), mesh.read_triangles(workspace))
    picture, points = nobody.portrait(meshes, puppet)
    card_pictures.write(folder, nobody.dressed(picture, points))
    face_clip.write(folder / "face.mp4", puppet, picture, points)
