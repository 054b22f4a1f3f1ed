/*
 * Meets the evaporative demands of a cell in a fixed order: the snow first, then lake water or the
 * root zone, with the vegetation layers served before the soil evaporation. `EvaporateSnow` lowers
 * the demands in place; `Withdraw` meets what is left and adds in the snow evaporation of the same
 * step, so it has to run second. It also needs the two grids that `LinkSoil` looks up. The outputs
 * are set up once at construction, and the loops over the blocks then collect for them.
 */
#include "vertical/evapotranspiration/water_supply.h"

#include <memory>

#include "core/cells/cell_loop.h"
#include "vertical/evapotranspiration/withdrawal.h"

namespace brumo {

WaterSupply::WaterSupply(modelobject& module, const EvaporationInputs& inputs,
                         EvaporationResults& results)
    : module_(module),
      inputs_(inputs),
      results_(results),
      glaciers_(GlacierCover::Find(module)),
      snow_outputs_(module),
      outputs_(module) {
  NameOutputs();
}

void WaterSupply::NameOutputs() {
  snow_outputs_.Record(results_.snow_evaporation);
  snow_outputs_.Write(results_.snow_evaporation);

  for (EvaporationResults::Layer& layer : results_.layers) {
    Result& transpiration = layer.real_transpiration;
    zonalstatistic& statistics = transpiration.statistics();
    // Without glaciers the grid can be recorded as it is. With them the sums are weighted by the
    // share that is free of glaciers, which `CollectStatistics` does block by block.
    if (!glaciers_.exists()) {
      outputs_.Record(transpiration);
    } else if (statistics.IsOn()) {
      // The callback keeps an index, since a later `push_back` may move the elements of
      // `free_parts_` and leave a pointer dangling.
      const std::size_t index = free_parts_.size();
      free_parts_.push_back({&transpiration.grid(), &statistics, ZoneSum(statistics.zones())});
      outputs_.Then([this, index] {
        const FreePart& part = free_parts_[index];
        part.statistics->RecordAreaWeightedSums(module_.date(), part.sum.Total());
      });
    }
    outputs_.Write(transpiration);
  }
  zonalstatistic& statistics = results_.real_evaporation.statistics();
  if (statistics.IsOn()) {
    // The callback dereferences the optional, so the sums are made under the same condition that
    // registers it.
    evaporation_sums_ = WeightedSums{ZoneSum(statistics.zones()), ZoneSum(statistics.zones())};
    outputs_.Then([this, &statistics] {
      statistics.RecordSums(module_.date(), evaporation_sums_->values.Total(),
                            evaporation_sums_->weights.Total());
    });
  }
  outputs_.Write(results_.real_evaporation);
}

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
  ForEachBlock(module_.domain(), [&](CellRange block) {
    for (const Cell cell : block) {
      double evaporation = 0;
      if (snow[cell] > 0) {
        for (int k = 1; k <= layer_count(); ++k) {
          if (!inputs_.HasLanduse(k, cell)) continue;
          // The layers are served in order and the soil last, from the snow that the ones before
          // have left. With 3 mm of snow and demands of 2 and 4 mm, the first takes 2 mm and the
          // second 1 mm, which leaves it 3 mm to seek in `Withdraw`. A negative demand adds to the
          // snow and ends at 0.
          evaporation += MeetDemand(snow[cell], results_.layers[k].potential_transpiration[cell]);
        }
        evaporation += MeetDemand(snow[cell], results_.potential_evaporation[cell]);
      }
      // Set for cells without snow too, so that no value of an earlier step remains.
      results_.snow_evaporation[cell] = evaporation;
    }
    snow_outputs_.Collect(block);
  });
}

/// The water that stands on the cell, in mm; null unless the cell is a lake that holds enough.
inline double* WaterSupply::LakeWaterAt(Cell cell) const {
  constexpr double kLeastDepth = 1;  // mm
  if (!inputs_.lakes || !inputs_.lakes->feeds_evaporation) return nullptr;
  const LakeWater& lake = inputs_.lakes->water;
  // A reference into the lake's own grid: what the caller takes through the pointer leaves the
  // lake.
  double& depth = (*lake.ponding)[cell];
  return (*lake.codes)[cell] != module_.nodata() && depth > kLeastDepth ? &depth : nullptr;
}

inline void WaterSupply::WithdrawFrom(Cell cell) {
  double& moisture = (*soil_moisture_)[cell];
  // Stress is judged by this value in every layer, so it does not depend on their order, while the
  // draw works on the moisture that the layers before have left. With a moisture of 0.3, a
  // capacity of 100 mm and a demand of 4 mm, stress halves the demand to 2 mm and the moisture
  // falls to 0.28.
  const double moisture_at_start = moisture;
  const double capacity = (*soil_capacity_)[cell];

  double total = results_.snow_evaporation[cell];
  if (interception_evaporation_) total += (*interception_evaporation_)[cell];
  for (int k = 1; k <= layer_count(); ++k) {
    EvaporationResults::Layer& layer = results_.layers[k];
    double transpiration = 0;
    if (inputs_.HasLanduse(k, cell)) {
      double& demand = layer.potential_transpiration[cell];
      // Asked anew for each layer, because the one before may have drawn the lake down. If 1.5 mm
      // stand and the first layer takes 1 mm, the remaining 0.5 mm no longer count as a lake, and
      // the next layer draws on the soil.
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
  ForEachBlock(module_.domain(), [&](CellRange block) {
    for (const Cell cell : block) {
      // A partly covered cell is computed as if it had no glacier; `CollectStatistics` takes the
      // glacier's share off, for the statistics alone.
      if (glaciers_.Share(cell) < 1) {
        WithdrawFrom(cell);
        continue;
      }
      for (EvaporationResults::Layer& layer : results_.layers) layer.real_transpiration[cell] = 0;
      results_.real_evaporation[cell] = 0;
    }
    CollectStatistics(block);
    outputs_.Collect(block);
  });
}

void WaterSupply::CollectStatistics(CellRange block) {
  for (FreePart& part : free_parts_) {
    const Grid& transpiration = *part.transpiration;
    part.sum.AddAreaWeighted(
        block, [&](Cell cell) { return (1 - glaciers_.Share(cell)) * transpiration[cell]; });
  }
  if (!evaporation_sums_) return;
  // The soil evaporation is reported only where there is vegetation; elsewhere only a glacier's
  // share counts, as 0.
  const Result& evaporation = results_.real_evaporation;
  // Left uninitialised, so the loop below has to fill it before `value` and `weight` read it. Both
  // sums need the flags, and keeping them saves searching the layers again.
  const auto vegetated = std::make_unique_for_overwrite<bool[]>(block.size());
  const auto is_vegetated = [&](Cell cell) -> bool& { return vegetated[cell.index - block.first]; };
  for (const Cell cell : block) is_vegetated(cell) = IsVegetated(cell);
  // A vegetated cell with a glacier share of 0.25 and 4 mm of evaporation adds 3 mm at a weight of
  // 1. Without vegetation the same cell adds 0 at a weight of 0.25, and with no glacier either its
  // weight is 0.
  const auto value = [&](Cell cell) {
    return is_vegetated(cell) ? (1 - glaciers_.Share(cell)) * evaporation[cell] : 0;
  };
  const auto weight = [&](Cell cell) { return is_vegetated(cell) ? 1 : glaciers_.Share(cell); };
  evaporation_sums_->values.AddAreaWeighted(block,
                                            [&](Cell cell) { return value(cell) * weight(cell); });
  evaporation_sums_->weights.AddAreaWeighted(block, weight);
}

}  // namespace brumo
