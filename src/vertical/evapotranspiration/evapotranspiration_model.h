// The evapotranspiration model: what the air demands, and how much of it the ground supplies.
#pragma once

#include <memory>

#include "submodel/submodel.h"
#include "tables/parameter_tables.h"

namespace brumo {

/// Its step comes in parts, between which other modules run.
class verdunstungsmodellklasse : public teilmodellklasse {
 public:
  verdunstungsmodellklasse(RunContext& context, const ParameterTables& tables);
  ~verdunstungsmodellklasse() override;

  // Hand-overs during set-up. A grid may be null.
  void LinkSoilGrids();
  void SetRadiationCorrectionGrid(const Grid* factor);
  /// In mm.
  void SetSnowStorageGrid(Grid* solid_snow);
  /// Checks the section [lake_model] also while this module is off.
  void ReadLakeSettings();

  /// Before the snow model. It changes the radiation and the temperatures in place.
  void PotentialEvapotranspiration(const Date& date);
  /// Between the snow model and the interception.
  void SnowEvaporation(const Date& date);
  /// After the soil model.
  void RealEvapotranspiration(const Date& date);
  /// After all else: gives the radiation and the temperatures their own values back.
  void RestoreInputs();

 private:
  struct Workings;

  void StartPart(std::string_view label, const Date& date);
  void PrepareRealEvapotranspiration(const Date& date);
  void CollectRealEvapotranspiration();

  std::unique_ptr<Workings> workings_;  // null while the module is off
  Grid* solid_snow_ = nullptr;
};

}  // namespace brumo
