"""The recipe for Kestova's nets: `data` makes the pictures, `nets` learns from them."""

import ctypes

import cv2
import torch

# Nets this small train fastest side by side, each in a process of one thread.
torch.set_num_threads(1)
cv2.setNumThreads(0)

# The C library would hand every large tensor back to the kernel and fault it in again at the next
# step.
_M_TRIM_THRESHOLD, _M_MMAP_THRESHOLD = -1, -3
for _option in (_M_TRIM_THRESHOLD, _M_MMAP_THRESHOLD):
    ctypes.CDLL(None).mallopt(_option, 1 << 30)
