"""An irregular catchment whose valleys all drain to one outlet.

A cell is a pair (row, column), counted from the north-west. A grid is a dict from the cells of
the catchment to their values.
"""

import heapq
import math
from dataclasses import dataclass

NEIGHBOURS = [(down, right) for down in (-1, 0, 1) for right in (-1, 0, 1) if down or right]

# The outline's radius varies by these waves: (waves per turn, amplitude, phase).
OUTLINE = [(2, 0.24, math.pi), (3, 0.09, 0.6), (5, 0.07, 2.0), (8, 0.035, 4.1), (13, 0.02, 1.0)]
EROSION_ROUNDS = 6
OUTLET_ELEVATION = 380  # m


@dataclass(frozen=True)
class Raster:
    """A square raster."""

    side: int  # cells
    cell_size: float  # m
    west: float = 500_000  # m
    south: float = 5_200_000  # m

    def place(self, cell):
        """The coordinates of a cell's centre."""
        row, column = cell
        return (
            self.west + (column + 0.5) * self.cell_size,
            self.south + (self.side - row - 0.5) * self.cell_size,
        )


def patches(cells, size, random):
    """A smooth random grid from 0 to 1, whose patches are about `size` cells wide."""
    count = int(max(map(max, cells)) / size) + 2
    knots = [[random.random() for _ in range(count)] for _ in range(count)]

    def value(row, column):
        (i, down), (j, right) = divmod(row / size, 1), divmod(column / size, 1)
        north, south = (
            line[int(j)] * (1 - right) + line[int(j) + 1] * right
            for line in knots[int(i):int(i) + 2]
        )
        return north * (1 - down) + south * down

    return {cell: value(*cell) for cell in cells}


def outline(side, cell_count):
    """The cells of a lobed shape that lies from south-west to north-east, from the middle out."""

    def remoteness(cell):
        north, east = side / 2 - cell[0], cell[1] - side / 2
        angle = math.atan2(north, east)
        radius = 1 - sum(size * math.sin(n * angle + phase) for n, size, phase in OUTLINE)
        return math.hypot(north, east) / radius

    inner = range(1, side - 1)
    return sorted(((row, column) for row in inner for column in inner), key=remoteness)[:cell_count]


class Terrain:
    """A catchment that fills half of its raster.

    elevation   grid, m; its cells are in order from the outlet upwards
    downstream  grid of the neighbour into which a cell drains; the outlet has none
    drained     grid of the area that drains through a cell, km²
    """

    def __init__(self, cell_count, cell_size, steepness, random):
        """`steepness` is the typical gradient of the hillsides in the upper catchment."""
        self.raster = Raster(math.ceil(math.sqrt(2 * cell_count)), cell_size)
        self.cell_area = (cell_size / 1000) ** 2  # km²
        cells = outline(self.raster.side, cell_count)
        self.outlet = max(cells, key=lambda cell: cell[0] - cell[1])

        # Rivers cut their beds flatter the more they drain (Flint 1974), and so attract yet more.
        hillside = self._hillside_gradients(cells, steepness, random)
        self.drained = dict.fromkeys(cells, self.cell_area)
        for _ in range(EROSION_ROUNDS):
            self._rise({cell: hillside[cell] / (1 + self.drained[cell] / 0.4) ** 0.55
                        for cell in cells})
            self.drained = self.accumulate(self.elevation)

    def _hillside_gradients(self, cells, steepness, random):
        ranges = patches(cells, self.raster.side / 6, random)
        knolls = patches(cells, 3, random)
        return {
            cell: steepness
            * (0.2 + math.dist(cell, self.outlet) / self.raster.side)
            * (0.5 + ranges[cell])
            * math.exp(2.5 * (knolls[cell] - 0.5))
            * (1 + 1.5 * (rank / len(cells)) ** 6)  # a ridge along the divide
            for rank, cell in enumerate(cells)
        }

    def _rise(self, gradient):
        """Climbs from the outlet to every cell on the path that gains the least height."""
        self.elevation, self.downstream = {}, {}
        front = [(OUTLET_ELEVATION, self.outlet, None)]
        while front:
            height, cell, below = heapq.heappop(front)
            if cell in self.elevation:
                continue
            self.elevation[cell] = height
            if below:
                self.downstream[cell] = below
            for down, right in NEIGHBOURS:
                above = (cell[0] + down, cell[1] + right)
                if above in gradient and above not in self.elevation:
                    rise = gradient[above] * self.distance(cell, above)
                    heapq.heappush(front, (height + rise, above, cell))

    def distance(self, cell, other):
        """In m."""
        return math.dist(cell, other) * self.raster.cell_size

    def accumulate(self, cells):
        """The area in km² that `cells`, ordered from their outlet upwards, send through each."""
        area = dict.fromkeys(cells, self.cell_area)
        for cell in reversed(area):
            if self.downstream.get(cell) in area:
                area[self.downstream[cell]] += area[cell]
        return area

    def gradient(self, cell):
        """Towards the cell downstream, in m/m."""
        if cell == self.outlet:
            return 0.005
        below = self.downstream[cell]
        return (self.elevation[cell] - self.elevation[below]) / self.distance(cell, below)

    def topographic_index(self):
        """ln(a / tan β), where a is the drained area per metre of contour."""
        hillslope_limit = 2  # km²; beyond it the water is in a river and wets no soil
        return {
            cell: math.log(
                min(area, hillslope_limit) * 1e6 / self.raster.cell_size
                / max(self.gradient(cell), 0.02)
            )
            for cell, area in self.drained.items()
        }

    def belts(self, count, random):
        """A grid of the codes 1 to `count`, in equally common patches that follow the elevation."""
        scatter = patches(self.elevation, 4, random)
        rank = {cell: i / len(self.elevation) for i, cell in enumerate(self.elevation)}
        order = sorted(rank, key=lambda cell: rank[cell] + 1.2 * scatter[cell])
        return {cell: 1 + i * count // len(order) for i, cell in enumerate(order)}
