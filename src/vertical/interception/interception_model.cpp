/*
 * Passes the water of a step down through the vegetation layers, fills and dries the storage on
 * their leaves, and lowers the potential transpiration by the energy this takes. The constructor
 * links the input grids, registers the results and names the outputs; it leaves all this out if
 * the model is off. RunTimeStep then works block by block: the layers from the top, the glacier
 * cells last, then the statistics of the block. Entry 0 of the results is the whole cell, and its
 * throughfall doubles as the water still falling. The transpiration grids belong to other code and
 * are changed in place, so a second run in one step would reduce them twice.
 */
#include "vertical/interception/interception_model.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/base/build_info.h"
#include "vertical/interception/canopy.h"

namespace brumo {
namespace {

// A little below 1 to absorb rounding. A cell between this value and 1 still goes through
// CatchWater as vegetated, and ClearGlaciers resets its results afterwards.
constexpr double kFullGlacierCover = 0.99999;

/// A negative `SIdicke` is refused where a land use falls back on it: the leaves would hold less
/// than nothing.
std::vector<double> CapacitiesPerLeafArea(const SectionReader& section, const LanduseTable& landuse,
                                          double SIdicke) {
  // Land uses count from 1, so entry 0 is unused and stays 0. CatchWater takes the size of this
  // vector as its exclusive upper bound.
  std::vector<double> capacities(landuse.size() + 1);
  for (int index = 1; index <= landuse.size(); ++index) {
    const LanduseEntry& entry = landuse[index];
    const double own = entry.GetIntercepCap();
    if (own < 0 && SIdicke < 0) {
      section.Refuse(ErrorCode::kControlFile, "SIdicke is ", SIdicke, " mm, but land use ",
                     entry.GetLanduseCode(), " ", entry.GetLanduseName(),
                     " has no interception capacity of its own; expected 0 or more");
    }
    // A capacity of 0 is a value of its own and is kept; only a negative one stands for "not
    // given".
    capacities[index] = own >= 0 ? own : SIdicke;
  }
  return capacities;
}

}  // namespace

interzeptionsmodellklasse::interzeptionsmodellklasse(RunContext& context,
                                                     const ParameterTables& tables)
    : teilmodellklasse(context, "interception_model"), outputs_(*this) {
  if (!IsOn()) return;
  WriteBuildLine(diag(), "interzep");
  const InterceptionSettings interception = ReadInterceptionSettings(section());
  method_ = interception.method;
  capacity_per_leaf_area_ = CapacitiesPerLeafArea(section(), tables.landuse, interception.SIdicke);
  // The order matters: RegisterResults takes the number of layers from what LinkGrids has stored,
  // and NameOutputs hands out references to the results, so the vector must not grow after it.
  LinkGrids(tables.layer_count());
  RegisterResults(interception);
  NameOutputs();
}

void interzeptionsmodellklasse::LinkGrids(int layer_count) {
  const auto grid = [&](std::string_view name, int layer) -> Grid& {
    return GetGrid(Concat(name, layer));
  };
  // The vegetation first and then the demands, so that a run without evapotranspiration is told
  // that "pot_transpiration0" is missing.
  std::vector<std::array<const Grid*, 3>> vegetation;
  for (int k = 1; k <= layer_count; ++k) {
    vegetation.push_back(
        {&grid("landuse", k), &grid("leaf_area_index", k), &grid("vegetation_coverage_degree", k)});
  }
  std::vector<std::pair<Grid*, const Grid*>> demands;
  for (int k = 0; k <= layer_count; ++k) {
    // A braced list is evaluated from the left.
    demands.push_back({&grid("pot_transpiration", k), &grid("potential_InterceptionEvap", k)});
    grid("real_transpiration", k);  // not used, but a sign of the evapotranspiration model
  }
  // Index 0 is the whole cell, so demands[k] belongs to vegetation[k - 1], and likewise
  // results_[k] to layers_[k - 1].
  total_potential_transpiration_ = demands[0].first;
  for (int k = 1; k <= layer_count; ++k) {
    const auto [landuse, leaf_area_index, coverage] = vegetation[k - 1];
    layers_.push_back({.landuse = *landuse,
                       .leaf_area_index = *leaf_area_index,
                       .coverage = *coverage,
                       .potential_transpiration = *demands[k].first,
                       .wet_canopy_evaporation = *demands[k].second});
  }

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

/// Layer by layer: the statistics, and then the grids.
void interzeptionsmodellklasse::NameOutputs() {
  for (Results& results : results_) {
    for (Result* result : {&results.evaporation, &results.storage, &results.throughfall}) {
      glaciers_.RecordFreePart(outputs_, *result);
    }
    for (Result* result : {&results.throughfall, &results.evaporation, &results.storage}) {
      outputs_.Write(*result);
    }
  }
}

void interzeptionsmodellklasse::RunTimeStep(const Date& date) {
  if (!IsOn()) return;
  teilmodellklasse::RunTimeStep(date);
  // Collect may follow at once because a block's results depend on no other block. Finish has to
  // wait until all blocks are collected.
  ForEachBlock(domain(), [&](CellRange block) {
    StepBlock(block);
    outputs_.Collect(block);
  });
  outputs_.Finish();
}

void interzeptionsmodellklasse::StepBlock(CellRange block) {
  Results& total = results_[0];
  ForEachCellIn(block, [&](Cell cell) {
    // The incoming water is the start value from which each layer takes its part. Without any
    // layer it would be the throughfall as it stands.
    total.throughfall[cell] = (*water_)[cell];
    total.evaporation[cell] = total.storage[cell] = 0;
  });
  for (std::size_t k = 1; k <= layers_.size(); ++k) {
    CatchWater(block, layers_[k - 1], results_[k]);
    Evaporate(block, layers_[k - 1], results_[k]);
  }
  // Only after the last layer, since the layers add to the totals that are cleared here.
  if (glaciers_.exists()) ClearGlaciers(block);
}

/// The throughfall of the whole cell is the water that has come down to this layer. It falls past
/// a layer without a land use.
void interzeptionsmodellklasse::CatchWater(CellRange block, const Vegetation& layer,
                                           Results& results) {
  // One more than the number of land uses: with 12 of them this is 13, so 12 passes the test below
  // and 13 does not.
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
      // The capacity follows the leaf area of the step: 0.3 mm per unit and an index of 4 give 1.2
      // mm. When the leaf area shrinks, stored water above the new capacity drips off in
      // Intercept.
      const double capacity = capacity_per_leaf_area_[static_cast<int>(landuse)] * leaf_area_index;
      // With 1 mm stored, 5 mm falling, a coverage of 0.8 and a capacity of 1.2 mm, 1 + 4 = 5 mm
      // is caught, 1.2 stays, 3.8 drips, and 1 mm passes between the leaves. The next layer thus
      // receives 4.8 mm.
      water = throughfall = Intercept(storage, water, coverage, capacity);
    } else {
      // The layer's own throughfall reads 0 here, while the falling water is left as it is for the
      // next layer.
      storage = throughfall = 0;
    }
  }
}

