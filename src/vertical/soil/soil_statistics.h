// The statistics files of the soil model.
#pragma once

#include <span>

#include "vertical/soil/soil_grids.h"
#include "vertical/soil/soil_settings.h"
#include "vertical/soil/subbasin_flows.h"

namespace brumo {

/// A handle: the files belong to the module.
class SoilStatistics {
 public:
  SoilStatistics(modelobject& module, const SoilSettings& settings, const ZoneTable& subbasins);

  void RecordSubbasins(const Date& date, std::span<const SubbasinState> states,
                       const ZoneValues& runoff);
  void RecordStorages(const Date& date, const SoilGrids& grids);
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
};

}  // namespace brumo
