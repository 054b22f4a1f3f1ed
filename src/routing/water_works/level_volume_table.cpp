#include "routing/water_works/level_volume_table.h"

#include <algorithm>
#include <cmath>

#include "core/base/numerics.h"

namespace brumo {
namespace {

// Depths below the top and the spacing of the levels within them, in m.
constexpr double kUpperDepth = 4;
constexpr double kUpperStep = 0.01;
constexpr double kMiddleDepth = 10;
constexpr double kMiddleStep = 0.02;
constexpr double kLowerStep = 0.05;

std::vector<LevelVolumeTable::Entry> EmptyEntries(double top, double bottom) {
  std::vector<LevelVolumeTable::Entry> entries;
  const auto add_levels = [&](double first, double step, double count) {
    for (int i = 0; i < Truncate(count); ++i) entries.push_back({.level = first - i * step});
  };
  const double depth = top - bottom;
  const double upper = std::min(depth, kUpperDepth);
  const double middle = std::min(depth - upper, kMiddleDepth);
  add_levels(top, kUpperStep, std::max(upper / kUpperStep, 1.0));
  add_levels(top - upper, kMiddleStep, middle / kMiddleStep);
  add_levels(top - upper - middle, kLowerStep, std::ceil((depth - upper - middle) / kLowerStep));
  entries.push_back({.level = bottom});
  return entries;
}

}  // namespace

LevelVolumeTable::LevelVolumeTable(std::vector<double> beds, double top, double cell_area) {
  std::ranges::sort(beds);
  const double bottom = beds.front();
  entries_ = EmptyEntries(top, bottom);

  // The water rises through the entries and floods one cell after the other.
  std::size_t flooded = 0;
  double bed_heights = 0;  // m above the bottom, summed over the flooded cells
  for (std::size_t i = entries_.size(); i > 0; --i) {
    Entry& entry = entries_[i - 1];
    for (; flooded < beds.size() && beds[flooded] < entry.level; ++flooded) {
      bed_heights += beds[flooded] - bottom;
    }
    entry.volume =
        cell_area * (static_cast<double>(flooded) * (entry.level - bottom) - bed_heights);
  }
}

double LevelVolumeTable::LevelFromVolume(double volume) const {
  return Interpolate(volume, &Entry::volume, &Entry::level);
}

double LevelVolumeTable::VolumeFromLevel(double level) const {
  return Interpolate(level, &Entry::level, &Entry::volume);
}

double LevelVolumeTable::Interpolate(double value, double Entry::*from, double Entry::*to) const {
  const auto below = std::partition_point(entries_.begin() + 1, entries_.end() - 1,
                                          [&](const Entry& entry) { return value < entry.*from; });
  const Entry& lower = *below;
  const Entry& upper = *std::prev(below);
  // Relative to the lower entry: a level is a large number that changes by little.
  return lower.*to + LinearInterpolation(lower.*from, 0, upper.*from, upper.*to - lower.*to, value);
}

}  // namespace brumo
