/*
 * Runs the soil water balance in two stages per step. First the cells are stepped block by block,
 * starting from the mean deficit of their subbasin, and their direct flow, interflow and remaining
 * deficit are gathered. Then the subbasins take in these amounts and update their states, from
 * which the cells start in the next step. With the module switched off the constructor builds none
 * of the parts, so the public methods test IsOn before they touch them.
 */
#include "vertical/soil/soil_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/base/build_info.h"
#include "vertical/soil/cell_checks.h"
#include "vertical/soil/soil_start.h"
#include "vertical/soil/soil_state_section.h"

namespace brumo {

bodenmodellklasse::bodenmodellklasse(RunContext& context, const ParameterTables& tables)
    : teilmodellklasse(context, "soil_model") {
  if (!IsOn()) return;
  WriteBuildLine(diag(), "bodenmod");
  const SoilSettings soil = ReadSoilSettings(section());
  has_delayed_base_flow_ = soil.method == SoilMethod::kWithDelayedBaseFlow;
  // The zone table comes first, as the flow times, the statistics and the parameters are all built
  // on it.
  RankSubbasins();
  inputs_ = std::make_unique<SoilInputs>(*this, tables);
  flow_times_ = std::make_unique<FlowTimeDistribution>(*this, *subbasins_, time_interval());
  statistics_ = std::make_unique<SoilStatistics>(*this, soil, *subbasins_);
  parameters_ =
      ReadSubbasinParameters(section(), *subbasins_, time_interval(), context.control_file.name);
  // Has to precede the registration of the grids, since it decides whether they start from files.
  storage_ = ReadStorageSettings(section());
  RegisterGrids(soil.grids);
  ReadLakeSettings();
  // The lakes must be marked by now, or a lake cell without a soil type would end the run.
  inputs_->CheckCells(*this);
  SetInitialState();
  // Follows the initial state, which would otherwise overwrite the contents read here.
  if (ReadsSoilSection(storage_)) ReadStorageContents();
  slope_stability_ = SlopeStability::Find(*this);
}

void bodenmodellklasse::RankSubbasins() {
  // The check below rules out zone 0, so the cell loops can index parameters and states by zone
  // without a test.
  subbasins_ = std::make_unique<ZoneTable>(RankZones());
  RequireInEveryCell(*this, "zonegrid_soilmodel", ErrorCode::kZoneCode, "a subbasin code",
                     [&](Cell cell) { return subbasins_->ZoneOf(cell) != 0; });
}

void bodenmodellklasse::RegisterGrids(const SoilGridOutputs& files) {
  // The values from the table are worked out in either case; with `from_files` set, the
  // registration ignores them.
  SoilStart start = StartFromTable(*subbasins_, parameters_, *inputs_);
  start.from_files = ReadsStorageGrids(storage_);
  grids_ = std::make_unique<SoilGrids>(*this, files, inputs_->soil_storage, std::move(start));
  statistics_->LinkStorages(*grids_);
  deficit_ = CellArray<double>(domain());
  delayed_recharge_ = CellArray<double>(domain());
  yield_sums_.emplace(*subbasins_);
}

void bodenmodellklasse::ReadLakeSettings() {
  const std::optional<LakeBeds> lakes = ReadLakeBeds(*this);
  if (!lakes) return;
  inputs_->lakes = MarkedCells(lakes->codes);
  PrepareLakeBeds(*this, *lakes);
}

void bodenmodellklasse::SetInitialState() {
  states_ = StartSubbasins(*subbasins_, parameters_, *inputs_, grids_->SD.grid,
                           ReadsStorageGrids(storage_), time_interval());
  MarkIceSubbasins(*this, *subbasins_, inputs_->glaciers, states_);
  // The runoff before the first step follows the rule of the linear interflow storage: with a kQI
  // of 0.9, 10 mm in store give 1 mm. The loop below adds the base flow.
  runoff_ = SubbasinMeans(*subbasins_, [&](Cell cell) {
    return (1 - parameters_[subbasins_->ZoneOf(cell)].kQI) * grids_->SIF.grid[cell];
  });
  for (int zone = 1; zone <= subbasins_->count(); ++zone) {
    runoff_[zone] += states_[zone].QB;
    if (has_delayed_base_flow_) states_[zone].QBB = parameters_[zone].QBBini;
  }
}

void bodenmodellklasse::ReadStorageContents() {
  ReadSoilSection(diag(), settings().InputPath(storage_.file_name.value_or("")), *subbasins_,
                  parameters_, *flow_times_, states_);
}

void bodenmodellklasse::WriteStorageContents() {
  context().storage_content.AddSection(
      storage_.file_name, SoilSectionText(*subbasins_, parameters_, *flow_times_, states_));
}

SoilWaterGrids bodenmodellklasse::water_grids() {
  if (!IsOn()) return {};
  return {.soil_storage_old = &grids_->SB_old.grid,
          .saturated_soil_partition = &grids_->SSP.grid,
          .inaktive_field_capacity = &grids_->nFKia.grid,
          .inaktive_soil_moisture = &grids_->SBia.grid};
}

void bodenmodellklasse::RunTimeStep(const Date& date) {
  if (!IsOn()) return;
  teilmodellklasse::RunTimeStep(date);
  if (slope_stability_) slope_stability_->UpdateInclines();
  // Within a block the order matters, as the later calls read what StepBlock has just written. The
  // subbasin states must stay unchanged until all blocks are through, because the cells take their
  // mean deficit from them.
  ForEachBlock(domain(), [&](CellRange block) {
    StepBlock(block);
    if (slope_stability_) UpdateSlopeStability(block);
    flow_times_->AddRunoff(block, grids_->direct_flow.grid);
    SumYield(block);
    statistics_->CollectStorages(block);
    grids_->Collect(block);
  });
  flow_times_->Advance();
  StepSubbasins();
  statistics_->RecordSubbasins(date, states_, runoff_);
  statistics_->RecordStorages();
  grids_->Write();
}

void bodenmodellklasse::StepBlock(CellRange block) {
  for (const Cell cell : block) {
    if (inputs_->IsCovered(cell)) {
      StepCoveredCell(cell);
    } else {
      StepSoilCell(cell);
    }
  }
}

// A call per cell would cost a fifth of the soil's time.
[[gnu::always_inline]] inline void bodenmodellklasse::StepSoilCell(Cell cell) {
  const int zone = subbasins_->ZoneOf(cell);
  const SubbasinParameters& p = parameters_[zone];
  double& water = inputs_->water[cell];
  // Under 20 mm of snow with a QDsnow of 0.3, 5 mm of water give 1.5 mm of direct flow. `water`
  // refers to the grid itself, whose cell then holds the remaining 3.5 mm.
  double direct = inputs_->snow ? RunoffUnderSnow(water, (*inputs_->snow)[cell], p.QDsnow) : 0;
  water -= direct;

  SoilColumn soil = grids_->ColumnAt(cell);
  // Derived afresh from the subbasin's mean, so the deficit that the grid held from the last step
  // has no effect. A mean of 50 and an offset of 12 give 38 mm; an offset above the mean gives a
  // negative deficit.
  soil.SD = states_[zone].SDmean - inputs_->topographic_index[cell];
  const ColumnOutflow out =
      StepColumn(soil, inputs_->SiteAt(cell), p, water, has_delayed_base_flow_);
  grids_->SetColumn(cell, soil);

  direct += out.surface;
  if (infiltration_excess_) direct += (*infiltration_excess_)[cell];
  grids_->direct_flow.grid[cell] = direct;
  if (direct > 0) grids_->peak_flow.grid[cell] = std::max(grids_->peak_flow.grid[cell], direct);
  grids_->interflow.grid[cell] = out.interflow;
  // Percolation refills the saturated zone and so lowers the deficit: 38 mm, raised to 40 by
  // capillary rise, less 3 mm of percolation leave 37. The grid keeps the 40.
  deficit_[cell] = soil.SD - out.percolation;
  if (has_delayed_base_flow_) delayed_recharge_[cell] = out.delayed_recharge;
}

inline void bodenmodellklasse::StepCoveredCell(Cell cell) {
  grids_->SetColumn(cell, kSaturatedColumn);
  if (infiltration_excess_) (*infiltration_excess_)[cell] = 0;
  grids_->direct_flow.grid[cell] = 0;
  grids_->peak_flow.grid[cell] = 0;
  grids_->interflow.grid[cell] = 0;
  // The cell hands its share of the deficit back unchanged. With its own deficit of 0, a lake
  // would refill the groundwater of its subbasin in every step.
  deficit_[cell] = states_[subbasins_->ZoneOf(cell)].SDmean - inputs_->topographic_index[cell];
  delayed_recharge_[cell] = 0;
}

void bodenmodellklasse::UpdateSlopeStability(CellRange block) {
  for (const Cell cell : block) {
    if (inputs_->IsCovered(cell)) {
      slope_stability_->Clear(cell);
    } else {
      // This deficit is the one after capillary rise but before percolation.
      slope_stability_->Update(cell, inputs_->porosity(cell), grids_->SD.grid[cell]);
    }
  }
}

void bodenmodellklasse::SumYield(CellRange block) {
  const auto add = [&](ZoneSum& sum, const auto& values) {
    sum.AddAreaWeighted(block, [&](Cell cell) { return values[cell]; });
  };
  // Weighting by area makes 8 mm from one cell and 4 mm from a cell three times as large average 5
  // mm.
  add(yield_sums_->interflow, grids_->interflow.grid);
  add(yield_sums_->deficit, deficit_);
  if (has_delayed_base_flow_) add(yield_sums_->delayed_recharge, delayed_recharge_);
}

void bodenmodellklasse::StepSubbasins() {
  const ZoneValues interflow = SubbasinMeans(yield_sums_->interflow);
  const ZoneValues deficit = SubbasinMeans(yield_sums_->deficit);
  // Without delayed base flow its sum is not fed, so values of matching size stand in and the loop
  // can index them like the others.
  const ZoneValues delayed_recharge = has_delayed_base_flow_
                                          ? SubbasinMeans(yield_sums_->delayed_recharge)
                                          : ZoneValues(states_.size());

  for (int zone = 1; zone <= subbasins_->count(); ++zone) {
    SubbasinState& state = states_[zone];
    const SubbasinYield yield = {.direct_runoff = flow_times_->AtOutlet(zone),
                                 .interflow = interflow[zone],
                                 .deficit = deficit[zone],
                                 .delayed_recharge = delayed_recharge[zone]};
    StepSubbasin(state, yield, parameters_[zone], time_interval());
    // A subbasin with ice keeps the runoff already recorded for it, though its state advances all
    // the same.
    if (!state.has_ice) runoff_[zone] = state.total_runoff();
    // One NaN or infinity makes the whole sum non-finite, so a single test covers all three. The
    // state's own runoff is included because `runoff_` does not hold it where there is ice.
    if (!std::isfinite(runoff_[zone] + state.total_runoff() + state.SDmean)) {
      diag().Fatal(ErrorCode::kNotFinite, "the runoff of subbasin ", (*subbasins_)[zone].code,
                   " is not finite on ", DateText(date()), "; check its parameters in [", name(),
                   "], above all m and Tkorr");
    }
  }
}

void bodenmodellklasse::FlushStatistics() {
  if (IsOn()) statistics_->Flush();
}

void bodenmodellklasse::Release() {
  if (IsOn() && initialised()) {
    // The peak flow is not among the step outputs, so it is put out here, once no further step can
    // raise it.
    OutputGrid(grids_->peak_flow);
    WriteStorageContents();
  }
  teilmodellklasse::Release();
}

}  // namespace brumo
