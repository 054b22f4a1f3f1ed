#include "vertical/interception/interception_model.h"

#include <algorithm>

#include "core/build_info.h"
#include "vertical/interception/canopy.h"

namespace brumo {
namespace {

constexpr double kFullGlacierCover = 0.99999;

std::vector<double> CapacitiesPerLeafArea(const LanduseTable& landuse, double SIdicke) {
  std::vector<double> capacities(landuse.size() + 1);
  for (int index = 1; index <= landuse.size(); ++index) {
    const double own = landuse[index].GetIntercepCap();
    capacities[index] = own >= 0 ? own : SIdicke;
  }
  return capacities;
}

}  // namespace

interzeptionsmodellklasse::interzeptionsmodellklasse(RunContext& context,
                                                     const ParameterTables& tables)
    : teilmodellklasse(context, "interception_model") {
  if (!IsOn()) return;
  WriteBuildLine(diag(), "interzep");
  const InterceptionSettings interception = ReadInterceptionSettings(section());
  method_ = interception.method;
  capacity_per_leaf_area_ = CapacitiesPerLeafArea(tables.landuse, interception.SIdicke);
  LinkGrids(tables.layer_count());
  RegisterResults(interception);
}

void interzeptionsmodellklasse::LinkGrids(int layer_count) {
  const auto grid = [&](std::string_view name, int layer) -> Grid& {
    return GetGrid(Concat(name, layer));
  };
  // Sought in this order, which decides the grid that a failure names. Those of the whole cell and
  // `real_transpiration` are not used, but a run without them lacks the evapotranspiration model.
  for (int k = 1; k <= layer_count; ++k) {
    for (const char* name : {"landuse", "leaf_area_index", "vegetation_coverage_degree"}) {
      grid(name, k);
    }
  }
  for (int k = 0; k <= layer_count; ++k) {
    for (const char* name :
         {"pot_transpiration", "potential_InterceptionEvap", "real_transpiration"}) {
      grid(name, k);
    }
  }
  for (int k = 1; k <= layer_count; ++k) {
    layers_.push_back({.landuse = grid("landuse", k),
                       .leaf_area_index = grid("leaf_area_index", k),
                       .coverage = grid("vegetation_coverage_degree", k),
                       .potential_transpiration = grid("pot_transpiration", k),
                       .wet_canopy_evaporation = grid("potential_InterceptionEvap", k)});
  }
  total_potential_transpiration_ = &grid("pot_transpiration", 0);

  water_ = &GetGrid(GetGridIndexOf3("snowcover_outflow", "precipitation", "ungueltiger_Name"));
  glaciers_ = GlacierCover::Find(*this);
}

void interzeptionsmodellklasse::RegisterResults(const InterceptionSettings& interception) {
  RequireFreeGridEntry("no free grid left", GridTable::kIndexLimit);
  const int layer_count = static_cast<int>(layers_.size());
  for (int k = 0; k <= layer_count; ++k) {
    results_.push_back(
        {Result::Storage(*this, Concat("interception_storage", k), interception.storage.ForLayer(k),
                         interception.reads_storage),
         Result(*this, Concat("interception_evaporation", k), interception.evaporation.ForLayer(k)),
         Result(*this, Concat("throughfall", k), interception.throughfall.ForLayer(k))});
  }
  for (int k = 0; k <= layer_count; ++k) {
    const std::string unit_and_layer = Concat("_in_mm_layer_", k, "_");
    results_[k].evaporation.CreateStatistics("interception_evaporation" + unit_and_layer);
    results_[k].storage.CreateStatistics("interception_storage" + unit_and_layer);
    results_[k].throughfall.CreateStatistics("throughfall" + unit_and_layer);
  }
}

void interzeptionsmodellklasse::RunTimeStep(const Date& date) {
  if (!IsOn()) return;
  teilmodellklasse::RunTimeStep(date);
  ForEachBlock(domain(), [&](CellRange block) { StepBlock(block); });
  for (Results& results : results_) RecordAndWrite(results);
}

void interzeptionsmodellklasse::StepBlock(CellRange block) {
  Results& total = results_[0];
  ForEachCellIn(block, [&](Cell cell) {
    total.throughfall[cell] = (*water_)[cell];
    total.evaporation[cell] = total.storage[cell] = 0;
  });
  for (std::size_t k = 1; k <= layers_.size(); ++k) {
    CatchWater(block, layers_[k - 1], results_[k]);
    Evaporate(block, layers_[k - 1], results_[k]);
  }
  if (glaciers_.exists()) ClearGlaciers(block);
}

/// The throughfall of the whole cell is the water that has come down to this layer. It falls past
/// a layer without a land use.
void interzeptionsmodellklasse::CatchWater(CellRange block, const Vegetation& layer,
                                           Results& results) {
  const double landuse_count = static_cast<double>(capacity_per_leaf_area_.size());
  Result& falling = results_[0].throughfall;
  for (const Cell cell : block) {
    const double landuse = layer.landuse[cell];
    const double leaf_area_index = layer.leaf_area_index[cell];
    const double coverage = layer.coverage[cell];
    double& water = falling[cell];
    double& storage = results.storage[cell];
    double& throughfall = results.throughfall[cell];
    if (landuse >= 1 && landuse < landuse_count && glaciers_.Share(cell) < 1) {
      const double capacity = capacity_per_leaf_area_[static_cast<int>(landuse)] * leaf_area_index;
      water = throughfall = Intercept(storage, water, coverage, capacity);
    } else {
      storage = throughfall = 0;
    }
  }
}

void interzeptionsmodellklasse::Evaporate(CellRange block, const Vegetation& layer,
                                          Results& results) {
  Results& total = results_[0];
  if (method_ == InterceptionMethod::kNoEvaporation) {
    ForEachCellIn(block, [&](Cell cell) { total.storage[cell] += results.storage[cell]; });
    return;
  }
  Grid& transpiration = layer.potential_transpiration;
  const Grid& demand = method_ == InterceptionMethod::kPotentialTranspiration
                           ? transpiration
                           : layer.wet_canopy_evaporation;
  Grid& total_transpiration = *total_potential_transpiration_;
  ForEachCellIn(block, [&](Cell cell) {
    const double evaporation = EvaporateFromCanopy(results.storage[cell], demand[cell]);
    results.evaporation[cell] = evaporation;
    total.evaporation[cell] += evaporation;
    total.storage[cell] += results.storage[cell];

    // The energy that has dried the leaves is lost to transpiration.
    const double forgone = std::min(transpiration[cell], evaporation);
    transpiration[cell] -= forgone;
    total_transpiration[cell] -= forgone;
  });
  if (layers_.size() > 1) return;
  for (const Cell cell : block) {
    if (glaciers_.Share(cell) < 1) total_transpiration[cell] = transpiration[cell];
  }
}

void interzeptionsmodellklasse::ClearGlaciers(CellRange block) {
  for (const Cell cell : block) {
    if (glaciers_.Share(cell) < kFullGlacierCover) continue;
    for (Results& results : results_) {
      results.storage[cell] = results.evaporation[cell] = results.throughfall[cell] = 0;
    }
  }
}

void interzeptionsmodellklasse::RecordAndWrite(Results& results) {
  for (Result* result : {&results.evaporation, &results.storage, &results.throughfall}) {
    glaciers_.RecordFreePart(*result);
  }
  results.throughfall.Write();
  results.evaporation.Write();
  results.storage.Write();
}

}  // namespace brumo
