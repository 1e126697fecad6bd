"""Where the recipe reads its photographs and keeps its intermediate files."""

from dataclasses import dataclass
from pathlib import Path

# Its subjects consented to studies only, so no shipped file may derive from it.
MEASURING_FOLDER = "london"


@dataclass(frozen=True)
class Workspace:
    faces: Path
    folder: Path

    def training_photographs(self):
        return sorted(
            path for path in self.faces.glob("*/*.jpg") if path.parent.name != MEASURING_FOLDER
        )

    def measuring_photographs(self):
        return sorted((self.faces / MEASURING_FOLDER).glob("*.jpg"))

    @property
    def meshes(self):
        return self.folder / "meshes.jsonl"

    @property
    def mesh_edges(self):
        return self.folder / "edges.json"

    @property
    def face_bank(self):
        return self.folder / "face_bank"

    def checkpoint(self, net):
        return self.folder / f"{net}.pt"
