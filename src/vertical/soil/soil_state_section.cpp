/*
 * Writes and reads back the part of the soil state that is kept per subbasin: the flow-time
 * records and the last direct flow. `SoilSectionText` puts the subbasin codes and parameters in
 * front, and `ReadSoilSection` compares them with those of the current run before it overwrites
 * anything. Writer and reader share no description of the layout except `kParameterLines`, so a
 * change to one of them has to be made in the other.
 */
#include "vertical/soil/soil_state_section.h"

#include <array>

#include "core/files/input_file.h"

namespace brumo {
namespace {

// Ties a member to its line in the section, so that writing and checking go through the same list.
struct ParameterLine {
  double SubbasinParameters::*field;
  std::string_view label;
  std::string_view description;
};

using P = SubbasinParameters;
// The order is that of the lines in the file, and the labels are part of its text, even where they
// differ from the member's name. The parameters of the delayed base flow have no line here.
constexpr std::array<ParameterLine, 11> kParameterLines = {{
    {&P::m, "m", "recession constant"},
    {&P::Tkorr, "Tkorr", "transmissivity scaling for saturated zone"},
    {&P::Kkorr, "Kkorr", "transmissivity scaling for unsaturated zone"},
    {&P::k_ELS_QD, "k_ELS_QD", "recession constant surface flow"},
    {&P::SHmax, "SD_QI_lim", "maximum interflow storage capacity"},
    {&P::kQI, "k_ELS_QI", "recession constant interflow"},
    {&P::SUZini, "anffuell", "initial interflow storage content"},
    {&P::SDini, "anfdefi", "initial saturation deficit"},
    {&P::Pgrenz, "Pgrenz", "threshold precipitation intensity for starting macropore flow"},
    {&P::Rrueck, "rueck", "reinfiltrating fraction of infiltration excess"},
    {&P::QDsnow, "SR_Anteil", "surface runoff fraction of snowmelt"},
}};

// The values compared are in the units of the equations, so a different time step can show up as a
// different parameter. A k_ELS_QI of 10 hours is kept as exp(-60/600) = 0.905 for steps of 60
// minutes, but as 0.990 for steps of 6 minutes.
void CheckModel(StorageSection& section, const ZoneTable& subbasins,
                const SubbasinParameterTable& parameters) {
  section.CheckStorageCount(subbasins.count(), "number of subbasins");
  section.EndLine();
  for (int zone = 1; zone <= subbasins.count(); ++zone) {
    section.CheckStorageCount(subbasins[zone].code, "subbasin code");
  }
  section.EndLine();
  for (const ParameterLine& line : kParameterLines) {
    for (int zone = 1; zone <= subbasins.count(); ++zone) {
      section.CheckStorageValue(parameters[zone].*line.field, line.label);
    }
    section.EndLine();
  }
}

void ReadRecord(StorageSection& section, zoneFZT& record) {
  // In the order in which `SoilSectionText` prints them; the pointers let one loop fill the
  // record.
  const std::array fields = {&record.n, &record.sx, &record.zonenwert, &record.rel,
                             &record.RelCellSum};
  for (std::size_t read = 0; read < fields.size(); ++read) {
    const std::optional<double> value = section.scanner().Double();
    if (!value) {
      // `read` is the number of fields found so far, so a line that breaks off after three numbers
      // reports 3 where 5 were expected.
      section.StorageMismatch("number of fields for zonal statistics QD", fields.size(), read);
    }
    *fields[read] = *value;
  }
  section.EndLine();
}

}  // namespace

// `states` is indexed by subbasin from 1, as the parameters are, and so needs count + 1 elements.
std::string SoilSectionText(const ZoneTable& subbasins, const SubbasinParameterTable& parameters,
                            const FlowTimeDistribution& flow_times,
                            std::span<const SubbasinState> states) {
  const int count = subbasins.count();
  std::string text = Concat("[soil_model]\n", count, " (number of subasins)\n");
  for (int zone = 1; zone <= count; ++zone) text += Concat(subbasins[zone].code, "\t");
  text += "(code)\n";
  for (const ParameterLine& line : kParameterLines) {
    for (int zone = 1; zone <= count; ++zone) text += Concat(parameters[zone].*line.field, "\t");
    text += Concat("(", line.label, ":\t", line.description, ")\n");
  }
  for (int zone = 1; zone <= count; ++zone) {
    const std::span<const zoneFZT> records = flow_times.records(zone);
    text += Concat(zone, " ", records.size(), " (zone ", zone, " and maxzeit)\n");
    for (const zoneFZT& record : records) {
      // %f keeps six decimals: 0.1234567 comes back as 0.123457, and an amount below 0.0000005
      // comes back as 0.
      text += Printf("%f %f %f %f %f (zoneFZT.n/.sx/.zonenwert/.rel/.RelCellSum)\n", record.n,
                     record.sx, record.zonenwert, record.rel, record.RelCellSum);
    }
    text += Printf("%f (QD[%d])\n", states[zone].QD, zone);
  }
  return text + "\n";
}

// `flow_times` must already be built for this run: the records are filled where they are, and
// their number is what the file is checked against. Of the states only QD is set; the other
// members keep what the caller put there.
void ReadSoilSection(DiagStream& diag, const std::string& path, const ZoneTable& subbasins,
                     const SubbasinParameterTable& parameters, FlowTimeDistribution& flow_times,
                     std::span<SubbasinState> states) {
  const std::optional<std::string> text = ReadTextFile(path);
  if (!text) diag.Fatal(ErrorCode::kStorageFileOpen, "error opening storage content file ", path);
  std::optional<StorageSection> section = StorageSection::Find(diag, *text, path, "soil_model");
  if (!section) {
    diag.Fatal(ErrorCode::kStorageContent, "error locking for the section soil_model in ", path);
  }
  // Comes before the loop, because the stored flows only make sense with the subbasins and
  // parameters that produced them.
  CheckModel(*section, subbasins, parameters);
  for (int zone = 1; zone <= subbasins.count(); ++zone) {
    const std::span<zoneFZT> records = flow_times.records(zone);
    section->CheckStorageCount(zone, "actual zone");
    // The file must hold as many records as this run has for the subbasin, or the reader would
    // take a record for the QD line or the reverse.
    section->CheckStorageCount(static_cast<int>(records.size()), "maxzeit of actual subbasin");
    section->EndLine();
    for (zoneFZT& record : records) ReadRecord(*section, record);
    states[zone].QD = section->ReadDouble("QD");
    section->EndLine();
  }
}

}  // namespace brumo
