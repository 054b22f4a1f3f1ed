// The statistics files of the soil model.
#pragma once

#include <span>

#include "core/frame/step_outputs.h"
#include "vertical/soil/soil_grids.h"
#include "vertical/soil/soil_settings.h"
#include "vertical/soil/subbasin_flows.h"

namespace brumo {

/// A handle: the files belong to the module.
class SoilStatistics {
 public:
  SoilStatistics(modelobject& module, const SoilSettings& settings, const ZoneTable& subbasins);

  /// The storages whose means go into their files. Before the first step.
  void LinkStorages(const SoilGrids& grids);

  void RecordSubbasins(const Date& date, std::span<const SubbasinState> states,
                       const ZoneValues& runoff);
  /// Takes one of the domain's blocks, on any thread, once its storages are final for the step.
  void CollectStorages(CellRange block) { storages_.Collect(block); }
  /// Once every block has been collected.
  void RecordStorages() { storages_.Finish(); }
  /// All but the delayed base flow, whose rows wait for the module's release.
  void Flush();

 private:
  zonalstatistic* QD_;
  zonalstatistic* QI_;
  zonalstatistic* QB_;
  zonalstatistic* QBB_ = nullptr;
  zonalstatistic* Qg_;
  zonalstatistic* SB_;
  zonalstatistic* SUZ_;
  zonalstatistic* SIF_;
  zonalstatistic* SD_;
  StepOutputs storages_;
};

}  // namespace brumo
