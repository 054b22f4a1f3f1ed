/*
 * Turns the lines around the parameter table into settings, in two calls: `ReadSoilSettings`
 * before the table is read, `ReadStorageSettings` after it. The reader moves on with each value,
 * so the order of the calls below is the order of the lines in the control file.
 */
#include "vertical/soil/soil_settings.h"

namespace brumo {
namespace {

// A braced list is evaluated from left to right, so these initializers also fix the order of the
// lines. Moving one would give the lines after it to the wrong members.
SoilGridOutputs ReadGridOutputs(SectionReader& section) {
  const auto read = [&](std::string_view name, std::string_view code) {
    return ReadGridOutput(section, Concat("Name des ", name, "-Grids fuer "),
                          Concat("Writegrid ", code, " in "));
  };
  return {.SD = read("Saettigungsdefizit", "Saettigungsdefizit"),
          .SUZ = read("SUZ", "Drainage"),
          .SIF = read("SIF", "Drainage"),
          .SBia = read("SBia", "SBia-Grid"),
          .nFKia = read("nFKia", "nFKia-Grid"),
          .SSP = read("SSP", "SSP-Grid"),
          .QD = read("QD", "QD-Grid"),
          .QI = read("QI", "QI-Grid"),
          .peak_flow_file = section.ReadValue<std::string>("Name des Peakflow-Grids fuer ")};
}

SoilStatisticsOutputs ReadStatisticsOutputs(SectionReader& section) {
  const auto read = [&](std::string_view name) {
    return ReadStatisticsOutput(section, Concat("Name des ", name, "statfiles fuer "));
  };
  return {.QD = read("QD"),
          .QI = read("QI"),
          .QB = read("QB"),
          .QBB = read("QB"),
          .Qg = read("Qg"),
          .SB = read("SB"),
          .SUZ = read("SUZ"),
          .SIF = read("SIF"),
          .SD = read("SD")};
}

}  // namespace

SoilSettings ReadSoilSettings(SectionReader& section) {
  const int method = section.ReadValue<int>("Methode fuer ");
  // Only 2 turns the delayed base flow on; 0, 1 or 7 give the base flow alone.
  return {.method = method == 2 ? SoilMethod::kWithDelayedBaseFlow : SoilMethod::kBaseFlowOnly,
          .grids = ReadGridOutputs(section),
          .statistics = ReadStatisticsOutputs(section)};
}

StorageSettings ReadStorageSettings(SectionReader& section) {
  // Read ahead of the braced list because its line comes first, while the struct has the file name
  // first.
  const StorageReadMode read_mode =
      StorageReadModeOf(section.ReadValue<int>("read control parameter for storage grids for "));
  return {.file_name = section.ReadValue<std::string>("name of the storage content file "),
          .read_mode = read_mode};
}

}  // namespace brumo