void interzeptionsmodellklasse::Evaporate(CellRange block, const Vegetation& layer,
                                          Results& results) {
  Results& total = results_[0];
  Grid& transpiration = layer.potential_transpiration;
  Grid& total_transpiration = *total_potential_transpiration_;
  // Without evaporation only the stored water is added up; the transpiration is not reduced, and
  // the total evaporation keeps the 0 from StepBlock.
  if (method_ == InterceptionMethod::kNoEvaporation) {
    ForEachCellIn(block, [&](Cell cell) { total.storage[cell] += results.storage[cell]; });
  } else {
    const Grid& demand = method_ == InterceptionMethod::kPotentialTranspiration
                             ? transpiration
                             : layer.wet_canopy_evaporation;
    ForEachCellIn(block, [&](Cell cell) {
      // The demand may be the transpiration grid itself, so it is read before that grid is lowered
      // below. A storage of 1.2 mm and a demand of 2 mm evaporate 1.2 mm and leave 0.8 mm for
      // transpiration.
      const double evaporation = EvaporateFromCanopy(results.storage[cell], demand[cell]);
      results.evaporation[cell] = evaporation;
      total.evaporation[cell] += evaporation;
      total.storage[cell] += results.storage[cell];

      // The energy that has dried the leaves is lost to transpiration.
      const double forgone = std::min(transpiration[cell], evaporation);
      // The evaporation can exceed the transpiration if the demand comes from the wet canopy: 2.5
      // mm against 2 mm takes away just 2, so the layer ends at 0 and not below. The whole cell
      // loses the same amount.
      transpiration[cell] -= forgone;
      total_transpiration[cell] -= forgone;
    });
  }
  // A single layer stands for the whole cell, whatever the method.
  if (layers_.size() > 1) return;
  // This replaces the total just reduced by the layer's own value. Cells wholly under a glacier
  // keep their total.
  for (const Cell cell : block) {
    if (glaciers_.Share(cell) < 1) total_transpiration[cell] = transpiration[cell];
  }
}

// Clears the layers and the whole cell alike, throughfall included. Partly covered cells keep
// their full values in the grids; RecordFreePart scales them by the free share for the statistics
// only.
void interzeptionsmodellklasse::ClearGlaciers(CellRange block) {
  for (const Cell cell : block) {
    if (glaciers_.Share(cell) < kFullGlacierCover) continue;
    for (Results& results : results_) {
      results.storage[cell] = results.evaporation[cell] = results.throughfall[cell] = 0;
    }
  }
}

}  // namespace brumo
