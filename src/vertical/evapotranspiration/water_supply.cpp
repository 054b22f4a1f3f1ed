#include "vertical/evapotranspiration/water_supply.h"

#include "core/cell_loop.h"
#include "vertical/evapotranspiration/withdrawal.h"

namespace brumo {

inline bool WaterSupply::IsVegetated(Cell cell) const {
  for (int k = 1; k <= layer_count(); ++k) {
    if (inputs_.HasLanduse(k, cell)) return true;
  }
  return false;
}

void WaterSupply::LinkSoil() {
  soil_moisture_ = &module_.GetGrid("soil_storage");
  soil_capacity_ = &module_.GetGrid("available_soil_moisture");
}

void WaterSupply::LinkInterception() {
  if (interception_evaporation_) return;
  interception_evaporation_ = module_.FindGrid("interception_evaporation0");
}

void WaterSupply::EvaporateSnow(Grid& snow) {
  ForEachCell(module_.domain(), [&](Cell cell) {
    double evaporation = 0;
    if (snow[cell] > 0) {
      for (int k = 1; k <= layer_count(); ++k) {
        if (!inputs_.HasLanduse(k, cell)) continue;
        evaporation += MeetDemand(snow[cell], results_.layers[k].potential_transpiration[cell]);
      }
      evaporation += MeetDemand(snow[cell], results_.potential_evaporation[cell]);
    }
    results_.snow_evaporation[cell] = evaporation;
  });
}

/// The water that stands on the cell, in mm; null unless the cell is a lake that holds enough.
inline double* WaterSupply::LakeWaterAt(Cell cell) const {
  constexpr double kLeastDepth = 1;  // mm
  if (!inputs_.lakes || !inputs_.lakes->feeds_evaporation) return nullptr;
  const LakeWater& lake = inputs_.lakes->water;
  double& depth = (*lake.ponding)[cell];
  return (*lake.codes)[cell] != module_.nodata() && depth > kLeastDepth ? &depth : nullptr;
}

inline void WaterSupply::WithdrawFrom(Cell cell) {
  double& moisture = (*soil_moisture_)[cell];
  const double moisture_at_start = moisture;
  const double capacity = (*soil_capacity_)[cell];

  double total = results_.snow_evaporation[cell];
  if (interception_evaporation_) total += (*interception_evaporation_)[cell];
  for (int k = 1; k <= layer_count(); ++k) {
    EvaporationResults::Layer& layer = results_.layers[k];
    double transpiration = 0;
    if (inputs_.HasLanduse(k, cell)) {
      double& demand = layer.potential_transpiration[cell];
      double* lake = LakeWaterAt(cell);
      transpiration = lake ? MeetDemand(*lake, demand)
                           : DrawFromRootZone(moisture, capacity,
                                              StressedTranspiration(demand, moisture_at_start));
    }
    layer.real_transpiration[cell] = transpiration;
    total += transpiration;
  }
  const double demand = results_.potential_evaporation[cell];
  // Without vegetation in any layer the soil is not evaporated from.
  const double evaporation = demand == 0 || !IsVegetated(cell) || LakeWaterAt(cell)
                                 ? 0
                                 : DrawFromRootZone(moisture, capacity, demand);
  results_.real_evaporation[cell] = evaporation;
  results_.total().real_transpiration[cell] = total + evaporation;
}

void WaterSupply::Withdraw() {
  ForEachCell(module_.domain(), [&](Cell cell) {
    if (glaciers_.Share(cell) < 1) {
      WithdrawFrom(cell);
      return;
    }
    for (EvaporationResults::Layer& layer : results_.layers) layer.real_transpiration[cell] = 0;
    results_.real_evaporation[cell] = 0;
  });
}

void WaterSupply::RecordAndWrite() {
  const auto record_and_write = [&](Result& result) {
    glaciers_.RecordFreePart(result);
    result.Write();
  };
  for (EvaporationResults::Layer& layer : results_.layers) {
    record_and_write(layer.real_transpiration);
  }
  // The soil evaporation is reported only where there is vegetation; elsewhere only a glacier's
  // share counts, as 0.
  Result& evaporation = results_.real_evaporation;
  evaporation.statistics().RecordWeighted(
      module_.date(),
      [&](Cell cell) {
        return IsVegetated(cell) ? (1 - glaciers_.Share(cell)) * evaporation[cell] : 0;
      },
      [&](Cell cell) { return IsVegetated(cell) ? 1 : glaciers_.Share(cell); });
  evaporation.Write();
}

}  // namespace brumo
