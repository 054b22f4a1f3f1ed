#include "vertical/glacier/elevation_bands.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace brumo {
namespace {

constexpr int kMostPasses = 5;

}  // namespace

double ElevationBand::DistributeChange(GlacierMap& map, double fraction) const {
  double rest = fraction * size();
  double takers = size();
  for (int pass = 1; pass <= kMostPasses; ++pass) {
    const double before = rest;
    const double step = takers > 0 ? rest / takers : 0;
    takers = 0;
    for (const Cell cell : cells_) {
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
                               const GeometrySettings& settings, double change)
    : bands_(settings.numElevBands),
      extra_turns_(settings.extraWeightFactorBand0),
      change_(change) {
  if (glacier.empty()) return;
  const auto [low, high] =
      std::ranges::minmax(glacier, {}, [&](Cell cell) { return map.Elevation(cell); });
  const double lowest = map.Elevation(low);
  const double width = (map.Elevation(high) - lowest) / settings.numElevBands;
  for (const Cell cell : map.CollectChangeableCells(glacier)) {
    const bool can_follow = change > 0 ? map.Share(cell) < 1 : map.Share(cell) > 0;
    if (!can_follow) continue;
    const int band = width > 0 ? Truncate((map.Elevation(cell) - lowest) / width) : 0;
    bands_[std::clamp(band, 0, settings.numElevBands - 1)].AddCell(cell);
  }
}

double ElevationBands::CountChangeableCells() const {
  double count = 0;
  for (const ElevationBand& band : bands_) count += band.size();
  return count;
}

double ElevationBands::FractionPerIteration() const {
  const std::size_t rounds = bands_.size();
  double turns = bands_.front().size() * rounds * extra_turns_;
  for (std::size_t band = 0; band < rounds; ++band) turns += bands_[band].size() * (rounds - band);
  return change_ / turns;
}

double ElevationBands::DistributeChange(GlacierMap& map) const {
  const double fraction = FractionPerIteration();
  double rest = 0;
  // Every round reaches one band higher than the one before.
  for (std::size_t top = 0; top < bands_.size(); ++top) {
    for (int turn = 0; turn < extra_turns_; ++turn)
      rest += bands_[0].DistributeChange(map, fraction);
    for (std::size_t band = 0; band <= top; ++band)
      rest += bands_[band].DistributeChange(map, fraction);
  }
  return rest;
}

}  // namespace brumo
