/*
 * Turns a change of a glacier's area, counted in cells, into new shares of its cells, favouring
 * the low ones. The constructor sorts the cells into bands by elevation, `CountChangeableCells`
 * picks those that can still move in the wanted direction, and `DistributeChange` works on that
 * pick, so a count for the same change has to come first. The shares go straight into the map, and
 * what finds no room is handed back.
 */
#include "vertical/glacier/elevation_bands.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace brumo {
namespace {

constexpr int kMostPasses = 5;

}  // namespace

double ElevationBand::CountChangeableCells(const GlacierMap& map, double change) {
  changeable_.clear();
  if (change == 0) return 0;
  for (const Cell cell : cells_) {
    if (change > 0 ? map.Share(cell) < 1 : map.Share(cell) > 0) changeable_.push_back(cell);
  }
  return changeable();
}

// What the clamp cuts off stays in the rest, and the next pass divides it by the number of cells
// that were not clamped. Shares of 0.9 and 0.5 with a fraction of 0.2 become 1 and 0.7 and leave
// 0.1, which the second pass gives to the other cell, making it 0.8.
double ElevationBand::DistributeChange(GlacierMap& map, double fraction) const {
  double rest = fraction * changeable();
  double takers = changeable();
  for (int pass = 1; pass <= kMostPasses; ++pass) {
    const double before = rest;
    const double step = takers > 0 ? rest / takers : 0;
    takers = 0;
    for (const Cell cell : changeable_) {
      // A cell that has left its glacier is no longer anyone's to change.
      if (map.Code(cell) < 0) continue;
      const double wanted = map.Share(cell) + step;
      const double share = std::clamp(wanted, 0.0, 1.0);
      rest -= step - (wanted - share);
      map.SetShare(cell, share);
      if (wanted < 0) map.Remove(cell);
      if (wanted == share) ++takers;
    }
    if (pass == kMostPasses) {
      std::cerr << "error: could not remove or add the required number of cells for the glacier\n";
    }
    if (std::abs(rest) <= kNegligibleChange || std::abs(before - rest) <= kNegligibleChange) break;
  }
  return rest;
}

ElevationBands::ElevationBands(const GlacierMap& map, std::span<const Cell> glacier,
                               const GeometrySettings& settings)
    : bands_(settings.numElevBands),
      extra_turns_(settings.extraWeightFactorBand0),
      counts_(bands_.size()) {
  if (glacier.empty()) return;
  const auto [low, high] =
      std::ranges::minmax(glacier, {}, [&](Cell cell) { return map.Elevation(cell); });
  lowest_ = map.Elevation(low);
  highest_ = map.Elevation(high);
  width_ = (highest_ - lowest_) / settings.numElevBands;
  for (const Cell cell : map.CollectChangeableCells(glacier)) {
    bands_[BandOf(map.Elevation(cell))].AddCell(cell);
  }
}

/// A band holds the elevations from its lower bound up to below its upper one. The highest cell
/// lies above them all, and goes to the highest band; so do all cells if they lie at one height.
std::size_t ElevationBands::BandOf(double elevation) const {
  const int last = static_cast<int>(bands_.size()) - 1;
  if (width_ > 0) {
    // The division may round differently from the bounds below, so the neighbouring bands are
    // tested too. With bands of 200 m from 2000 m up, 2399 m falls in band 1 and 2400 m in band 2.
    const int guess = std::clamp(Truncate((elevation - lowest_) / width_), 0, last);
    for (int band = std::max(guess - 1, 0); band <= std::min(guess + 1, last); ++band) {
      const double lower = lowest_ + band * width_;
      const double upper = lowest_ + (band + 1) * width_;
      if (lower <= elevation && elevation < upper) return band;
    }
  }
  return elevation >= highest_ || elevation > lowest_ ? last : 0;
}

double ElevationBands::CountChangeableCells(const GlacierMap& map, double change) {
  double count = 0;
  for (std::size_t band = 0; band < bands_.size(); ++band) {
    counts_[band] = bands_[band].CountChangeableCells(map, change);
    count += counts_[band];
  }
  return count;
}

double ElevationBands::FractionPerIteration(double change) const {
  const std::size_t rounds = bands_.size();
  // Counts the turns of all picked cells in `DistributeChange`. Three bands with 2, 3 and 1 cells
  // and one extra turn make 6 + 6 + 6 + 1 = 19, so a change of 1.9 cells gives 0.1 a turn. At
  // least one cell must be picked, or this divides by 0.
  double turns = counts_.front() * rounds * extra_turns_;
  for (std::size_t band = 0; band < rounds; ++band) turns += counts_[band] * (rounds - band);
  return change / turns;
}

double ElevationBands::DistributeChange(GlacierMap& map, double change) const {
  const double fraction = FractionPerIteration(change);
  // What one band cannot place is not offered to the others; the caller may count and distribute
  // again.
  double rest = 0;
  // Every round reaches one band higher than the one before.
  for (std::size_t top = 0; top < bands_.size(); ++top) {
    for (int turn = 0; turn < extra_turns_; ++turn) {
      rest += bands_[0].DistributeChange(map, fraction);
    }
    for (std::size_t band = 0; band <= top; ++band) {
      rest += bands_[band].DistributeChange(map, fraction);
    }
  }
  return rest;
}

}  // namespace brumo
