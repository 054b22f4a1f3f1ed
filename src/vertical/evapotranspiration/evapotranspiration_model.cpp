/*
 * Runs the evapotranspiration step in parts that the caller places between other modules. The
 * demand comes first and stores its results; the supply then evaporates snow and later withdraws
 * water from the ground. Both work on the same inputs and results, which Workings owns.
 * RestoreInputs closes the step by undoing the changes made to borrowed grids.
 */
#include "vertical/evapotranspiration/evapotranspiration_model.h"

#include <utility>

#include "core/base/build_info.h"
#include "core/cells/cell_loop.h"
#include "vertical/evapotranspiration/potential_demand.h"
#include "vertical/evapotranspiration/water_supply.h"

namespace brumo {

// Members are built in the order of their declaration, and each constructor takes members declared
// above it. Settings must therefore stay first, and demand and supply must follow inputs and
// results.
struct verdunstungsmodellklasse::Workings {
  Workings(teilmodellklasse& module, EvapotranspirationSettings read, const ParameterTables& tables)
      : settings(std::move(read)),
        inputs(module, settings),
        results(module, settings),
        demand(module, settings, tables, inputs, results),
        supply(module, inputs, results) {}

  EvapotranspirationSettings settings;
  EvaporationInputs inputs;
  EvaporationResults results;
  PotentialDemand demand;
  WaterSupply supply;
};

verdunstungsmodellklasse::verdunstungsmodellklasse(RunContext& context,
                                                   const ParameterTables& tables)
    : teilmodellklasse(context, "evapotranspiration") {
  // While the module is off, workings_ stays null, so each public method tests for this before it
  // reaches the workings.
  if (!IsOn()) return;
  WriteBuildLine(diag(), "etpetr");
  workings_ = std::make_unique<Workings>(
      *this, ReadEvapotranspirationSettings(section(), time_interval(), tables.layer_count()),
      tables);
}

// Defined here, where Workings is complete, because unique_ptr needs the full type to delete it.
verdunstungsmodellklasse::~verdunstungsmodellklasse() = default;

void verdunstungsmodellklasse::LinkSoilGrids() {
  if (IsOn()) workings_->supply.LinkSoil();
}

void verdunstungsmodellklasse::SetRadiationCorrectionGrid(const Grid* factor) {
  if (IsOn()) workings_->inputs.radiation_correction = factor;
}

void verdunstungsmodellklasse::SetSnowStorageGrid(Grid* solid_snow) {
  if (IsOn()) solid_snow_ = solid_snow;
}

void verdunstungsmodellklasse::ReadLakeSettings() {
  // Read before the test for an inactive module, so that the lake section is checked in either
  // case.
  const std::optional<OpenWater> lakes = ReadOpenWater(*this);
  if (!IsOn() || !lakes) return;
  // The roughness length matters to Penman-Monteith alone: -1 ends the run with that method and
  // passes with the others, while 0 passes with all.
  if (workings_->settings.method == EtMethod::kPenmanMonteith && lakes->roughness_length < 0) {
    diag().Fatal(ErrorCode::kEvaporationCoefficient, "z0_OpenWater of [lake_model] is ",
                 lakes->roughness_length, " m; expected 0 or more");
  }
  workings_->inputs.lakes = lakes;
}

void verdunstungsmodellklasse::StartPart(std::string_view label, const Date& date) {
  // The date must be set before the part does its work, since Daylight takes it from the module.
  SetDate(date);
  if (IsProgressDue(date)) diag().Debug(ProgressText(label, date), "(time of meteo data)");
}

void verdunstungsmodellklasse::PotentialEvapotranspiration(const Date& date) {
  if (!IsOn()) return;
  StartPart("pot. evaptranspir.", date);
  workings_->demand.Compute();
  workings_->demand.RecordAndWrite();
}

void verdunstungsmodellklasse::SnowEvaporation(const Date& date) {
  // This one test also covers a module that is off, because SetSnowStorageGrid then leaves the
  // pointer null.
  if (!solid_snow_) return;
  StartPart("snow_evaporation", date);
  workings_->supply.EvaporateSnow(*solid_snow_);
  workings_->supply.RecordAndWriteSnowEvaporation();
}

void verdunstungsmodellklasse::RealEvapotranspiration(const Date& date) {
  if (!IsOn()) return;
  PrepareRealEvapotranspiration(date);
  workings_->supply.Withdraw();
  CollectRealEvapotranspiration();
}

void verdunstungsmodellklasse::PrepareRealEvapotranspiration(const Date& date) {
  StartPart("real evapotranspir.", date);
  workings_->supply.LinkInterception();
}

void verdunstungsmodellklasse::CollectRealEvapotranspiration() {
  workings_->supply.RecordAndWrite();
}

void verdunstungsmodellklasse::RestoreInputs() {
  if (IsOn()) workings_->inputs.UndoChanges();
}

}  // namespace brumo
