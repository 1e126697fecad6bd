"""The clip and the card pictures of resources/samples."""
