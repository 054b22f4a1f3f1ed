/*
 * Ranks the nearest stations of each cell once, by place alone, so that later lookups only have to
 * test which of them has a value.
 */
#include "meteo/interpolation/nearest_stations.h"

#include <limits>

#include "core/cells/cell_loop.h"

namespace brumo {

NearestStations::NearestStations(std::span<const MapPoint> stations, CellPlaces cells, Tie tie)
    : stations_(stations),
      cells_(cells),
      tie_(tie),
      ranks_(std::min(kMostRanks, stations.size())),
      rankings_(cells.domain()) {
  ForEachCell(cells.domain(), [&](Cell cell) { rankings_[cell] = Rank(cells[cell]); });
}

NearestStations::Ranking NearestStations::Rank(MapPoint point) const {
  Ranking ranking{};
  std::array<double, kMostRanks> distances{};
  distances.fill(std::numeric_limits<double>::infinity());
  for (std::uint32_t station = 0; station < stations_.size(); ++station) {
    const double distance = SquaredDistance(stations_[station], point);
    // Moves a nearer station forward from the last rank. Distance 5 against 1, 4, 9, 16 drops 16,
    // shifts 9 back and gives 1, 4, 5, 9. With fewer than four stations the tail keeps infinite
    // distances, and `ranks_` stops lookups before it.
    for (std::size_t rank = kMostRanks; rank-- > 0 && IsNearer(distance, distances[rank], tie_);) {
      if (rank + 1 < kMostRanks) {
        ranking[rank + 1] = ranking[rank];
        distances[rank + 1] = distances[rank];
      }
      ranking[rank] = station;
      distances[rank] = distance;
    }
  }
  return ranking;
}

}  // namespace brumo
