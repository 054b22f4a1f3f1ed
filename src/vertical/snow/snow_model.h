// The snow model, which also runs the glaciers and the permafrost; see docs/snow.md.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "submodel/submodel.h"
#include "tables/parameter_tables.h"
#include "vertical/glacier/glacier_model.h"
#include "vertical/snow/ground_albedo.h"
#include "vertical/snow/permafrost.h"
#include "vertical/snow/snow_inputs.h"
#include "vertical/snow/snow_results.h"

namespace brumo {

class schneemodellklasse : public teilmodellklasse {
 public:
  schneemodellklasse(RunContext& context, const ParameterTables& tables);

  /// Null if there is no correction.
  void SetRadiationCorrectionGrid(const Grid* factors);
  /// The solid storage in mm, for the snow evaporation. Null while the model is off.
  Grid* GetSnowStorageGrid() { return IsOn() ? &results_->solid.grid() : nullptr; }
  /// Where the runoff of the subbasins with glaciers goes; may be null.
  void SetGlacierRunoffTarget(ZoneValues* runoff);
  void ReadLakeSettings();
  /// Also decides whether the section is written at the end.
  void ReadStorageContents(const StorageSettings& storage);

  void RunTimeStep(const Date& date) override;
  void Release() override;

 private:
  /// What all cells of a step have in common.
  struct Step {
    SnowMelt melt;
    double days;         // its length
    double night_share;  // 0 unless the night is worked out apart
  };
  /// The night or the day of a step in one cell, or the whole of a short step.
  struct StepPart {
    double temperature;  // °C
    double snow_share;   // of the precipitation
    double weight;       // its share of the step
  };

  void KeepTransitionAboveMeltingPoint();
  void WriteStorageContents();

  void StepBlock(CellRange block, const Step& step);
  void StepOnGround(Cell cell, const Step& step);
  bool IsTooWarmForSnow(Cell cell) const;
  /// Adds the part's precipitation, refreezes, and returns its potential melt in mm.
  double PartitionAndMelt(Cell cell, SnowPack& pack, const SnowMelt& melt,
                          const StepPart& part) const;
  void StepOnGlacier(Cell cell);
  void UpdateSurface(Cell cell, double days, NeighbourAlbedo& albedo);
  /// The snow that is left on the glaciers becomes firn, and they grow or retreat.
  void EndGlacierYear();

  SnowParameters parameters_;
  std::unique_ptr<ZoneTable> subbasins_;
  std::unique_ptr<GroundAlbedo> ground_albedo_;
  std::unique_ptr<SnowInputs> inputs_;
  std::unique_ptr<SnowResults> results_;
  std::unique_ptr<GlacierModel> glaciers_;   // null without glaciers
  std::unique_ptr<Permafrost> permafrost_;   // null without permafrost
  std::optional<std::string> storage_file_;  // none if the section is not to be written
};

}  // namespace brumo
