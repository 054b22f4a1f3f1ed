// Inverse-distance weighting for all cells, from weights that are worked out once.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "core/cell_loop.h"
#include "meteo/cell_places.h"
#include "meteo/interpolation/kernels.h"

namespace brumo {

/// The cells are taken in strips of consecutive cells. A strip knows the stations that reach it and
/// has a weight for each of them in each cell, so that its cells are summed side by side. The
/// weights are not normalised, and therefore hold whichever stations have a value.
class IdwWeights {
 public:
  /// Weights are kept in up to this much memory. Those of the remaining strips are worked out in
  /// every step, with the same results.
  static std::size_t DefaultBudget(const Domain& domain) {
    constexpr std::size_t kBytesPerCell = 96;
    constexpr std::size_t kBaseBytes = 32 << 20;
    return kBaseBytes + kBytesPerCell * domain.cell_count();
  }

  IdwWeights(InverseDistance kernel, CellPlaces cells, std::size_t budget_bytes);

  const InverseDistance& kernel() const { return kernel_; }

  /// Gives every cell what `kernel().IDW` gives for its place.
  void Interpolate(const StationValues& values, Grid& result) const {
    InterpolateWhere(values, result, [](Cell) { return true; });
  }

  /// The same for the cells for which `is_wanted(Cell)` holds.
  void InterpolateWhere(const StationValues& values, Grid& result, const auto& is_wanted) const {
    ForEachBlock(cells_.domain(), [&](CellRange block) {
      for (std::size_t strip = StripsBefore(block.first); strip < StripsBefore(block.past_last);
           ++strip) {
        const CellRange cells = CellsOf(strip);
        if (!AnyCell(cells, is_wanted)) continue;
        const StripValues means = WeightedMeans(strip, values);
        for (const Cell cell : cells) {
          if (is_wanted(cell)) result[cell] = means[cell.index - cells.first];
        }
      }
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

  CellRange CellsOf(std::size_t strip) const {
    return {strip * kStripCells, std::min((strip + 1) * kStripCells, cells_.domain().cell_count())};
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
