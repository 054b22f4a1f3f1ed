// The terrain cut into its rows or into its columns, so that either can be read in one sweep.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "core/cells/grid.h"

namespace brumo {

/// Lines, and the places along a line, count from 0: from the north and from the west.
class TerrainLines {
 public:
  enum class Kind { kRows, kColumns };

  /// Catchment cells that follow each other in a line.
  struct Stretch {
    int first_place = 0;
    std::span<const double> elevations;    // m
    std::span<const std::uint32_t> cells;  // their indices
  };

  TerrainLines(const Grid& elevation, Kind kind);

  int count() const { return static_cast<int>(runs_.size()); }
  int length() const { return static_cast<int>(first_edge_.size()); }

  /// The elevations of the whole first or last line, also outside the catchment. Where there is
  /// none they are minus infinity.
  std::span<const double> edge(bool first) const { return first ? first_edge_ : last_edge_; }

  /// Calls `visit(Stretch)` for the catchment cells of `line` at the places `from` to `to` - 1.
  void ForEachStretch(int line, int from, int to, const auto& visit) const {
    const std::vector<Run>& runs = runs_[line];
    auto run = std::ranges::upper_bound(runs, from, {}, &Run::past_last_place);
    for (; run != runs.end() && run->first_place < to; ++run) {
      const int first = std::max(from, run->first_place);
      const std::size_t size = std::min(to, run->past_last_place) - first;
      const std::size_t offset = run->offset + (first - run->first_place);
      visit(Stretch{first, {&elevations_[offset], size}, {&cells_[offset], size}});
    }
  }

 private:
  struct Run {
    int first_place = 0;
    int past_last_place = 0;
    std::size_t offset = 0;  // in `elevations_` and `cells_`
  };

  std::vector<std::vector<Run>> runs_;  // per line
  std::vector<double> elevations_;      // line after line
  std::vector<std::uint32_t> cells_;
  std::vector<double> first_edge_;
  std::vector<double> last_edge_;
};

}  // namespace brumo
