"""A large river network on a small raster, which times the routing's set-up.

As a program: network.py FOLDER [--reaches N] [--chain] [--hours H]. It writes FOLDER/model.ctl,
from network.ctl and the generated network, and its inputs; `brumorun model.ctl` runs there. Each
subbasin is one cell of 5 km with only rain and a soil, so a run costs little beyond the routing:
the passes that fill the channels before the first step, and H hourly steps.
"""

import argparse
import math
from datetime import date, timedelta
from pathlib import Path
from random import Random

from tools.synthetic import files

CELL_SIZE = 5000  # m
REACH_LENGTH = 30_000  # m
SLOPE = 0.002
FIRST_DAY = date(2001, 3, 1)


def branched(reaches, random):
    """(source, outlet) pairs of a random network in which two rivers meet at each confluence.

    Codes grow downstream, so that each outlet comes after all subbasins that drain to it. An odd
    number of reaches ends in a last reach below the lowest confluence.
    """
    pairs = []
    last_code = 0

    def outlet_below(confluences):
        nonlocal last_code
        if confluences > 0:
            left = random.randrange(confluences)
            sources = [outlet_below(left), outlet_below(confluences - 1 - left)]
        else:
            sources = []
        last_code += 1
        pairs.extend((source, last_code) for source in sources)
        return last_code

    outlet = outlet_below(reaches // 2)
    if reaches % 2:
        pairs.append((outlet, outlet + 1))
    return pairs


def chain(reaches):
    return [(code, code + 1) for code in range(1, reaches + 1)]


def longest_path(pairs):
    reaches_above = {}
    for source, outlet in sorted(pairs):
        reaches_above[outlet] = max(reaches_above.get(outlet, 0), reaches_above.get(source, 0) + 1)
    return max(reaches_above.values())


def channel(area):
    """The ten values of a reach whose source drains `area` km², for hourly steps."""
    width, depth = 1.2 * area**0.45, 0.35 * area**0.28  # m, of the full channel
    return (f"(kh=1.2, kv=6, Bh={width:.1f}, Bv={6 * width:.0f}, Th={depth:.1f}, Mh=25, Mv=12, "
            f"I={SLOPE}, L={REACH_LENGTH}, AE={area:.0f})")


def descriptions(pairs):
    cell_km2 = (CELL_SIZE / 1000)**2
    sources_of = {}
    for source, outlet in sorted(pairs, key=lambda pair: pair[1]):
        sources_of.setdefault(outlet, []).append(source)
    cells_above = {}
    lines = []
    for outlet, sources in sources_of.items():
        for source in sources:
            cells_above.setdefault(source, 1)
        cells_above[outlet] = 1 + sum(cells_above[source] for source in sources)
        lines.append(f"TG {outlet} (AE={cells_above[outlet] * cell_km2:.0f}, factor=1)")
        lines += [f"  from OL {source} {channel(cells_above[source] * cell_km2)}"
                  for source in sources]
    return lines


def write_grids(folder, subbasins, random):
    """The topographic index varies, so that the subbasins start with different base flows."""
    side = math.ceil(math.sqrt(subbasins))
    header = [f"ncols {side}", f"nrows {side}", "xllcorner 500000", "yllcorner 100000",
              f"cellsize {CELL_SIZE}", f"nodata_value {files.NODATA}"]
    codes = list(range(1, subbasins + 1))
    for name, value_of in [("subbasins", lambda code: code), ("landuse", lambda _: 1),
                           ("soils", lambda _: 1), ("elevation", lambda _: 500),
                           ("topographic_index", lambda _: round(random.uniform(5, 11), 2))]:
        cells = [value_of(code) for code in codes] + [files.NODATA] * (side * side - subbasins)
        rows = [" ".join(map(str, cells[row * side:(row + 1) * side])) for row in range(side)]
        files.write_lines(folder / f"{name}.asc", header + rows)


def write_rain(folder, hours):
    """0.1 mm in every hour, at one station."""
    lines = ["Synthetic precipitation", files.heading_row(["500"]),
             files.heading_row(["600000"]), files.heading_row(["200000"]),
             files.heading_row(["S1"])]
    for hour in range(hours):
        day = FIRST_DAY + timedelta(days=hour // 24)
        lines.append(files.dated_row(day, hour % 24 + 1, ["0.1"]))
    files.write_lines(folder / "precipitation.txt", lines)


def control_file(subbasins, hours, network):
    last = FIRST_DAY + timedelta(days=(hours - 1) // 24)
    period = [1, FIRST_DAY.day, FIRST_DAY.month, FIRST_DAY.year,
              (hours - 1) % 24 + 1, last.day, last.month, last.year]
    return ["[model_time]", *map(str, period), "", f"$set $subbasins = {subbasins}",
            (Path(__file__).parent / "network.ctl").read_text().rstrip(), *network, ""]


def main():
    parser = argparse.ArgumentParser(prog="network.py", description=__doc__)
    parser.add_argument("folder", type=Path)
    parser.add_argument("--reaches", type=int, default=500)
    parser.add_argument("--chain", action="store_true", help="one reach below the other")
    parser.add_argument("--hours", type=int, default=24, help="steps after the set-up")
    options = parser.parse_args()
    random = Random(7)
    pairs = chain(options.reaches) if options.chain else branched(options.reaches, random)
    subbasins = max(outlet for _, outlet in pairs)
    folder = options.folder
    (folder / "input").mkdir(parents=True, exist_ok=True)
    (folder / "output" / "input").mkdir(parents=True, exist_ok=True)
    write_grids(folder / "input", subbasins, random)
    write_rain(folder / "input", options.hours)
    files.write_lines(folder / "model.ctl",
                      control_file(subbasins, options.hours, descriptions(pairs)))
    print(f"{len(pairs)} reaches of {REACH_LENGTH / 1000:g} km, {subbasins} subbasins, "
          f"at most {longest_path(pairs)} in a row")


if __name__ == "__main__":
    main()
