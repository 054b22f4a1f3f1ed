// The first module of a run: it reads the control file and sets up the domain and its grids.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/frame/module.h"
#include "setup/coupling_settings.h"
#include "setup/grid_statistics.h"
#include "setup/periodic_grid.h"
#include "setup/standard_grids.h"
#include "setup/table_codes.h"
#include "setup/variable_grids.h"
#include "tables/parameter_grids.h"
#include "tables/parameter_tables.h"

namespace brumo {

/// Fills the run context, where the later modules find the settings, the domain, the zones and
/// the regions. During the run it re-reads and writes the grids that it has registered.
class defaultini : public modelobject {
 public:
  defaultini(RunContext& context, std::string control_file_path);

  /// Runs the next stage of the set-up; true after the last.
  bool InitNextStep();
  void CreateGridStatistics();

  /// The top of the elevation model, in m.
  double GetMaxElevation() const { return max_elevation_; }

  const ParameterTables& tables() const { return tables_; }

  // The time step, in this order.
  void ReadPeriodicGrids(const Date& date);
  void UpdateActualParameters(const Date& date, double step_minutes, const SoilWaterGrids& soil) {
    parameter_grids_.UpdateActualParameters(date, step_minutes, soil);
  }
  /// Writes the standard grids and then the variable grids as their write codes ask, and records
  /// the statistics of the standard grids. One pass over the cells serves them all.
  void OutputGrids(const Date& date);

  void FlushGridStatistics() { grid_statistics_.Flush(); }
  void Release() override;

 private:
  bool knows_leap_years() const override { return true; }

  // The stages of the set-up, in this order.
  void ReadGeneralSections();
  void ReadTables() { tables_ = ReadParameterTables(*this); }
  void ReadRadiationCorrectionSwitch();
  void ReadZoneGrid();
  void LoadInputGrids();
  void MakeGeometryGrids();
  void MakeLanduseGrids();
  void check_SOIL_Codes();
  void make_nFK_kWert_and_Na();
  void make_Slope_and_Aspect();
  void check_ice_firn_grid();
  void MakeRegionGrids();
  void ReadCouplingSettings();

  void FollowChangedGrid(GridTableEntry& entry, const Date& date);
  StepOutputs NameStepOutputs();

  std::string control_file_path_;
  std::size_t next_stage_ = 0;
  InputGridSettings input_grids_;
  bool radiation_correction_on_ = false;
  VariableGrids variable_grids_;
  int last_grid_index_ = 0;  // of all that the stages have registered
  double max_elevation_ = kMissingValue;
  ParameterTables tables_;
  std::optional<LanduseLayers> landuse_layers_;  // if there is a land-use grid
  ParameterGrids parameter_grids_{*this, tables_.landuse};
  GridTableEntry* soil_types_ = nullptr;
  std::vector<PeriodicGrid> periodic_grids_;
  GridStatistics grid_statistics_;
  std::optional<StepOutputs> step_outputs_;  // from the first step on
  std::optional<CouplingSettings> coupling_;
};

}  // namespace brumo
