/*
 * Turns the section structs into control file text and enters it in a scenario, together with the
 * grids and weather that the evaporation needs. The fields are written by position, one after the
 * other, so the order in the `Text` functions is the format itself. The helpers change the
 * scenario in memory, except that grids given as rows are written to disk at once.
 */
#include "support/evapotranspiration_model.h"

namespace brumo {

std::string RadiationSection::Text(const std::string& time_step) const {
  return Concat(flow_control, "\n", time_step, "\n", method, "\ntcorr.grd\n", write_code, "\n",
                spread, "\nfactor.grd\n", write_code, "\nshadow.grd\n", shadow_write_code, "\n",
                correction_interval, "\n", splittings, "\n");
}

std::string EvapotranspirationSection::Text(const std::string& time_step) const {
  std::string text = Concat("1\n", time_step, "\n", method, "\n", PEC, "\n", fh, "\n", fk, "\n");
  for (const char* name : {"etp", "etr", "evap", "evar", "etrs", "eip"}) {
    text += Concat(name, ".grd\n", write_code, "\n", name, ".txt 2001\n");
  }
  text += "rgex.txt 2001\n";
  for (const std::string& row :
       {radiation, sunshine, transmissivity, elevation_scale, amplitudes, amplitude_split}) {
    text += row + " a label\n";
  }
  return text;
}

void SwitchOnRadiationCorrection(Scenario& scenario, const RadiationSection& section) {
  scenario.SetSection("radiation_correction", section.Text());
}

// A test that wants another land use, soil or albedo must add it after this call, because a later
// grid with the same identifier replaces the earlier one.
void SwitchOnEvapotranspiration(Scenario& scenario, const EvapotranspirationSection& section) {
  scenario.SetSection("evapotranspiration", section.Text());
  scenario.AddStandardGrid("landuse", scenario.Uniform(1));
  scenario.AddStandardGrid("soil_types", scenario.Uniform(1));
  scenario.AddVariableGrid("albedo", 0.2);
  scenario.AddVariableGrid("soil_storage", 1, section.write_code);
}

void AddFairWeather(Scenario& scenario) {
  scenario.AddMeteo("wind_speed", 2);
  scenario.AddMeteo("air_humidity", 0.7);
  scenario.AddMeteo("sunshine_duration", 0.6);
}

void UseTwoVegetationLayers(Scenario& scenario) {
  scenario.SetSection("multilayer_landuse",
                      "1\n1 wood { Landuse_Layers = 1, 1; k_extinct = 0.4; LAI_scale = 20; }");
}

}  // namespace brumo
