/*
 * Runs the snow pack of every cell through a time step and hands the outflow to the glaciers and
 * the snow storage to the permafrost. `RunTimeStep` goes block by block: first the storages of all
 * cells in the block, on glacier or on ground, then age and albedo, which depend on the new
 * storages. Cells exchange their results through the grids of `results_`. At the end of a glacier
 * year the snow on glaciers is buried after the last block, which delays the written grids until
 * then.
 */
#include "vertical/snow/snow_model.h"

#include <algorithm>
#include <vector>

#include "core/base/build_info.h"
#include "vertical/snow/snow_state_section.h"

namespace brumo {

schneemodellklasse::schneemodellklasse(RunContext& context, const ParameterTables& tables)
    : teilmodellklasse(context, "snow_model") {
  // When the model is off, all members below stay null, so the public methods test `IsOn()` or the
  // pointer before they use one.
  if (!IsOn()) return;
  if (GetFlowControl() < 0) {
    section().Refuse(ErrorCode::kControlFile, "the flow control in the line before is ",
                     GetFlowControl(), "; expected 0 or 1");
  }
  WriteBuildLine(diag(), "snowmod");
  subbasins_ = std::make_unique<ZoneTable>(RankZones());
  const SnowSettings snow = ReadSnowSettings(section());
  parameters_ = snow.parameters;
  // The statistics files come before any grid is sought, the glaciers' before the weather.
  const SnowStatistics statistics(*this, snow.outputs);
  Grid& albedo = GetGrid("albedo");
  ground_albedo_ = std::make_unique<GroundAlbedo>(*this, tables);
  const std::optional<GlacierStart> glaciers = GlacierModel::ReadSettings(*this, *subbasins_);
  inputs_ = std::make_unique<SnowInputs>(*this, parameters_.melt.method);
  RequireFreeGridEntry(
      "no free grid left. Please contact the author to set the number of available grids to a "
      "larger number ",
      GridTable::kIndexLimit);
  results_ = std::make_unique<SnowResults>(*this, snow.outputs, statistics, albedo);
  if (glaciers) {
    glaciers_ = std::make_unique<GlacierModel>(*this, *subbasins_, parameters_, *glaciers);
  }
  permafrost_ = Permafrost::Find(*this);
  KeepTransitionAboveMeltingPoint();
}

void schneemodellklasse::KeepTransitionAboveMeltingPoint() {
  // Equal temperatures are accepted. With T0 = 1 and T0R = 0.5, T0R becomes 1.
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
  // Needed without glaciers too: `Release` writes the storage contents only once this flag is set.
  if (IsOn()) SetInitialised(true);
}

void schneemodellklasse::ReadLakeSettings() {
  const std::optional<LakeWater> lakes = ReadLakeWater(*this);
  if (IsOn() && lakes) inputs_->SetLakes(*lakes);
}

void schneemodellklasse::ReadStorageContents(const StorageSettings& storage) {
  const bool for_soil_only = storage.read_mode == StorageReadMode::kSoilSectionOnly;
  if (!IsOn() || for_soil_only || !storage.file_name) return;
  // Kept before the next test, because the section is written at the end even if it was not read
  // or there are no glaciers.
  storage_file_ = storage.file_name;
  if (!storage.ReadsOtherSections() || !glaciers_) return;
  ReadSnowSection(diag(), settings().InputPath(*storage.file_name), glaciers_->runoff().storages());
}

void schneemodellklasse::WriteStorageContents() {
  if (!storage_file_) return;
  // Without glaciers the section still appears, filled with default flows for one entry more than
  // there are subbasins.
  context().storage_content.AddSection(
      storage_file_, glaciers_
                         ? SnowSectionText(glaciers_->runoff().storages())
                         : SnowSectionText(std::vector<GlacierFlows>(subbasins_->count() + 1)));
}

void schneemodellklasse::RunTimeStep(const Date& date) {
  if (!IsOn()) return;
  teilmodellklasse::RunTimeStep(date);
  // The melt equations depend on the date through the radiation melt factor, so they are set up
  // anew for each step. A night share of 0 makes the whole step count as day.
  const Step step = {.melt = SnowMelt(parameters_.melt, date, steps_per_day()),
                     .days = 1 / steps_per_day(),
                     .night_share = SplitsDayAndNight(*this) ? DayNightFractions().night_share : 0};
  ground_albedo_->SetDate(date);
  if (glaciers_) glaciers_->BeginStep();
  // The end of a glaciers' year buries the snow on them, after which the grids are written.
  const bool ends_glacier_year = glaciers_ && glaciers_->IsEvaluationDue();
  ForEachBlock(domain(), [&](CellRange block) {
    if (glaciers_) glaciers_->BeginBlock(block);
    // Has to come first in the block: the results, the permafrost and the glaciers' `Collect` read
    // the storages and outflow it leaves in the grids.
    StepBlock(block, step);
    results_->recorded.Collect(block);
    // Collected here, the written grids would still hold the snow that `EndGlacierYear` is about
    // to bury. The recorded results above do take it in.
    if (!ends_glacier_year) results_->written.Collect(block);
    if (permafrost_) permafrost_->StepBlock(block, results_->total.grid(), step.days);
    if (glaciers_) glaciers_->Collect(block, results_->outflow.grid());
  });
  results_->recorded.Finish();
  if (permafrost_) permafrost_->Record(date);
  if (glaciers_) {
    glaciers_->EndStep();
    if (ends_glacier_year) EndGlacierYear();
  }
  if (ends_glacier_year) {
    // No block has been collected in this case, so the collecting is done here, after the burial.
    results_->written.CollectAndFinish();
  } else {
    results_->written.Finish();
  }
  if (glaciers_) glaciers_->WriteGrids();
}

void schneemodellklasse::StepBlock(CellRange block, const Step& step) {
  for (const Cell cell : block) {
    if (glaciers_ && glaciers_->Covers(cell)) {
      StepOnGlacier(cell);
    } else {
      StepOnGround(cell, step);
    }
  }
  // One object serves all cells of the block and is handed from cell to cell; a new block starts
  // with a new one.
  NeighbourAlbedo albedo(parameters_.albedo);
  for (const Cell cell : block) UpdateSurface(cell, step.days, albedo);
}

inline void schneemodellklasse::StepOnGround(Cell cell, const Step& step) {
  const double precipitation = inputs_->precipitation(cell);
  const double temperature = inputs_->temperature(cell);
  SnowPack pack = results_->PackAt(cell);
  // The short way for bare cells: with no snow to melt and none that can fall, all precipitation
  // runs off as water. A pack that holds anything takes the full way, even in a dry step.
  if (pack.total() == 0 && (precipitation == 0 || IsTooWarmForSnow(cell))) {
    results_->Store(cell, {}, {.water = precipitation});
    results_->StorePrecipitation(cell, precipitation, 0);
    return;
  }
  const bool open_water = inputs_->IsOpenWater(cell);
  // The weights of night and day add up to 1. With a night share of 0.4, 10 mm of precipitation
  // are split into 4 mm and 6 mm, each divided into snow and rain by its own temperature.
  const auto part_at = [&](double T, double weight) -> StepPart {
    return {T, open_water ? 0 : parameters_.transition.SnowShare(T), weight};
  };
  double potential_melt = 0;
  if (step.night_share > 0) {
    const StepPart night = part_at(inputs_->night_temperature(cell), step.night_share);
    // The night comes first, so its snow is already in the pack when the day part asks whether
    // there is anything to melt.
    potential_melt = PartitionAndMelt(cell, pack, step.melt, night);
  }
  const StepPart day = part_at(temperature, 1 - step.night_share);
  potential_melt += PartitionAndMelt(cell, pack, step.melt, day);
  // Melt is taken from the pack only here, once, from the sum of both parts.
  const SnowOutflow outflow = MeltAndDrain(pack, potential_melt, parameters_.CWH);
  results_->Store(cell, pack, outflow);
  results_->StorePrecipitation(cell, precipitation, day.snow_share);
}

/// Nor may it refreeze rain, which a transition zone of negative width would allow.
inline bool schneemodellklasse::IsTooWarmForSnow(Cell cell) const {
  // Both parts must be too warm. A day at 6 °C with a night at -1 °C gives -1 °C and so takes the
  // full way, since snow may fall at night.
  const double coldest = std::min(inputs_->temperature(cell), inputs_->night_temperature(cell));
  return coldest > parameters_.transition.warm_end() && coldest > parameters_.melt.T0;
}

inline double schneemodellklasse::PartitionAndMelt(Cell cell, SnowPack& pack, const SnowMelt& melt,
                                                   const StepPart& part) const {
  // Added before the melt is worked out, so that snow can melt in the part of the step in which it
  // falls.
  AddPrecipitation(pack, part.weight * inputs_->precipitation(cell), part.snow_share);
  if (!melt.Thaws(part.temperature)) {
    // Refreezing changes the pack at once, whereas melt is only returned as a potential. The
    // weight scales both to the length of the part.
    if (melt.refreezes()) Refreeze(pack, part.weight * melt.Refreezing(part.temperature));
    return 0;
  }
  if (pack.solid <= 0) return 0;
  return part.weight * melt.PotentialMelt(inputs_->WeatherAt(cell, part.temperature));
}

void schneemodellklasse::StepOnGlacier(Cell cell) {
  const GlacierWeather weather = {.temperature = inputs_->temperature(cell),
                                  .precipitation = inputs_->precipitation(cell),
                                  .had_snow = results_->total[cell] > 0};
  const double snow_share = parameters_.transition.SnowShare(weather.temperature);
  SnowPack pack = results_->PackAt(cell);
  AddPrecipitation(pack, weather.precipitation, snow_share);
  const SnowOutflow outflow = glaciers_->StepCell(cell, pack, weather);
  results_->Store(cell, pack, outflow);
  results_->StorePrecipitation(cell, weather.precipitation, snow_share);
}

inline void schneemodellklasse::UpdateSurface(Cell cell, double days, NeighbourAlbedo& albedo) {
  SnowResults& results = *results_;
  if (!IsSnowCover(results.total[cell])) {
    // The age also grows on bare ground. If the first snow is too little to renew the surface, it
    // goes on from there instead of starting at 0.
    results.age[cell] += days;
    results.cover_days[cell] = 0;
    results.albedo[cell] = ground_albedo_->At(cell);
    return;
  }
  const double temperature = inputs_->temperature(cell);
  // Precipitation renews the surface only if it is cold enough for some of it to be snow; rain
  // lets the age run on.
  const bool fresh = temperature <= parameters_.transition.warm_end() &&
                     RenewsSurface(inputs_->precipitation(cell));
  results.age[cell] = fresh ? 0 : results.age[cell] + days;
  // The length of this step, not a running count. Summed over 24 hourly steps with cover, it gives
  // 24 * 1/24 = 1 day.
  results.cover_days[cell] = days;
  results.albedo[cell] = albedo.At(results.age[cell], temperature > 0);
}

void schneemodellklasse::EndGlacierYear() {
  for (const Cell cell : domain().cells()) {
    if (!glaciers_->Covers(cell)) continue;
    // The glacier has to receive the storage before the next line clears it, or the water would be
    // lost.
    glaciers_->BurySnow(cell, results_->total[cell]);
    results_->solid[cell] = results_->liquid[cell] = results_->total[cell] = 0;
  }
  // Only after the loop, so that `Covers` is asked for all cells before the glaciers change.
  glaciers_->UpdateGlacierGeometry();
}

void schneemodellklasse::Release() {
  // Written before the base class releases, and skipped for a model that was never fully set up.
  if (initialised()) WriteStorageContents();
  teilmodellklasse::Release();
}

}  // namespace brumo
