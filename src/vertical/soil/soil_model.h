// The soil model: from the water that reaches the ground to the runoff of every subbasin.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "submodel/submodel.h"
#include "tables/parameter_tables.h"
#include "tables/root_zone.h"
#include "vertical/soil/flow_times.h"
#include "vertical/soil/slope_stability.h"
#include "vertical/soil/soil_inputs.h"
#include "vertical/soil/soil_statistics.h"

namespace brumo {

/// A run builds it as the base of `infiltrationsmodellklasse`; docs/soil.md describes both.
class bodenmodellklasse : public teilmodellklasse {
 public:
  bodenmodellklasse(RunContext& context, const ParameterTables& tables);

  /// Null while the model is off.
  const ZoneTable* subbasins() const { return subbasins_.get(); }
  /// In mm per step. The glacier model writes that of the subbasins with ice, before this model's
  /// step. Null unless the flow control is 1.
  ZoneValues* GetSubbasinRunoff() { return GetFlowControl() == 1 ? &runoff_ : nullptr; }
  /// The name of the storage-content file and the read mode, for the routing and the snow model.
  const StorageSettings& storage_settings() const { return storage_; }
  /// For the daily update of the root depth.
  SoilWaterGrids water_grids();

  void RunTimeStep(const Date& date) override;
  void FlushStatistics() override;
  void Release() override;

 protected:
  SoilInputs& inputs() { return *inputs_; }
  const SoilGrids& soil_grids() const { return *grids_; }
  /// From then on the grid adds to the direct runoff.
  void SetInfiltrationExcess(Grid& excess) { infiltration_excess_ = &excess; }

 private:
  void RankSubbasins();
  void RegisterGrids(const SoilGridOutputs& files);
  void ReadLakeSettings();
  void SetInitialState();
  void ReadStorageContents();
  void WriteStorageContents();

  void StepBlock(CellRange block);
  void StepSoilCell(Cell cell);
  void StepCoveredCell(Cell cell);
  void UpdateSlopeStability(CellRange block);
  void SumYield(CellRange block);
  void StepSubbasins();

  bool has_delayed_base_flow_ = false;
  StorageSettings storage_;
  std::unique_ptr<ZoneTable> subbasins_;
  SubbasinParameterTable parameters_;
  std::unique_ptr<SoilInputs> inputs_;
  Grid* infiltration_excess_ = nullptr;
  std::unique_ptr<FlowTimeDistribution> flow_times_;
  std::unique_ptr<SoilStatistics> statistics_;
  std::unique_ptr<SoilGrids> grids_;
  std::unique_ptr<SlopeStability> slope_stability_;

  std::vector<SubbasinState> states_;
  ZoneValues runoff_;
  // What a cell's step leaves for the means of its subbasin (see `SubbasinYield`), and the sums
  // per subbasin, made in the pass over the cells.
  CellArray<double> deficit_;
  CellArray<double> delayed_recharge_;
  struct YieldSums {
    explicit YieldSums(const ZoneTable& subbasins)
        : interflow(subbasins), deficit(subbasins), delayed_recharge(subbasins) {}
    ZoneSum interflow;
    ZoneSum deficit;
    ZoneSum delayed_recharge;
  };
  std::optional<YieldSums> yield_sums_;
};

}  // namespace brumo
