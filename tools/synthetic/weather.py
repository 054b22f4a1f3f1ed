"""The weather of humid uplands in the northern mid-latitudes, in steps of a day or an hour."""

import math
from dataclasses import dataclass
from datetime import timedelta

REFERENCE_ALTITUDE = 500  # m
LAPSE_RATE = -0.006  # K/m
PRECIPITATION_GRADIENT = 0.0004  # relative gain per m

# The inputs that are made: their name in a control file, title and decimals.
INPUTS = [
    ("precipitation", "precipitation in mm", 1),
    ("temperature", "air temperature in degrees Celsius", 1),
    ("wind_speed", "wind speed in m/s", 1),
    ("air_humidity", "relative humidity, 0 to 1", 2),
    ("sunshine_duration", "relative sunshine duration, 0 to 1", 2),
]


@dataclass(frozen=True)
class Station:
    name: str
    x: float  # m
    y: float  # m
    altitude: float  # m


def station_at(terrain, cell, name):
    return Station(name, *terrain.raster.place(cell), terrain.elevation[cell])


def spread_cells(terrain, count, random):
    """Cells that cover the catchment evenly, however many of the first are taken."""
    candidates = random.sample(list(terrain.elevation), min(8 * count, len(terrain.elevation)))
    cells = [terrain.outlet]
    while len(cells) < count:
        cells.append(max(candidates, key=lambda new: min(math.dist(new, old) for old in cells)))
    return cells


class Drift:
    """A standard normal variable that forgets its past within `memory` steps."""

    def __init__(self, memory, random):
        self._kept = math.exp(-1 / memory)
        self._random = random
        self._value = 0

    def next(self):
        news = math.sqrt(1 - self._kept**2) * self._random.gauss(0, 1)
        self._value = self._kept * self._value + news
        return self._value


def clamp(value, low, high):
    return max(low, min(value, high))


def weather(stations, first_day, days, step_hours, random):
    """Yields for each step its day, its closing hour, and per station a dict of the INPUTS."""
    fronts, spells, warmth = (Drift(hours / step_hours, random) for hours in (20, 300, 110))
    for day in (first_day + timedelta(days=n) for n in range(days)):
        summer = -math.cos(2 * math.pi * (day.timetuple().tm_yday - 18) / 365)
        for hour in range(step_hours, 25, step_hours):
            afternoon = math.cos(2 * math.pi * (hour - 15) / 24) if step_hours < 24 else 0
            storminess = 0.93 * fronts.next() + 0.37 * spells.next()
            temperature = 8.3 + (9.2 - 0.8 * storminess) * summer + 3.2 * warmth.next()
            yield day, hour, [
                observe(station, storminess, temperature, afternoon, step_hours, random)
                for station in stations
            ]


def observe(station, storminess, temperature, afternoon, step_hours, random):
    """What one station makes of the weather of the region."""
    rise = station.altitude - REFERENCE_ALTITUDE
    storminess += random.gauss(0, 0.15)
    rain_per_day = 6.5 * max(storminess - 0.05, 0) ** 1.7 * random.lognormvariate(0, 0.25)
    return {
        "precipitation": rain_per_day * (1 + PRECIPITATION_GRADIENT * rise) * step_hours / 24,
        "temperature": temperature + LAPSE_RATE * rise + 4 * afternoon + random.gauss(0, 0.4),
        "wind_speed": (1.9 + rise / 900) * math.exp(0.3 * storminess + random.gauss(0, 0.2)),
        "air_humidity": clamp(0.83 + 0.08 * storminess - 0.005 * temperature - 0.12 * afternoon,
                              0.3, 1),
        "sunshine_duration": clamp(0.33 - 0.3 * storminess + 0.006 * temperature, 0, 1),
    }
