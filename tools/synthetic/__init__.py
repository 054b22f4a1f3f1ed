"""Invented landscapes and weather, for the example and the benchmark."""
