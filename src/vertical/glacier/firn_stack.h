// The firn of the glacier cells: one layer for the snow that each of the last years has left.
#pragma once

#include <algorithm>
#include <optional>

#include "core/frame/module.h"
#include "vertical/glacier/glacier_cells.h"
#include "vertical/glacier/glacier_settings.h"

namespace brumo {

/// Amounts are in mm of water. Layer 1 is the youngest; layer 0 and the stack's grid hold the sum.
/// Cells that have never been glacier hold nodata, which counts as no firn.
class FirnStack {
 public:
  /// Registers the stack: from its file if `read`, else from the elevation of the cells. Feeds
  /// `statistics`.
  FirnStack(modelobject& module, const GlacierCells& cells, const FirnSettings& settings, bool read,
            zonalstatistic& statistics);

  double Total(Cell cell) const { return Layer(cell, 0); }

  /// Melts the layers from the top, and returns the part of `melt` that they could not cover.
  double Draw(Cell cell, double melt);
  /// Makes `snow` the youngest layer. The oldest drops out: it has become ice.
  void Bury(Cell cell, double snow);
  /// Replaces the layers by equal ones that hold `total` together.
  void Spread(Cell cell, double total);

  /// The statistics of one block, once its firn is final for the step.
  void Collect(CellRange block);
  /// Once every block has been collected.
  void Record();
  void Write() const { module_.OutputStack(entry_); }

 private:
  int levels() const { return static_cast<int>(entry_.stack.size()) - 1; }
  double Layer(Cell cell, int layer) const { return std::max(entry_.stack[layer][cell], 0.0); }
  void SetTotal(Cell cell, double total) { entry_.grid[cell] = entry_.stack[0][cell] = total; }
  void SumLayers(Cell cell);

  modelobject& module_;
  const GlacierCells& cells_;
  GridTableEntry& entry_;
  zonalstatistic& statistics_;
  std::optional<ZoneSum> sum_;  // none if the statistics are off
};

}  // namespace brumo
