"""Writes grids and time series in the formats of docs/file-formats.md and docs/meteo-files.md."""

import struct

from .weather import INPUTS

NODATA = -9999


def rows_of(grid, raster):
    """The whole raster from the north, with NODATA around the catchment."""
    indices = range(raster.side)
    return [[grid.get((row, column), NODATA) for column in indices] for row in indices]


def header_of(raster):
    return {
        "ncols": raster.side,
        "nrows": raster.side,
        "xllcorner": raster.west,
        "yllcorner": raster.south,
        "cellsize": raster.cell_size,
        "nodata_value": NODATA,
    }


def write_lines(path, lines):
    path.write_text("".join(line + "\n" for line in lines), encoding="ascii")


def write_ascii_grid(path, rows, raster, decimals):
    header = [f"{key:13} {value}" for key, value in header_of(raster).items()]
    write_lines(path, header + [" ".join(f"{round(v, decimals):g}" for v in row) for row in rows])


def write_binary_grid(path, rows, raster):
    unused_statistics = [0] * 6
    with path.open("wb") as file:
        for values in [[*header_of(raster).values(), *unused_statistics], *rows]:
            file.write(struct.pack(f"<{len(values)}f", *values))


def dated_row(day, hour, values):
    return "\t".join(map(str, [day.year, day.month, day.day, hour, *values]))


def heading_row(values):
    return "\t".join(["YY", "MM", "DD", "HH", *values])


def write_station_files(folder, stations, steps):
    """Writes a file for each input. Readings beyond the number of `stations` are left out."""
    header = [
        heading_row(f"{station.altitude:.0f}" for station in stations),
        heading_row(f"{station.x:.0f}" for station in stations),
        heading_row(f"{station.y:.0f}" for station in stations),
        heading_row(station.name for station in stations),
    ]
    for name, title, decimals in INPUTS:
        rows = [
            dated_row(day, hour, (f"{at[name]:.{decimals}f}" for at in readings[:len(stations)]))
            for day, hour, readings in steps
        ]
        write_lines(folder / f"{name}.txt", [f"Synthetic {title}", *header, *rows])
