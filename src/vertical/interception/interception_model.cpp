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
  for (int k = 1; k <= layer_count; ++k) {
    layers_.push_back({.landuse = grid("landuse", k),
                       .leaf_area_index = grid("leaf_area_index", k),
                       .coverage = grid("vegetation_coverage_degree", k),
                       .potential_transpiration = grid("pot_transpiration", k),
                       .wet_canopy_evaporation = grid("potential_InterceptionEvap", k)});
  }
  total_potential_transpiration_ = &grid("pot_transpiration", 0);
  // These are not used, but a run without them lacks the evapotranspiration model.
  grid("potential_InterceptionEvap", 0);
  for (int k = 0; k <= layer_count; ++k) grid("real_transpiration", k);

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
  ForEachCell(domain(), [&](Cell cell) { StepCell(cell); });
  for (Results& results : results_) RecordAndWrite(results);
}

void interzeptionsmodellklasse::StepCell(Cell cell) {
  const double glacier_share = glaciers_.Share(cell);
  if (glacier_share < 1) InterceptFromTheTop(cell);
  if (glacier_share >= kFullGlacierCover) {
    for (Results& results : results_) Store(results, cell, {});
  }
}

void interzeptionsmodellklasse::InterceptFromTheTop(Cell cell) {
  Balance total = {.throughfall = (*water_)[cell]};
  for (std::size_t k = 1; k <= layers_.size(); ++k) {
    const Vegetation& layer = layers_[k - 1];
    const double landuse = layer.landuse[cell];
    Balance balance;
    // The water falls past a layer without a land use.
    if (landuse >= 1 && landuse < capacity_per_leaf_area_.size()) {
      balance = StepLayer(cell, layer, results_[k].storage[cell], total.throughfall);
      total.storage += balance.storage;
      total.evaporation += balance.evaporation;
      total.throughfall = balance.throughfall;
    }
    Store(results_[k], cell, balance);
  }
  Store(results_[0], cell, total);
}

auto interzeptionsmodellklasse::StepLayer(Cell cell, const Vegetation& layer, double storage,
                                          double water) -> Balance {
  const double capacity =
      capacity_per_leaf_area_[Truncate(layer.landuse[cell])] * layer.leaf_area_index[cell];
  const double throughfall = Intercept(storage, water, layer.coverage[cell], capacity);
  if (method_ == InterceptionMethod::kNoEvaporation) return {storage, 0, throughfall};

  double& transpiration = layer.potential_transpiration[cell];
  const double demand = method_ == InterceptionMethod::kPotentialTranspiration
                            ? transpiration
                            : layer.wet_canopy_evaporation[cell];
  const double evaporation = EvaporateFromCanopy(storage, demand);

  // The energy that has dried the leaves is lost to transpiration.
  const double forgone = std::min(transpiration, evaporation);
  transpiration -= forgone;
  double& total_transpiration = (*total_potential_transpiration_)[cell];
  total_transpiration = layers_.size() == 1 ? transpiration : total_transpiration - forgone;
  return {storage, evaporation, throughfall};
}

void interzeptionsmodellklasse::Store(Results& results, Cell cell, const Balance& balance) {
  results.storage[cell] = balance.storage;
  results.evaporation[cell] = balance.evaporation;
  results.throughfall[cell] = balance.throughfall;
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
