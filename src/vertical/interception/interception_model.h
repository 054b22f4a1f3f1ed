// The interception model: the vegetation holds back water, layer by layer from the top.
#pragma once

#include <vector>

#include "core/frame/result.h"
#include "core/frame/step_outputs.h"
#include "submodel/submodel.h"
#include "tables/parameter_tables.h"
#include "vertical/glacier_cover.h"
#include "vertical/interception/interception_settings.h"

namespace brumo {

class interzeptionsmodellklasse : public teilmodellklasse {
 public:
  interzeptionsmodellklasse(RunContext& context, const ParameterTables& tables);

  void RunTimeStep(const Date& date) override;

 private:
  /// What a layer gets from the land use and from evapotranspiration.
  struct Vegetation {
    const Grid& landuse;
    const Grid& leaf_area_index;
    const Grid& coverage;
    Grid& potential_transpiration;       // mm per step
    const Grid& wet_canopy_evaporation;  // mm per step
  };
  /// Of one layer, or of the whole cell.
  struct Results {
    Result storage;      // mm
    Result evaporation;  // mm per step
    Result throughfall;  // mm per step
  };

  void LinkGrids(int layer_count);
  void RegisterResults(const InterceptionSettings& interception);
  void NameOutputs();

  void StepBlock(CellRange block);
  void CatchWater(CellRange block, const Vegetation& layer, Results& results);
  void Evaporate(CellRange block, const Vegetation& layer, Results& results);
  void ClearGlaciers(CellRange block);

  InterceptionMethod method_ = InterceptionMethod::kNoEvaporation;
  std::vector<double> capacity_per_leaf_area_;  // mm, at the index of the land use
  const Grid* water_ = nullptr;                 // mm per step above the top layer
  Grid* total_potential_transpiration_ = nullptr;
  GlacierCover glaciers_;
  std::vector<Vegetation> layers_;  // from the top down
  std::vector<Results> results_;    // the whole cell, and then the layers
  StepOutputs outputs_;             // into the statistics files and to the write codes
};

}  // namespace brumo
