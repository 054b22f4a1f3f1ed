// Which cell belongs to which glacier, and where a glacier can change its outline.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "core/frame/module.h"
#include "vertical/glacier/firn_stack.h"
#include "vertical/glacier/glacier_cells.h"

namespace brumo {

/// Ends the run unless the grids "GlacierizedCells" and "GlacierCodes" describe at least one
/// glacier, and agree.
void CheckGlacierCodes(const modelobject& module, const ZoneTable& subbasins);

/// The grids "GlacierizedCells" and "GlacierCodes", which it changes in place.
class GlacierMap {
 public:
  GlacierMap(const modelobject& module, const GlacierCells& cells, FirnStack& firn);

  /// Nodata counts as 0. A value above 1 stays, as area that the glacier can lose.
  double Share(Cell cell) const { return std::max(shares_[cell], 0.0); }
  /// Negative in a cell of no glacier.
  int Code(Cell cell) const { return Truncate(codes_[cell]); }
  double Elevation(Cell cell) const { return elevation_[cell]; }  // m

  void SetShare(Cell cell, double share) { shares_[cell] = share; }
  void Remove(Cell cell);

  /// Of a glacier's cells, those on its edge or covered in part: only those without firn, if any.
  std::vector<Cell> CollectChangeableCells(std::span<const Cell> glacier) const;
  /// Lets the ice-free neighbours of the glacier's full cells join it with a share of 0, and
  /// returns them. Those beside bare ice go first.
  std::vector<Cell> FindGrowthCells(int code, std::span<const Cell> glacier);

 private:
  struct GrowthRule {
    bool beside_bare_ice;  // and then only cells of no glacier
    bool takes_nodata;     // else only cells whose share is 0
  };

  bool IsEdge(Cell cell) const;
  /// The neighbour from which the glacier can spread to `cell`.
  std::optional<Cell> SourceOfGrowth(Cell cell, int code, GrowthRule rule) const;
  std::vector<Cell> Grow(int code, std::span<const Cell> glacier, GrowthRule rule);

  const GlacierCells& cells_;
  Grid& shares_;
  Grid& codes_;
  const Grid& elevation_;
  FirnStack& firn_;
};

}  // namespace brumo
