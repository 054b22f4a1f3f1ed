"""The catchments of the benchmark. As a program, it writes one: catchments.py NAME FOLDER."""

import math
import statistics
import sys
from dataclasses import dataclass, replace
from datetime import date
from pathlib import Path
from random import Random

from tools.synthetic import files, weather
from tools.synthetic.rivers import Rivers
from tools.synthetic.terrain import Terrain

SUBBASINS = 20
LAND_USES = 10
SOILS = 4
STATIONS = 35
STATIONS_IN_REACH = 7
FIRST_DAY = date(2001, 3, 1)
DAYS_OF_WEATHER = {24: 1826, 1: 92}  # by the hours of a step


@dataclass(frozen=True)
class Catchment:
    terrain_cells: int
    cell_size: int  # m
    # Eroding millions of cells takes too long, so those of the terrain can be split n by n.
    split: int = 1
    stations: int = STATIONS

    @property
    def cells(self):
        return self.terrain_cells * self.split**2


CATCHMENTS = {
    "small": Catchment(500, 500),
    "medium": Catchment(50_000, 200),
    "large": Catchment(55_556, 180, split=6),
    # As many cells and stations as a real catchment on which threads were slow, which had 19
    # subbasins; the control files are written for 20.
    "shaped": Catchment(47_000, 200, stations=34),
}


def repeat(values, split):
    return [value for value in values for _ in range(split)]


def interpolate(values, split):
    offsets = [(part + 0.5) / split - 0.5 for part in range(split)]
    result = []
    for before, value, after in zip([files.NODATA, *values], values, [*values[1:], files.NODATA]):
        for offset in offsets:
            neighbour = before if offset < 0 else after
            has_both = value != files.NODATA and neighbour != files.NODATA
            result.append(value + (neighbour - value) * abs(offset) if has_both else value)
    return result


def write_grids(folder, terrain, rivers, split, random):
    coarse = terrain.raster
    fine = replace(coarse, side=coarse.side * split, cell_size=coarse.cell_size / split)
    for name, grid, stretch in [
        ("elevation", terrain.elevation, interpolate),
        ("topographic_index", terrain.topographic_index(), interpolate),
        ("flow_times", rivers.flow_times(), repeat),
        ("subbasins", rivers.subbasins, repeat),
        ("landuse", terrain.belts(LAND_USES, random), repeat),
        ("soils", terrain.belts(SOILS, random), repeat),
    ]:
        columns = [stretch(column, split) for column in zip(*files.rows_of(grid, coarse))]
        rows = (stretch(row, split) for row in zip(*columns))
        files.write_binary_grid(folder / f"{name}.grd", rows, fine)


def search_radius(terrain, station_cells, random):
    """In m: the distance within which a typical cell has STATIONS_IN_REACH stations."""

    def reach(cell):
        distances = sorted(terrain.distance(cell, station) for station in station_cells)
        return statistics.mean(distances[STATIONS_IN_REACH - 1:STATIONS_IN_REACH + 1])

    return math.ceil(statistics.median(map(reach, random.sample(list(terrain.elevation), 400))))


def write_catchment(catchment, folder):
    """Writes the grids, and for each length of step the weather and a part of the control file."""
    random = Random(3)
    terrain = Terrain(catchment.terrain_cells, catchment.cell_size, 0.3, random)
    rivers = Rivers(terrain, SUBBASINS)
    cells = weather.spread_cells(terrain, catchment.stations, random)
    stations = [weather.station_at(terrain, cell, f"S{n}") for n, cell in enumerate(cells, 1)]
    radius = search_radius(terrain, cells, random)

    folder.mkdir(parents=True)
    write_grids(folder, terrain, rivers, catchment.split, random)
    for step_hours, days in DAYS_OF_WEATHER.items():
        subfolder = folder / f"{step_hours}h"
        subfolder.mkdir()
        steps = list(weather.weather(stations, FIRST_DAY, days, step_hours, Random(5)))
        files.write_station_files(subfolder, stations, steps)
        files.write_lines(subfolder / "catchment.ctl",
                          [*rivers.descriptions(step_hours), "", f"$set $radius = {radius}"])


if __name__ == "__main__":
    write_catchment(CATCHMENTS[sys.argv[1]], Path(sys.argv[2]))
