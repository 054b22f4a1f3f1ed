// A file with a row per step and a column per sampled point.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/files/output_file.h"
#include "core/frame/module.h"
#include "output/point_settings.h"

namespace brumo {

/// Samples one grid at its points.
class SpecialOutputEntity {
 public:
  /// Finds the grid now. One that does not exist gives missing values, as do points outside the
  /// catchment and levels that a stack does not have.
  SpecialOutputEntity(const modelobject& module, const EntitySettings& settings);

  /// Appends the present values, each after a tab.
  void SampleRow(std::string& row) const;

 private:
  struct Point {
    std::optional<Cell> cell;
    std::optional<int> level;
  };

  double ValueAt(const Point& point) const;

  const GridTableEntry* source_;
  std::vector<Point> points_;
};

class SpecialOutputFile {
 public:
  /// Creates the file with its three header lines.
  SpecialOutputFile(const modelobject& module, const PointFileSettings& settings);

  void AddRow(const Date& date);
  /// Appends the buffered rows, if there are any.
  void Flush();

 private:
  DiagStream* diag_;
  RowWriter rows_;
  std::vector<SpecialOutputEntity> entities_;
  std::size_t point_count_ = 0;
};

}  // namespace brumo
