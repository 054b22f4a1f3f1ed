/*
 * Extends the soil model by a step that comes before it: in each cell the water on offer is split
 * into infiltration excess and the rest, and the soil model goes on with the rest. The constructor
 * reads the mode and, unless it is 0, registers the grids and starts the statistics. `RunTimeStep`
 * then runs the infiltration and the inherited soil step in that order.
 */
#include "vertical/soil/infiltration_model.h"

#include "core/base/build_info.h"
#include "vertical/soil/green_ampt.h"

namespace brumo {
namespace {

// `name()` is that of the soil model.
constexpr const char* kName = "infiltration_model";

InfiltrationSettings ReadInfiltrationSettings(SectionReader& section) {
  return {.excess = ReadResultSettings(section, "Name des Infiltrations-Ueberschuss-Grids fuer ",
                                       "Writegrid INFEX in ", "Name des INFEXstatfiles fuer "),
          .saturation = ReadGridOutput(section, "Name des Saettigungs-Merker-Grids fuer ",
                                       "Writegrid Satt-Merker in "),
          .Pmacro = section.ReadValue<double>("Durch Makroporen versickernder Anteil P fuer ")};
}

}  // namespace

infiltrationsmodellklasse::infiltrationsmodellklasse(RunContext& context,
                                                     const ParameterTables& tables)
    : bodenmodellklasse(context, tables), outputs_(*this) {
  diag().Debug("initialisieren ", kName);
  SectionReader section = FindSection(Concat("[", kName, "]"));
  const int mode =
      section.ReadValue<int>("ignoranzparameter fuer Infiltrationsmodell, dem Vorfahr vom ");
  // Comes before the check of the soil model, so both models may be off together.
  if (mode == 0) return;
  if (!IsOn()) {
    diag().Write(Level::kError,
                 "------------ Fehler in der Steuerdatei! ----------------\n"
                 "Das Infiltrationsmodell kann nur ausgefuehrt werden, wenn\n"
                 "auch das Bodenmodell ausgefuehrt wird. Da hier das Bodenmodell\n"
                 "nicht ausgefuehrt werden soll, kann das Modell nicht ordentlich\n"
                 "abgearbeitet werden. Ende...");
    diag().Fatal(ErrorCode::kInfiltrationWithoutSoil, "[", kName,
                 "] is on, but [soil_model] is off; the infiltration needs the soil model");
  }
  // Any other mode but 0 still sets up the grids and statistics below, but the infiltration is not
  // computed.
  computes_ = mode == 1;
  WriteBuildLine(diag(), "infilt");
  SetTimeInterval(section.ReadValue<double>("Intervall fuer "), section);
  SetUp(ReadInfiltrationSettings(section));
}

void infiltrationsmodellklasse::SetUp(const InfiltrationSettings& infiltration) {
  Pmacro_ = infiltration.Pmacro;
  fillable_porosity_ = &GetGrid("fillable_porosity");
  excess_ = &Register("infiltration_excess", infiltration.excess.grid);
  saturation_ = &Register("infiltration_saturation", infiltration.saturation);
  SetInfiltrationExcess(excess_->grid);
  excess_statistics_ = std::make_unique<zonalstatistic>(
      diag(), *subbasins(), StatisticsSettingsFor(infiltration.excess.statistics));
  excess_statistics_->WriteHeader("Infiltrationueberschuss in mm je Zone  ", kName,
                                  context().statistics);
  outputs_.Record(*excess_statistics_, excess_->grid);
  outputs_.Write(*excess_);
  outputs_.Write(*saturation_);
}

GridTableEntry& infiltrationsmodellklasse::Register(const std::string& identifier,
                                                    const GridOutput& file) {
  // Checked ahead of the registration so that the message can name the grid that found no room.
  if (grids().full()) {
    diag().Write(Level::kError, "no free grid in memeory at ", GridTable::kIndexLimit);
    diag().Fatal(ErrorCode::kGridTableFull, kName, " cannot register the grid ", identifier,
                 ": the grid table holds no more than ", GridTable::kIndexLimit);
  }
  // The grid is handed over filled with 0, which in the saturation grid means that no surface is
  // saturated yet.
  return RegisterGrid({identifier, file.file_name, file.write_code}, Grid(domain(), 0));
}

void infiltrationsmodellklasse::RunTimeStep(const Date& date) {
  // `StepCell` takes the excess off the soil model's input water and uses the soil storages as the
  // previous step left them, so it has to run before the soil step.
  if (computes_) StepInfiltration(date);
  bodenmodellklasse::RunTimeStep(date);
}

void infiltrationsmodellklasse::StepInfiltration(const Date& date) {
  SetDate(date);
  if (IsProgressDue(date)) diag().Debug(ProgressText(kName, date), "(time of meteo data)");
  ForEachBlock(domain(), [&](CellRange block) {
    for (const Cell cell : block) StepCell(cell);
    outputs_.Collect(block);
  });
  outputs_.Finish();
}

inline void infiltrationsmodellklasse::StepCell(Cell cell) {
  double& excess = excess_->grid[cell];
  double& saturation = saturation_->grid[cell];
  // On glaciers nothing is held back: the water stays as it is, and the fillable porosity is not
  // updated.
  if (inputs().glaciers.Contains(cell)) {
    excess = saturation = 0;
    return;
  }
  const SoilGrids& soil = soil_grids();
  const SoilSite site = inputs().SiteAt(cell);
  const double n_f = FillablePorosity(site, soil.SB[cell], soil.SD.grid[cell], soil.SUZ.grid[cell]);
  (*fillable_porosity_)[cell] = n_f;

  double& water = inputs().water[cell];
  // `Infiltrate` would also let all of this water in and report an unsaturated surface; returning
  // here spares the suction. The cleared flag means that the next heavy rain has to saturate the
  // surface anew.
  if (water <= site.ksat) {
    excess = saturation = 0;
    return;
  }
  // The flag is stored as 0 or 1 in a grid of numbers, hence the comparison with 0.5. For a
  // surface already saturated, 20 mm of water, a conductivity of 4 mm, a fillable porosity of 0.2
  // and a suction of 60 mm give A = 12 and an amount of 2 + sqrt(4 + 96) = 12 mm.
  const Infiltration infiltration =
      Infiltrate(water, site.ksat, n_f, inputs().suction(cell), saturation >= 0.5);
  // The share `Pmacro_` of the surplus still enters the soil. Of 20 mm with 12 mm infiltrating and
  // a share of 0.25, the excess is 8 * 0.75 = 6 mm, and 14 mm remain for the soil model.
  excess = (water - infiltration.amount) * (1 - Pmacro_);
  water -= excess;
  saturation = infiltration.saturated ? 1 : 0;
}

void infiltrationsmodellklasse::FlushStatistics() {
  // Null if the mode is 0, because the constructor then returns before `SetUp`.
  if (excess_statistics_) excess_statistics_->Flush();
  bodenmodellklasse::FlushStatistics();
}

void infiltrationsmodellklasse::Release() {
  if (excess_statistics_) excess_statistics_->FreeBuffers();
  bodenmodellklasse::Release();
}

}  // namespace brumo
