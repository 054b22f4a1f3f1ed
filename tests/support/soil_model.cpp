/*
 * Writes the soil and infiltration sections as positional text and registers the grids that go
 * with the soil model. The parameter table depends on the subbasin grid, which supplies its header
 * codes and its number of columns.
 */
#include "support/soil_model.h"

#include <set>

namespace brumo {
namespace {

// The set sorts the codes and drops duplicates. Codes 1, 2 and 5 give 1 and 5, and a single
// subbasin gives one entry. At least one cell must hold a code other than kNo, since the ends of
// the set are dereferenced.
std::set<double> FirstAndLastCode(const Rows& subbasins) {
  std::set<double> codes;
  for (const std::vector<double>& row : subbasins) codes.insert(row.begin(), row.end());
  codes.erase(kNo);
  return {*codes.begin(), *codes.rbegin()};
}

}  // namespace

std::string SoilSection::Text(const Rows& subbasins, const std::string& time_step) const {
  std::string text = Concat("1\n", time_step, "\n", method, "\n");
  for (const char* grid : {"sd", "suz", "sif", "sbia", "nfkia", "ssp", "qd", "qi"}) {
    text += Concat(grid, ".grd\n", write_code, "\n");
  }
  text += "peak.grd\n";
  for (const char* file : {"qd", "qi", "qb", "qbb", "qg", "sb", "suz", "sif", "sd"}) {
    text += Concat(file, ".txt 2001\n");
  }
  const std::set<double> codes = FirstAndLastCode(subbasins);
  for (const double code : codes) text += Concat(code, " ");
  text += "\n";
  for (const double value : {m, Tkorr, Kkorr, k_ELS_QD, SHmax, k_ELS_QI, k_ELS_QBB, alpha, QBBini,
                             SUZini, SDini, Pgrenz, Rrueck, QDsnow}) {
    // One column per code in the header line; 17 significant digits let a double be read back
    // unchanged.
    for (std::size_t column = 0; column < codes.size(); ++column) text += Printf("%.17g ", value);
    text += "\n";
  }
  return text + Concat(read_mode, "\n", storage_file, "\n");
}

std::string InfiltrationSection(double Pmacro, const std::string& time_step) {
  return Concat("1\n", time_step, "\nexcess.grd\n0\nexcess.txt 2001\nsaturated.grd\n0\n", Pmacro,
                "\n");
}

void SwitchOnSoilModel(Scenario& scenario, const Rows& subbasins, const SoilSection& section) {
  scenario.SetSection("soil_model", section.Text(subbasins));
  scenario.AddStandardGrid("zonegrid_soilmodel", subbasins);
  scenario.AddStandardGrid("landuse", scenario.Uniform(1));
  scenario.AddStandardGrid("soil_types", scenario.Uniform(1));
  scenario.AddStandardGrid("topographic_faktor", 20);
  scenario.AddVariableGrid("albedo", 0.2);
  scenario.AddVariableGrid("soil_storage", 1, section.write_code);
}

}  // namespace brumo
