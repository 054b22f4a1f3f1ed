"""The subbasins of a terrain, and the channels between them."""

HILLSIDE_VELOCITY = 0.1  # m/s
STREAM_VELOCITY = 1.0  # m/s
STREAM_AREA = 0.5  # km² that make a stream


def halve(terrain, cells):
    """Cuts cells, ordered from their outlet upwards, where the river has gathered about half."""
    area = terrain.accumulate(cells)
    cut = min(cells[1:], key=lambda cell: abs(area[cell] - area[cells[0]] / 2))
    upper = {cut}
    for cell in cells:
        if terrain.downstream.get(cell) in upper:
            upper.add(cell)
    return [cell for cell in cells if cell in upper], [cell for cell in cells if cell not in upper]


class Rivers:
    """Subbasins, numbered from 1 so that each drains into one with a higher code.

    subbasins  grid of the codes
    outlets    the lowest cell of each code
    """

    def __init__(self, terrain, subbasin_count):
        self.terrain = terrain
        parts = [list(terrain.elevation)]
        while len(parts) < subbasin_count:
            parts.sort(key=len)
            parts += halve(terrain, parts.pop())
        parts.sort(key=lambda cells: -terrain.elevation[cells[0]])
        self.outlets = {code: cells[0] for code, cells in enumerate(parts, 1)}
        self.subbasins = {cell: code for code, cells in enumerate(parts, 1) for cell in cells}

    def flow_times(self):
        """A grid of the seconds from each cell to the outlet of its subbasin."""
        terrain = self.terrain
        times = dict.fromkeys(self.outlets.values(), 1)
        for cell, below in terrain.downstream.items():
            if cell not in times:
                is_stream = terrain.drained[cell] >= STREAM_AREA
                velocity = STREAM_VELOCITY if is_stream else HILLSIDE_VELOCITY
                times[cell] = times[below] + terrain.distance(cell, below) / velocity
        return times

    def descriptions(self, step_hours):
        """The lines of [routing_model] that describe the network."""
        lines = []
        for code, outlet in self.outlets.items():
            sources = [
                source for source, cell in self.outlets.items()
                if self.subbasins.get(self.terrain.downstream.get(cell)) == code
            ]
            if sources:
                lines.append(f"TG {code} (AE={self.terrain.drained[outlet]:.4f}, factor=1)")
            for source in sources:
                channel = self._channel(self.outlets[source], outlet, step_hours)
                lines.append(f"  from OL {source} {channel}")
        return lines

    def _channel(self, start, end, step_hours):
        terrain = self.terrain
        cell, length = start, 0
        while cell != end:
            length += terrain.distance(cell, terrain.downstream[cell])
            cell = terrain.downstream[cell]
        slope = (terrain.elevation[start] - terrain.elevation[end]) / length
        area = terrain.drained[start]
        width, depth = 1.2 * area**0.45, 0.35 * area**0.28  # m, of the full channel
        return (
            f"(kh={1.2 / step_hours:.2g}, kv={6 / step_hours:.2g}, Bh={width:.1f}, "
            f"Bv={6 * width:.0f}, Th={depth:.1f}, Mh=25, Mv=12, I={slope:.4f}, L={length:.0f}, "
            f"AE={area:.1f})"
        )
