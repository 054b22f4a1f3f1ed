/*
 * Sets up a model run as a table of stages, one per call of InitNextStep, and then serves the time
 * steps. The stages put the control file, settings, domain, zones and regions into the run context
 * and register grids in the grid table, where later stages look them up, so their order matters.
 * During the run, grids that are re-read get their codes turned into table indices again before
 * anything derived from them is refreshed. Output goes through one StepOutputs object that is put
 * together at the first step and then reused.
 */
#include "setup/setup_module.h"

#include <array>
#include <utility>

#include "core/base/build_info.h"
#include "setup/cell_geometry.h"
#include "setup/general_settings.h"
#include "setup/preprocessor.h"
#include "setup/region_grids.h"
#include "setup/soil_grids.h"
#include "setup/terrain.h"

namespace brumo {

defaultini::defaultini(RunContext& context, std::string control_file_path)
    : modelobject(context, "defaults"), control_file_path_(std::move(control_file_path)) {
  WriteBuildLine(diag(), "defltuzr");
}

bool defaultini::InitNextStep() {
  struct Stage {
    void (defaultini::*run)();
    std::string_view log_name;  // for the stages whose start and end are logged
  };
  // The tables must be there before codes are checked against them, the zone grid makes the domain
  // on which the other grids are built, and the soil codes must be indices before the soil
  // parameter grids are derived.
  static constexpr std::array kStages = {
      Stage{&defaultini::ReadGeneralSections},
      Stage{&defaultini::ReadTables},
      Stage{&defaultini::ReadRadiationCorrectionSwitch},
      Stage{&defaultini::ReadZoneGrid},
      Stage{&defaultini::LoadInputGrids},
      Stage{&defaultini::MakeGeometryGrids},
      Stage{&defaultini::MakeLanduseGrids},
      Stage{&defaultini::check_SOIL_Codes, "check_SOIL_Codes"},
      Stage{&defaultini::make_nFK_kWert_and_Na, "make_nFK_kWert_and_Na"},
      Stage{&defaultini::make_Slope_and_Aspect, "make_Slope_and_Aspect"},
      Stage{&defaultini::check_ice_firn_grid, "check_ice_firn_grid"},
      Stage{&defaultini::MakeRegionGrids, "MakeRegionWeightGrids"},
      Stage{&defaultini::ReadCouplingSettings, "GetCouplingParameters"},
  };

  // A call after the one that returned true makes at() throw std::out_of_range.
  const Stage& stage = kStages.at(next_stage_);
  if (!stage.log_name.empty()) diag().Debug(stage.log_name, "...");
  (this->*stage.run)();
  if (!stage.log_name.empty()) diag().Debug("...ok");
  last_grid_index_ = grids().size();
  return ++next_stage_ == kStages.size();
}

void defaultini::ReadGeneralSections() {
  context().control_file = CompileControlFile(diag(), control_file_path_);
  context().settings = ReadOutputSettings(*this);
  context().warm_state.Open(settings());
  input_grids_ = ReadStandardGrids(*this);
  ReadModelTime(FindSection("[model_time]"), context().settings);
}

void defaultini::ReadRadiationCorrectionSwitch() {
  radiation_correction_on_ = FindSection("[radiation_correction]").scanner().Int().value_or(0) != 0;
}

void defaultini::ReadZoneGrid() {
  const std::string& file_name = input_grids_.zone_grid_name;
  const ZoneGridFile file = ReadZoneGridFile(diag(), file_name);
  // The domain comes from the zone file itself, and must exist before the Grid below can be built
  // on it.
  context().domain.emplace(file.geometry, file.codes);
  const Grid& codes =
      RegisterGrid({std::string(kZoneGrid), file_name}, Grid(domain(), file.codes)).grid;
  // The cell areas are not known yet, so the shares of these zones go by their numbers of cells.
  context().zones = RankModelZones(diag(), codes, file_name, name());
}

void defaultini::LoadInputGrids() {
  // The order of registration counts: the elevation model comes first, and CreateGridStatistics
  // finds the others by counting on from it.
  for (const StandardGridSettings& grid : input_grids_.grids) {
    GridTableEntry& entry = LoadStandardGrid(*this, grid);
    if (grid.periodicity) periodic_grids_.emplace_back(entry, *grid.periodicity, grid.fill);
  }
  variable_grids_ = ReadVariableGrids(*this);
}

void defaultini::MakeGeometryGrids() {
  MakeCellSizeGrids(*this);
  MakeCoordinateGrids(*this);
  max_elevation_ = GetGridMaximum(GetGrid(GridTable::kElevationIndex));
}

void defaultini::MakeLanduseGrids() {
  GridTableEntry* landuse = grids().Find("landuse");
  // Without a land-use grid landuse_layers_ stays empty, which FollowChangedGrid tests.
  if (!landuse) return;
  // Turns the codes into indices, which the layers below use to look up their entries.
  CheckLanduseCodes(*this, *landuse, tables_);
  landuse_layers_.emplace(*this, *landuse, tables_);
  diag().Debug("generateMultiLayerParameterGrids...");
  parameter_grids_.generateMultiLayerParameterGrids(tables_.layer_count());
  diag().Debug("...ok");
}

void defaultini::check_SOIL_Codes() {
  // Stays null without such a grid; the next stage then makes no soil parameter grids.
  soil_types_ = grids().Find("soil_types");
  if (soil_types_) RenumberSoilCodes(*this, *soil_types_, tables_.soils);
}

void defaultini::make_nFK_kWert_and_Na() {
  if (soil_types_) MakeSoilParameterGrids(*this, *soil_types_, tables_.soils);
}

void defaultini::make_Slope_and_Aspect() {
  if (radiation_correction_on_) ComputeSlopeAndAspect(*this);
}

void defaultini::check_ice_firn_grid() {
  if (FindGrid("ice_firn")) return;
  diag().Info("ice-grid not found in memory (at position ", grids().size() + 1, ")");
}

void defaultini::MakeRegionGrids() { context().regions = MakeRegionWeightGrids(*this); }

void defaultini::ReadCouplingSettings() { coupling_ = GetCouplingParameters(*this); }

void defaultini::CreateGridStatistics() {
  int index = GridTable::kElevationIndex;
  for (const StandardGridSettings& grid : input_grids_.grids) {
    if (grid.statistics) grid_statistics_.Create(*this, grids()[index], *grid.statistics);
    // Counts grids without statistics too, so that index keeps pace with the table.
    ++index;
  }
}

void defaultini::ReadPeriodicGrids(const Date& date) {
  for (PeriodicGrid& grid : periodic_grids_) {
    if (grid.Update(*this, date)) FollowChangedGrid(grid.entry(), date);
  }
}

/// A land-use or soil grid that was re-read or restored holds codes again.
void defaultini::FollowChangedGrid(GridTableEntry& entry, const Date& date) {
  // The entry is recognised by its address, so a null soil_types_ matches nothing.
  if (&entry == soil_types_) RenumberSoilCodes(*this, entry, tables_.soils);
  if (landuse_layers_ && &entry == &landuse_layers_->source()) {
    CheckLanduseCodes(*this, entry, tables_);
    // Refill reads the source as indices, so it has to follow the check; the parameter grids come
    // after the layers they depend on.
    landuse_layers_->Refill();
    parameter_grids_.FollowLanduse(date);
  }
}

void defaultini::OutputGrids(const Date& date) {
  SetDate(date);
  if (!step_outputs_) step_outputs_ = NameStepOutputs();
  step_outputs_->CollectAndFinish();
}

StepOutputs defaultini::NameStepOutputs() {
  StepOutputs outputs(*this);
  // The variable grids are skipped here because the second loop writes them, after all the
  // standard ones.
  for (int index = GridTable::kElevationIndex; index <= last_grid_index_; ++index) {
    if (!variable_grids_.Contains(index)) outputs.Write(grids()[index]);
  }
  for (int index = variable_grids_.first_index; variable_grids_.Contains(index); ++index) {
    outputs.Write(grids()[index]);
  }
  grid_statistics_.NameRecords(outputs);
  return outputs;
}

void defaultini::Release() {
  // Both writes come before the base class releases its part.
  parameter_grids_.WriteFinalStartTimes();
  FlushGridStatistics();
  modelobject::Release();
}

}  // namespace brumo
