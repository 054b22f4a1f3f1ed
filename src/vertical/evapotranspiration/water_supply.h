// Meets the potential evapotranspiration from the snow, the lakes and the soil.
#pragma once

#include "vertical/evapotranspiration/evaporation_inputs.h"
#include "vertical/evapotranspiration/evaporation_results.h"
#include "vertical/glacier_cover.h"

namespace brumo {

/// Changes the storages of other modules in place.
class WaterSupply {
 public:
  /// Borrows all that it is given.
  WaterSupply(const modelobject& module, const EvaporationInputs& inputs,
              EvaporationResults& results)
      : module_(module),
        inputs_(inputs),
        results_(results),
        glaciers_(GlacierCover::Find(module)) {}

  void LinkSoil();
  /// Does nothing once it has found the grid, or if the interception model is off.
  void LinkInterception();

  /// Takes what evaporates off both the snow, in mm, and the demands.
  void EvaporateSnow(Grid& snow);
  /// Meets what is left of the demands, and adds up all that has left the cell.
  void Withdraw();
  /// Of the results of `Withdraw`. The glacier's share of a cell counts as 0.
  void RecordAndWrite();

 private:
  int layer_count() const { return static_cast<int>(results_.layers.size()) - 1; }
  /// Whether any layer of the cell has a land use.
  bool IsVegetated(Cell cell) const;
  double* LakeWaterAt(Cell cell) const;
  void WithdrawFrom(Cell cell);

  const modelobject& module_;
  const EvaporationInputs& inputs_;
  EvaporationResults& results_;
  GlacierCover glaciers_;
  Grid* soil_moisture_ = nullptr;                   // share of the capacity
  const Grid* soil_capacity_ = nullptr;             // mm
  const Grid* interception_evaporation_ = nullptr;  // mm per step
};

}  // namespace brumo
