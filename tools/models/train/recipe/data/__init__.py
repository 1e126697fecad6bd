"""Pictures to learn from. All are 8-bit BGR or grey, and all chance comes from `dice`."""
