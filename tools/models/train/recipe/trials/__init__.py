"""Pictures and clips that training never saw, and the figures that the engine reaches on them."""
