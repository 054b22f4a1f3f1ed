// Meets the potential evapotranspiration from the snow, the lakes and the soil.
#pragma once

#include <optional>
#include <vector>

#include "core/frame/step_outputs.h"
#include "vertical/evapotranspiration/evaporation_inputs.h"
#include "vertical/evapotranspiration/evaporation_results.h"
#include "vertical/glacier_cover.h"

namespace brumo {

/// Changes the storages of other modules in place.
class WaterSupply {
 public:
  /// Borrows all that it is given.
  WaterSupply(modelobject& module, const EvaporationInputs& inputs, EvaporationResults& results);
  WaterSupply(const WaterSupply&) = delete;
  WaterSupply& operator=(const WaterSupply&) = delete;

  void LinkSoil();
  /// Does nothing once it has found the grid, or if the interception model is off.
  void LinkInterception();

  /// Takes what evaporates off both the snow, in mm, and the demands.
  void EvaporateSnow(Grid& snow);
  /// Of the results of `EvaporateSnow`.
  void RecordAndWriteSnowEvaporation() { snow_outputs_.Finish(); }
  /// Meets what is left of the demands, and adds up all that has left the cell.
  void Withdraw();
  /// Of the results of `Withdraw`. The glacier's share of a cell counts as 0.
  void RecordAndWrite() { outputs_.Finish(); }

 private:
  /// The statistics of a layer's transpiration where glaciers count as 0.
  struct FreePart {
    const Grid* transpiration;
    zonalstatistic* statistics;
    ZoneSum sum;
  };
  /// The soil evaporation's statistics.
  struct WeightedSums {
    ZoneSum values;  // times their weights
    ZoneSum weights;
  };

  int layer_count() const { return static_cast<int>(results_.layers.size()) - 1; }
  /// Whether any layer of the cell has a land use.
  bool IsVegetated(Cell cell) const;
  double* LakeWaterAt(Cell cell) const;
  void WithdrawFrom(Cell cell);
  void NameOutputs();
  void CollectStatistics(CellRange block);

  const modelobject& module_;
  const EvaporationInputs& inputs_;
  EvaporationResults& results_;
  GlacierCover glaciers_;
  Grid* soil_moisture_ = nullptr;                   // share of the capacity
  const Grid* soil_capacity_ = nullptr;             // mm
  const Grid* interception_evaporation_ = nullptr;  // mm per step
  StepOutputs snow_outputs_;
  StepOutputs outputs_;
  std::vector<FreePart> free_parts_;              // none without glaciers
  std::optional<WeightedSums> evaporation_sums_;  // none if the file is off
};

}  // namespace brumo
