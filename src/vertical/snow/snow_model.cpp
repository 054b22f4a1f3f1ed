#include "vertical/snow/snow_model.h"

#include <vector>

#include "core/build_info.h"
#include "vertical/snow/snow_state_section.h"

namespace brumo {

schneemodellklasse::schneemodellklasse(RunContext& context, const ParameterTables& tables)
    : teilmodellklasse(context, "snow_model") {
  if (!IsOn()) return;
  if (GetFlowControl() < 0) {
    section().Refuse(ErrorCode::kControlFile, "the flow control in the line before is ",
                     GetFlowControl(), "; expected 0 or 1");
  }
  WriteBuildLine(diag(), "snowmod");
  subbasins_ = std::make_unique<ZoneTable>(RankZones());
  const SnowSettings snow = ReadSnowSettings(section());
  parameters_ = snow.parameters;
  ground_albedo_ = std::make_unique<GroundAlbedo>(*this, tables);
  inputs_ = std::make_unique<SnowInputs>(*this, parameters_.melt.method);
  RequireFreeGridEntry(
      "no free grid left. Please contact the author to set the number of available grids to a "
      "larger number ",
      GridTable::kIndexLimit);
  results_ = std::make_unique<SnowResults>(*this, snow.outputs);
  glaciers_ = GlacierModel::Find(*this, *subbasins_, parameters_);
  permafrost_ = Permafrost::Find(*this);
  KeepTransitionAboveMeltingPoint();
}

void schneemodellklasse::KeepTransitionAboveMeltingPoint() {
  if (parameters_.melt.T0 <= parameters_.transition.T0R) return;
  diag().Write(Level::kFatal,
               "\n-----------------------------------------------------------------------\n"
               "   T0R (Grenztemperatur Regen-Schnee) < T0 (Grenztemperatur Schmelze)  \n"
               "   das kann nicht sein, es wurde T0R = T0 gesetzt !                    \n"
               "-----------------------------------------------------------------------");
  parameters_.transition.T0R = parameters_.melt.T0;
}

void schneemodellklasse::SetRadiationCorrectionGrid(const Grid* factors) {
  if (IsOn()) inputs_->SetRadiationCorrection(factors);
}

void schneemodellklasse::SetGlacierRunoffTarget(ZoneValues* runoff) {
  if (glaciers_) glaciers_->runoff().SetTarget(runoff);
  if (IsOn()) SetInitialised(true);
}

void schneemodellklasse::ReadLakeSettings() {
  const std::optional<LakeWater> lakes = ReadLakeWater(*this);
  if (IsOn() && lakes) inputs_->SetLakes(*lakes);
}

void schneemodellklasse::ReadStorageContents(const StorageSettings& storage) {
  const bool for_soil_only = storage.read_mode == 2 || storage.read_mode == 4;
  if (!IsOn() || for_soil_only || !storage.file_name) return;
  storage_file_ = storage.file_name;
  if (storage.read_mode == 0 || !glaciers_) return;
  ReadSnowSection(diag(), settings().InputPath(*storage.file_name), glaciers_->runoff().storages());
}

void schneemodellklasse::WriteStorageContents() {
  if (!storage_file_) return;
  context().storage_content.AddSection(
      storage_file_, glaciers_
                         ? SnowSectionText(glaciers_->runoff().storages())
                         : SnowSectionText(std::vector<GlacierFlows>(subbasins_->count() + 1)));
}

void schneemodellklasse::RunTimeStep(const Date& date) {
  if (!IsOn()) return;
  teilmodellklasse::RunTimeStep(date);
  const Step step = {.melt = SnowMelt(parameters_.melt, date, steps_per_day()),
                     .days = 1 / steps_per_day(),
                     .splits_day_and_night = SplitsDayAndNight(*this),
                     .shares = DayNightFractions()};
  ground_albedo_->SetDate(date);
  if (glaciers_) glaciers_->BeginStep();
  ForEachBlock(domain(), [&](CellRange block) { StepBlock(block, step); });
  results_->Record(date);
  if (permafrost_) permafrost_->RunTimeStep(date, results_->total.grid(), step.days);
  if (glaciers_) {
    glaciers_->EndStep(results_->outflow.grid());
    if (glaciers_->IsEvaluationDue()) EndGlacierYear();
  }
  results_->Write();
  if (glaciers_) glaciers_->WriteGrids();
}

void schneemodellklasse::StepBlock(CellRange block, const Step& step) {
  SnowResults& results = *results_;
  for (const Cell cell : block) {
    SnowPack pack = {results.solid[cell], results.liquid[cell]};
    const bool on_glacier = glaciers_ && glaciers_->Covers(cell);
    const SnowOutflow outflow =
        on_glacier ? StepOnGlacier(cell, pack) : StepOnGround(cell, pack, step);
    results.solid[cell] = pack.solid;
    results.liquid[cell] = pack.liquid;
    results.total[cell] = pack.total();
    results.outflow[cell] = outflow.water;
    results.thaw_outflow[cell] = outflow.in_thaw;
    UpdateSurface(cell, pack.total(), step.days);
  }
}

inline SnowOutflow schneemodellklasse::StepOnGround(Cell cell, SnowPack& pack, const Step& step) {
  const double precipitation = inputs_->precipitation(cell);
  const double temperature = inputs_->temperature(cell);
  StorePrecipitation(cell, precipitation, SnowShareOnGround(cell, temperature));
  if (precipitation == 0 && pack.total() == 0) return {};

  double potential_melt = 0;
  if (step.splits_day_and_night) {
    potential_melt = PartitionAndMelt(cell, pack, step.melt, inputs_->night_temperature(cell),
                                      step.shares.night_share);
  }
  const double weight = step.splits_day_and_night ? step.shares.day_share : 1;
  potential_melt += PartitionAndMelt(cell, pack, step.melt, temperature, weight);
  return MeltAndDrain(pack, potential_melt, parameters_.CWH);
}

inline double schneemodellklasse::PartitionAndMelt(Cell cell, SnowPack& pack, const SnowMelt& melt,
                                                   double temperature, double weight) const {
  AddPrecipitation(pack, weight * inputs_->precipitation(cell),
                   SnowShareOnGround(cell, temperature));
  if (!melt.Thaws(temperature)) {
    Refreeze(pack, weight * melt.Refreezing(temperature));
    return 0;
  }
  return pack.solid > 0 ? weight * melt.PotentialMelt(inputs_->WeatherAt(cell, temperature)) : 0;
}

inline double schneemodellklasse::SnowShareOnGround(Cell cell, double temperature) const {
  return inputs_->IsOpenWater(cell) ? 0 : parameters_.transition.SnowShare(temperature);
}

SnowOutflow schneemodellklasse::StepOnGlacier(Cell cell, SnowPack& pack) {
  const double precipitation = inputs_->precipitation(cell);
  const double temperature = inputs_->temperature(cell);
  const double snow_share = parameters_.transition.SnowShare(temperature);
  StorePrecipitation(cell, precipitation, snow_share);
  AddPrecipitation(pack, precipitation, snow_share);
  return glaciers_->StepCell(cell, pack,
                             {.temperature = temperature,
                              .precipitation = precipitation,
                              .had_snow = results_->total[cell] > 0});
}

inline void schneemodellklasse::StorePrecipitation(Cell cell, double precipitation,
                                                   double snow_share) {
  results_->snowfall[cell] = snow_share * precipitation;
  results_->rain[cell] = (1 - snow_share) * precipitation;
}

inline void schneemodellklasse::UpdateSurface(Cell cell, double storage, double days) {
  const double temperature = inputs_->temperature(cell);
  const bool covered = IsSnowCover(storage);
  const bool fresh = covered && temperature <= parameters_.transition.warm_end() &&
                     RenewsSurface(inputs_->precipitation(cell));
  const double age = fresh ? 0 : results_->age[cell] + days;
  results_->age[cell] = age;
  results_->cover_days[cell] = covered ? days : 0;
  results_->albedo[cell] =
      covered ? parameters_.albedo.At(age, temperature) : ground_albedo_->At(cell);
}

void schneemodellklasse::EndGlacierYear() {
  for (const Cell cell : domain().cells()) {
    if (!glaciers_->Covers(cell)) continue;
    glaciers_->BurySnow(cell, results_->total[cell]);
    results_->solid[cell] = results_->liquid[cell] = results_->total[cell] = 0;
  }
  glaciers_->UpdateGlacierGeometry();
}

void schneemodellklasse::Release() {
  if (initialised()) WriteStorageContents();
  teilmodellklasse::Release();
}

}  // namespace brumo
