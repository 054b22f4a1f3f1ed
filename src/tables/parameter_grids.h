// The grids that tell the sub-models what the vegetation is like today.
#pragma once

#include <optional>
#include <vector>

#include "core/frame/module.h"
#include "tables/dynamic_phenology.h"
#include "tables/landuse_table.h"
#include "tables/root_zone.h"
#include "tables/vegetation_layer.h"

namespace brumo {

/// Works in the name of the set-up module, and with its date.
class ParameterGrids {
 public:
  ParameterGrids(modelobject& module, LanduseTable& table) : module_(module), table_(table) {}

  /// Makes the grids for the first day of the run from "landuse1", "landuse2", ..., and writes
  /// them. A model without land use does not call it, and has no such grids.
  void generateMultiLayerParameterGrids(int layer_count);
  /// Must follow every change of the land-use grids.
  void FollowLanduse(const Date& date);

  /// Once per step, before the sub-models, while the module's date is still the previous step's.
  /// The parameters change with the last step of a day, and only if the soil model runs.
  void UpdateActualParameters(const Date& date, double step_minutes, const SoilWaterGrids& soil);

  /// At the end of the run.
  void WriteFinalStartTimes() const;

 private:
  GroundGrids LinkGround();
  void AddLayer(int number, const std::optional<GroundGrids>& ground);
  void WriteStartGrids(int layer) const;

  /// Returns whether it updated the layers, and counted the step in the same pass.
  bool EndDay(const Date& date, const SoilWaterGrids& soil);
  void ReportUpdate(const Date& date) const;
  void UpdateLayers(const CalendarDay& day);
  void RequestVegetationBalance() const;

  /// Runs `work`, and ends the run with a message if it finds a fix point outside the year.
  void ReportingFixPoints(const CalendarDay& day, const auto& work) const;

  modelobject& module_;
  LanduseTable& table_;
  std::vector<VegetationLayer> layers_;
  std::optional<DynamicPhenology> phenology_;  // if any land use needs it
  RootZoneTransfer root_zones_;
};

}  // namespace brumo
