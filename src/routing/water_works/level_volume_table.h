// The shape of a lake's basin: its volume at each water level.
#pragma once

#include <span>
#include <vector>

namespace brumo {

class LevelVolumeTable {
 public:
  struct Entry {
    double level = 0;   // m above sea level
    double volume = 0;  // m³
  };

  /// `beds` are the ground levels of cells of `cell_area` m². The lowest must lie below `top`.
  LevelVolumeTable(std::vector<double> beds, double top, double cell_area);

  /// From the top down: every cm for 4 m, every 2 cm for 10 m, then every 5 cm, and the bottom.
  std::span<const Entry> entries() const { return entries_; }

  /// Both are linear between the entries, and continue the line above the top.
  double LevelFromVolume(double volume) const;
  double VolumeFromLevel(double level) const;

 private:
  double Interpolate(double value, double Entry::*from, double Entry::*to) const;

  std::vector<Entry> entries_;
};

}  // namespace brumo
