"""Makes the synthetic data in examples/upland/input.

Usage, from the top of the checkout: python3 -m examples.make_upland build/brumorun

The gauge is the discharge of a "true" catchment, which the example knows only in part: its weather
falls at many more places than there are stations, its parameters differ, and it is measured with
errors.
"""

import math
import os
import shutil
import subprocess
import sys
import tempfile
from datetime import date
from pathlib import Path
from random import Random

from tools.synthetic import files, weather
from tools.synthetic.rivers import Rivers
from tools.synthetic.terrain import Terrain

EXAMPLE = Path(__file__).resolve().parent / "upland"
FIRST_DAY = date(2020, 10, 1)
DAYS = 3 * 365
# The gauge's record goes on to the end of 2023, past the run, as a real one does; the stations' end
# with the run.
GAUGE_DAYS = DAYS + 92
STATION_NAMES = ["Millford", "Highcombe", "Ashfold", "Fernlea", "Stonemoor"]
UNOBSERVED_PLACES = 20
TRUE_PARAMETERS = {"m": 0.045, "k_direct": 22, "k_interflow": 85, "degree_day": 3.1}
GAUGE_ERROR = 0.07  # relative
GAUGE_OUTAGE = range(800, 812)  # days of the run


def write_grids(folder, terrain, rivers, random):
    for name, grid, decimals in [
        ("elevation", terrain.elevation, 0),
        ("subbasins", rivers.subbasins, 0),
        ("topographic_index", terrain.topographic_index(), 1),
        ("flow_times", rivers.flow_times(), 0),
        ("landuse", terrain.belts(4, random), 0),
        ("soils", terrain.belts(3, random), 0),
    ]:
        rows = files.rows_of(grid, terrain.raster)
        files.write_ascii_grid(folder / f"{name}.asc", rows, terrain.raster, decimals)


def ending_on(control, last_day):
    """The control file `control` with its run ending on `last_day`."""
    lines = control.splitlines(keepends=True)
    first = lines.index(b"[model_time]\n") + 1
    for offset, value in [(5, last_day.day), (6, last_day.month), (7, last_day.year)]:
        old = lines[first + offset].split()[0]
        lines[first + offset] = lines[first + offset].replace(old, str(value).encode(), 1)
    return b"".join(lines)


def true_discharge(program, places, steps):
    """At the outlet, in m³/s."""
    with tempfile.TemporaryDirectory() as temporary:
        folder = shutil.copytree(EXAMPLE, Path(temporary) / "truth")
        (folder / "output" / "input").mkdir(parents=True, exist_ok=True)
        files.write_station_files(folder / "input", places, steps)
        files.write_lines(folder / "truth.ctl",
                          [f"$set ${name} = {value}" for name, value in TRUE_PARAMETERS.items()])
        with (folder / "truth.ctl").open("ab") as control:
            control.write(ending_on((EXAMPLE / "model.ctl").read_bytes(), steps[-1][0]))
        subprocess.run([program, "truth.ctl"], cwd=folder, stdout=subprocess.DEVNULL, check=True)
        rows = (folder / "output" / "discharge.txt").read_text().splitlines()[3:3 + len(steps)]
    return [float(row.split()[-1]) for row in rows]


def write_gauge(path, steps, discharge, random):
    error = weather.Drift(10, random)
    lines = ["Synthetic discharge at the outlet in m3/s", files.heading_row(["Millford"])]
    for n, ((day, hour, _), flow) in enumerate(zip(steps, discharge)):
        measured = f"{flow * math.exp(GAUGE_ERROR * error.next()):.2f}"
        lines.append(files.dated_row(day, hour, [files.NODATA if n in GAUGE_OUTAGE else measured]))
    files.write_lines(path, lines)


def main(program):
    random = Random(3)
    terrain = Terrain(cell_count=3000, cell_size=250, steepness=0.27, random=random)
    rivers = Rivers(terrain, subbasin_count=6)
    names = STATION_NAMES + [f"P{n}" for n in range(UNOBSERVED_PLACES)]
    # The first cells of the spread lie on the divide, where few stations stand.
    outlet, summit, *others = weather.spread_cells(terrain, len(names), random)
    cells = [outlet, summit, *reversed(others)]
    places = [weather.station_at(terrain, cell, name) for cell, name in zip(cells, names)]
    # The weather of the first DAYS does not depend on how many days follow.
    steps = list(weather.weather(places, FIRST_DAY, GAUGE_DAYS, 24, Random(5)))

    folder = EXAMPLE / "input"
    folder.mkdir(exist_ok=True)
    write_grids(folder, terrain, rivers, random)
    files.write_station_files(folder, places[:len(STATION_NAMES)], steps[:DAYS])
    print("The network in model.ctl should be:", *rivers.descriptions(step_hours=24), sep="\n")
    write_gauge(folder / "gauge.txt", steps, true_discharge(program, places, steps), random)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(os.path.abspath(sys.argv[1]))
