// The nearest station of every cell, from a ranking that is worked out once.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "meteo/cell_places.h"
#include "meteo/interpolation/kernels.h"

namespace brumo {

/// Keeps the few nearest stations per cell. Only where none of them has a value are all searched.
class NearestStations {
 public:
  /// Borrows `stations`.
  NearestStations(std::span<const MapPoint> stations, CellPlaces cells, Tie tie);

  /// What `Thiessen` gives for the cell's place.
  std::optional<StationIndex> Of(Cell cell, const StationValues& values) const {
    for (std::size_t rank = 0; rank < ranks_; ++rank) {
      if (values.Has(rankings_[cell][rank])) return rankings_[cell][rank];
    }
    return Of(cells_[cell], values);
  }
  std::optional<StationIndex> Of(MapPoint point, const StationValues& values) const {
    return Thiessen(stations_, values, point, tie_);
  }

 private:
  static constexpr std::size_t kMostRanks = 4;
  using Ranking = std::array<std::uint32_t, kMostRanks>;

  Ranking Rank(MapPoint point) const;

  std::span<const MapPoint> stations_;
  CellPlaces cells_;
  Tie tie_;
  std::size_t ranks_;
  CellArray<Ranking> rankings_;
};

}  // namespace brumo
