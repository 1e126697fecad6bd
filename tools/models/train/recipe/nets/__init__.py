"""One module for each net of the model: its layers, its examples and its loss."""
