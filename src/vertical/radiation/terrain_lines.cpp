/*
 * Sorts the catchment cells by line and joins neighbours into runs, so that a sweep reads
 * elevations and cell indices from contiguous memory.
 */
#include "vertical/radiation/terrain_lines.h"

#include <limits>

namespace brumo {

TerrainLines::TerrainLines(const Grid& elevation, Kind kind) {
  const Domain& domain = elevation.domain();
  const bool rows = kind == Kind::kRows;
  runs_.resize(rows ? domain.nrows() : domain.ncols());

  std::vector<std::vector<Cell>> lines(count());
  for (const Cell cell : domain.cells()) {
    const Position at = domain.PositionOf(cell);
    lines[(rows ? at.row : at.col) - 1].push_back(cell);
  }
  for (int line = 0; line < count(); ++line) {
    std::vector<Run>& runs = runs_[line];
    for (const Cell cell : lines[line]) {
      const Position at = domain.PositionOf(cell);
      const int place = (rows ? at.col : at.row) - 1;
      // A gap in the catchment starts a new run, empty until the increment below. Places 2, 3 and
      // 5 give the runs 2 to 4 and 5 to 6, ends excluded, at offsets 0 and 2. This needs the
      // places of a line in ascending order.
      if (runs.empty() || runs.back().past_last_place != place) {
        runs.push_back({place, place, cells_.size()});
      }
      ++runs.back().past_last_place;
      elevations_.push_back(elevation[cell]);
      cells_.push_back(static_cast<std::uint32_t>(cell.index));
    }
  }

  // Takes positions that count from 1, unlike the stored places.
  const auto height = [&](int line, int place) {
    const double value = elevation.At(rows ? Position{line, place} : Position{place, line});
    return value == domain.nodata() ? -std::numeric_limits<double>::infinity() : value;
  };
  for (int place = 1; place <= (rows ? domain.ncols() : domain.nrows()); ++place) {
    first_edge_.push_back(height(1, place));
    last_edge_.push_back(height(count(), place));
  }
}

}  // namespace brumo
