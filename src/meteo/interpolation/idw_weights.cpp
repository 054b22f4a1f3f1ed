/*
 * The constructor cuts the domain into strips of eight cells, lists the stations that reach each
 * strip and keeps as many weights as the budget allows. `WeightedMeans` then turns a step's values
 * into the means of one strip, from kept weights or from weights it works out again, with the same
 * result. Nothing but the values changes from step to step, so strips, lists and weights stay as
 * the constructor left them.
 */
#include "meteo/interpolation/idw_weights.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace brumo {

IdwWeights::IdwWeights(InverseDistance kernel, CellPlaces cells, std::size_t budget_bytes)
    : kernel_(std::move(kernel)), cells_(cells) {
  std::size_t weight_count = 0;
  for (std::size_t strip = 0; strip < StripsBefore(cells.domain().cell_count()); ++strip) {
    const std::vector<std::uint32_t> in_reach = StationsInReach(CellsOf(strip));
    // Neighbours mostly have the same stations, and then share the list.
    if (strip == 0 || !std::ranges::equal(in_reach, StationsOf(strip - 1))) {
      stations_.insert(stations_.end(), in_reach.begin(), in_reach.end());
    }
    // The strip's list is the tail of `stations_`, whether just appended or shared with the strip
    // before, so its start is counted back from the end: with 12 entries and 3 in reach it is 9.
    strips_.push_back({stations_.size() - in_reach.size(), in_reach.size(), weight_count});
    // Counted for shared lists too, because the weights differ from strip to strip.
    weight_count += in_reach.size();
  }
  KeepWeights(std::min(weight_count, budget_bytes / sizeof(StripValues)));
}

// `cells` must not be empty, as its first cell starts the bounding box. Stations are added in
// rising order, so that strips with the same stations get equal lists.
std::vector<std::uint32_t> IdwWeights::StationsInReach(CellRange cells) const {
  MapPoint least = cells_[Cell{cells.first}];
  MapPoint most = least;
  for (const Cell cell : cells) {
    const auto [x, y] = cells_[cell];
    least = {std::min(least.x, x), std::min(least.y, y)};
    most = {std::max(most.x, x), std::max(most.y, y)};
  }
  std::vector<std::uint32_t> in_reach;
  for (std::uint32_t station = 0; station < kernel_.stations().size(); ++station) {
    const auto [x, y] = kernel_.stations()[station];
    const MapPoint nearest_in_box = {std::clamp(x, least.x, most.x),
                                     std::clamp(y, least.y, most.y)};
    // The box rules out distant stations with one test. It also covers places between the cells,
    // so a station that passes must still reach a cell itself.
    if (kernel_.Reaches(station, nearest_in_box) &&
        AnyCell(cells, [&](Cell cell) { return kernel_.Reaches(station, cells_[cell]); })) {
      in_reach.push_back(station);
    }
  }
  return in_reach;
}

std::span<const std::uint32_t> IdwWeights::StationsOf(std::size_t strip) const {
  return std::span(stations_).subspan(strips_[strip].first_station, strips_[strip].station_count);
}

void IdwWeights::KeepWeights(std::size_t count) {
  weights_.resize(count);
  ParallelFor(cells_.domain(), strips_.size(), [&](std::size_t strip) {
    std::size_t next = strips_[strip].first_weights;
    for (const StationIndex station : StationsOf(strip)) {
      // The last strip within the budget may be kept in part. With a count of 100, a strip of 3
      // stations from 98 on stores two weights, and `WeightedMeans` works out all three anew
      // because 101 exceeds 100.
      if (next < count) weights_[next++] = WeightsOf(station, strip);
    }
  });
}

IdwWeights::StripValues IdwWeights::WeightsOf(StationIndex station, std::size_t strip) const {
  // A last strip of fewer than eight cells leaves zeros in the other places, which end up as
  // missing and are not copied to the grid.
  StripValues weights{};
  const CellRange cells = CellsOf(strip);
  for (const Cell cell : cells) {
    weights[cell.index - cells.first] = kernel_.Weight(station, cells_[cell]);
  }
  return weights;
}

IdwWeights::StripValues IdwWeights::WeightedMeans(std::size_t strip,
                                                  const StationValues& values) const {
  const std::span<const std::uint32_t> stations = StationsOf(strip);
  const auto means = [&](const auto& weights_at) {
    StripValues weighted_sums{};
    StripValues weight_sums{};
    for (std::size_t i = 0; i < stations.size(); ++i) {
      if (!values.Has(stations[i])) continue;
      const double value = values[stations[i]];
      // The reference also keeps a set of weights alive that `weights_at` returns by value.
      const StripValues& strip_weights = weights_at(i);
      const double* weights = std::assume_aligned<alignof(StripValues)>(strip_weights.data());
      for (std::size_t cell = 0; cell < kStripCells; ++cell) {
        weighted_sums[cell] += weights[cell] * value;
        weight_sums[cell] += weights[cell];
      }
    }
    // Every cell is divided, and then the cells without weight are replaced, so that both are
    // vectorised.
    const double missing = values.missing();
    StripValues means;
    ForEachCellIn({0, kStripCells}, [&](Cell cell) {
      means[cell.index] = weighted_sums[cell.index] / weight_sums[cell.index];
    });
    ForEachCellIn({0, kStripCells}, [&](Cell cell) {
      means[cell.index] = weight_sums[cell.index] > 0 ? means[cell.index] : missing;
    });
    return means;
  };
  const std::size_t first = strips_[strip].first_weights;
  if (first + stations.size() <= weights_.size()) {
    return means([&](std::size_t i) -> const StripValues& { return weights_[first + i]; });
  }
  return means([&](std::size_t i) { return WeightsOf(stations[i], strip); });
}

// Sets are told apart by their kernel alone, so all calls on one object have to pass the same
// cells. The deque leaves earlier references valid when it grows at its end.
const IdwWeights& SharedIdwWeights::For(const InverseDistance& kernel, CellPlaces cells) {
  const auto known = std::ranges::find(weights_, kernel, &IdwWeights::kernel);
  if (known != weights_.end()) return *known;
  return weights_.emplace_back(kernel, cells, KeptWorkBudget(cells.domain()));
}

}  // namespace brumo
