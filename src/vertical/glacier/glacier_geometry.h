// The yearly growth and retreat of the glaciers.
#pragma once

#include <map>
#include <vector>

#include "vertical/glacier/elevation_bands.h"
#include "vertical/glacier/glacier_map.h"
#include "vertical/glacier/mass_balance.h"

namespace brumo {

/// A glacier's mass balance changes its volume, the volume gives its area, and the change of the
/// area is spread over its cells.
class GlacierGeometry {
 public:
  GlacierGeometry(const modelobject& module, const GlacierCells& cells, FirnStack& firn,
                  const MassBalance& balance, const GeometrySettings& settings);

  /// Applies the mass balance since the last evaluation.
  void UpdateGlacierGeometry();

 private:
  struct Glacier {
    int code = 0;
    double area = 0;          // km², at the last evaluation
    double volume = 0;        // m · km², at the last evaluation
    std::vector<Cell> cells;  // that bear its code
  };

  void BuildGlacierList();
  void CollectCells();
  void DropLostCells(Glacier& glacier) const;
  /// The mass balance since the last evaluation, in m · km² of water.
  double WaterGained(const Glacier& glacier) const;
  /// Starts from `bands`, which it may replace.
  void Update(Glacier& glacier, std::size_t number, ElevationBands& bands);
  /// Returns the part of `change`, in cells, that has found no place.
  double ChangeArea(Glacier& glacier, double change, ElevationBands& bands);
  void AddGrowthCells(Glacier& glacier);

  DiagStream& diag_;
  const GlacierCells& cells_;
  const MassBalance& balance_;
  GeometrySettings settings_;
  GlacierMap map_;
  double cell_area_;               // km²
  std::vector<Glacier> glaciers_;  // in the order of their first cells
  std::map<int, std::size_t> index_of_code_;
};

}  // namespace brumo
