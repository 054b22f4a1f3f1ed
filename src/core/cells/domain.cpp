/*
 * Numbers the catchment cells of a raster in row order and answers lookups from two tables: the
 * position of each cell and the number of cells before each row. The constructor fills both in one
 * pass, then cuts the cells into blocks and gives them the area 1, which stands until `SetAreas`
 * is called. Lookups by position narrow the search to one row first and then bisect its columns.
 */
#include "core/cells/domain.h"

#include <algorithm>

namespace brumo {
namespace {

constexpr std::size_t kLeastCellsPerBlock = 256;
constexpr std::size_t kMostBlocks = 96;  // shares out evenly among all usual numbers of threads

// 1000 cells give 1000 / 256 = 3 blocks, with bounds 0, 333, 666 and 1000. An empty catchment
// still gets one block, of size 0.
std::vector<CellRange> SplitIntoBlocks(std::size_t cell_count) {
  const std::size_t count =
      std::clamp<std::size_t>(cell_count / kLeastCellsPerBlock, 1, kMostBlocks);
  std::vector<CellRange> blocks(count);
  for (std::size_t i = 0; i < count; ++i) {
    blocks[i] = {cell_count * i / count, cell_count * (i + 1) / count};
  }
  return blocks;
}

}  // namespace

Domain::Domain(const GridGeometry& geometry, const Matrix& zone_codes) : geometry_(geometry) {
  // The leading 0 gives nrows + 1 entries, so `row_cells` can read a start and an end for the last
  // row too.
  row_starts_.push_back(0);
  for (int row = 1; row <= nrows(); ++row) {
    for (int col = 1; col <= ncols(); ++col) {
      if (zone_codes(row, col) != nodata()) positions_.push_back({row, col});
    }
    row_starts_.push_back(positions_.size());
  }
  blocks_ = SplitIntoBlocks(cell_count());
  areas_ = AllocateCells(cell_count(), 1);
}

std::size_t Domain::BlockIndex(CellRange block) const {
  // The blocks are of nearly equal size, so the estimate is the index or the one before.
  if (blocks_.size() == 1) return 0;
  // With the 3 blocks of 1000 cells, the block from 333 gives 333 * 3 / 1000 = 0, and the next
  // line moves it on to 1.
  std::size_t index = block.first * blocks_.size() / cell_count();
  if (index + 1 < blocks_.size() && blocks_[index + 1].first <= block.first) ++index;
  return index;
}

RowExtent Domain::extent(int row) const {
  const CellRange cells = row_cells(row);
  if (cells.size() == 0) return {};
  return {positions_[cells.first].col, positions_[cells.past_last - 1].col};
}

std::optional<Cell> Domain::CellAt(Position at) const {
  if (at.row < 1 || at.row > nrows()) return std::nullopt;
  // The row is checked first because `CellsBefore` indexes `row_starts_` with it. A column off the
  // raster needs no check: the search then ends at a cell with another position, or past the last
  // one.
  const std::size_t index = CellsBefore(at);
  if (index == cell_count() || positions_[index] != at) return std::nullopt;
  return Cell{index};
}

std::size_t Domain::CellsBefore(Position at) const {
  const CellRange cells = row_cells(at.row);
  const auto row = std::span(positions_).subspan(cells.first, cells.size());
  const auto next = std::partition_point(row.begin(), row.end(),
                                         [&](Position other) { return other.col < at.col; });
  return cells.first + (next - row.begin());
}

// The flag is taken from the stored areas, after missing ones have become 1, so a span of missing
// values still counts as unit areas.
void Domain::SetAreas(std::span<const double> areas) {
  std::ranges::transform(areas, areas_.begin(),
                         [](double area) { return area > kMissingValue ? area : 1; });
  has_unit_areas_ = std::ranges::all_of(areas_, [](double area) { return area == 1; });
}

}  // namespace brumo
