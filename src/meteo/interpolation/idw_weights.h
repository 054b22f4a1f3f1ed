// Inverse-distance weighting for all cells, from weights that are worked out once.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "core/cells/cell_loop.h"
#include "meteo/cell_places.h"
#include "meteo/interpolation/kernels.h"

namespace brumo {

/// The cells are taken in strips of consecutive cells. A strip knows the stations that reach it and
/// has a weight for each of them in each cell, so that its cells are summed side by side. The
/// weights are not normalised, and therefore hold whichever stations have a value.
class IdwWeights {
 public:
  IdwWeights(InverseDistance kernel, CellPlaces cells, std::size_t budget_bytes);

  const InverseDistance& kernel() const { return kernel_; }

  /// Gives every cell what `kernel().IDW` gives for its place.
  void Interpolate(const StationValues& values, Grid& result) const {
    Interpolate(values, result, [](std::size_t, CellRange) {});
  }

  /// The same, and in the same pass `then(block, cells)` for each block of the domain, its index
  /// and its cells, as soon as they have their values.
  void Interpolate(const StationValues& values, Grid& result, const auto& then) const {
    const auto every_cell = [](Cell) { return true; };
    InterpolateWhere(values, result, every_cell, then);
  }

  /// The same for the cells for which `is_wanted(Cell)` holds. The others keep their values.
  void InterpolateWhere(const StationValues& values, Grid& result, const auto& is_wanted) const {
    InterpolateWhere(values, result, is_wanted, [](std::size_t, CellRange) {});
  }

  void InterpolateWhere(const StationValues& values, Grid& result, const auto& is_wanted,
                        const auto& then) const {
    const std::span<const CellRange> blocks = cells_.domain().blocks();
    // A strip that two blocks share is summed in both, and each takes its own cells, so that a
    // block is whole when `then` gets it. A cell's mean is the same in either.
    ParallelFor(cells_.domain(), blocks.size(), [&](std::size_t block) {
      const CellRange own = blocks[block];
      for (std::size_t strip = own.first / kStripCells; strip < StripsBefore(own.past_last);
           ++strip) {
        const CellRange whole = CellsOf(strip);
        const CellRange cells = {std::max(whole.first, own.first),
                                 std::min(whole.past_last, own.past_last)};
        if (!AnyCell(cells, is_wanted)) continue;
        const StripValues means = WeightedMeans(strip, values);
        for (const Cell cell : cells) {
          if (is_wanted(cell)) result[cell] = means[cell.index - whole.first];
        }
      }
      then(block, own);
    });
  }

 private:
  static constexpr std::size_t kStripCells = 8;  // Their sums fit into the processor's registers.
  /// On a cache line of its own, so that the sums can take their weights straight from memory.
  struct alignas(kStripCells * sizeof(double)) StripValues : std::array<double, kStripCells> {};

  struct Strip {
    std::size_t first_station = 0;  // in `stations_`
    std::size_t station_count = 0;
    std::size_t first_weights = 0;  // in `weights_`; beyond its end if they are not kept
  };

  static std::size_t StripsBefore(std::size_t cell) {
    return (cell + kStripCells - 1) / kStripCells;
  }
  static bool AnyCell(CellRange cells, const auto& holds) {
    for (const Cell cell : cells) {
      if (holds(cell)) return true;
    }
    return false;
  }

  /// Beyond the last strip, the range is empty and starts after the last cell.
  CellRange CellsOf(std::size_t strip) const {
    const std::size_t cell_count = cells_.domain().cell_count();
    return {std::min(strip * kStripCells, cell_count),
            std::min((strip + 1) * kStripCells, cell_count)};
  }
  std::vector<std::uint32_t> StationsInReach(CellRange cells) const;
  std::span<const std::uint32_t> StationsOf(std::size_t strip) const;
  void KeepWeights(std::size_t count);
  StripValues WeightsOf(StationIndex station, std::size_t strip) const;
  StripValues WeightedMeans(std::size_t strip, const StationValues& values) const;

  InverseDistance kernel_;
  CellPlaces cells_;
  std::vector<Strip> strips_;
  std::vector<std::uint32_t> stations_;
  std::vector<StripValues> weights_;
};

/// Lets the inputs of a run that have the same stations and settings use the same weights.
class SharedIdwWeights {
 public:
  /// The reference holds as long as this object.
  const IdwWeights& For(const InverseDistance& kernel, CellPlaces cells);

 private:
  std::deque<IdwWeights> weights_;
};

}  // namespace brumo
