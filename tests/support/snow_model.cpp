/*
 * Builds the texts of the snow, glacier and permafrost sections and puts them into a scenario with
 * the grids they go with. Each text is positional: a value is known by its line alone, so order
 * and count must stay as they are. The switches only change the scenario, and a later call with
 * the same section or grid name replaces the earlier entry.
 */
#include "support/snow_model.h"

namespace brumo {
namespace {

std::string Lines(std::initializer_list<double> values) {
  std::string text;
  for (const double value : values) text += Concat(value, "\n");
  return text;
}

}  // namespace

std::string SnowSection::Text() const {
  const auto grid = [&](const char* name) { return Concat(name, ".grd\n", write_code, "\n"); };
  const auto result = [&](const char* name) { return Concat(grid(name), name, ".txt 2001\n"); };
  return Concat("1\n$time\n", method, "\n",
                Lines({transzone, T0R, T0, CWH, CRFR, C0, C1, C2, 0.01, RMFMIN, RMFMAX, 0.4, 0.9}),
                result("rain"), result("snowfall"), result("snow_days"), result("snow_age"),
                "albedo.txt 2001\n", result("snow_outflow"), result("snow_melt"), grid("solid"),
                grid("liquid"), "snow.txt 2001\n", grid("snow"), reads_storage ? 1 : 0, "\n");
}

// An unset maximum falls back to its base value: with the defaults, 0.002 is written twice for ice
// and 0.001 twice for snow and firn.
std::string GlacierSection::Text() const {
  const auto statistics = [&](const char* name) {
    return Concat(name, ".txt ", statistics_code, "\n");
  };
  std::string text = Concat(method, "\n",
                            Lines({DDFice, DDFfirn, DDFsnow, MF, Aice, Aice_max.value_or(Aice),
                                   Asnow, Asnow_max.value_or(Asnow)}),
                            recession, "\n0\n0\n0\nfirn_melt.grd\n3\n", statistics("firn_melt"),
                            "ice_melt.grd\n3\n", statistics("ice_melt"), statistics("glacier"));
  // The shorter methods end here; the lines below belong to methods above 10 only.
  if (method <= 10) return text;
  return Concat(text, statistics("glacier_snow"), reads_state ? 1 : 0, "\n", firn, " a label\n",
                evaluation, "\n", geometry, "\nfirn.stk\n3\nfirn.txt 2001\n",
                "balance.grd\n3\nold_balance.grd\n3\nbalance.txt 2001\nglacier_balance.txt 2001\n",
                debris_scaling, "\n");
}

void SwitchOnSnowModel(Scenario& scenario, const Rows& subbasins, const SnowSection& section) {
  scenario.SetSection("snow_model", section.Text());
  scenario.AddStandardGrid("zonegrid_soilmodel", subbasins);
  scenario.AddStandardGrid("landuse", scenario.Uniform(1));
  scenario.AddVariableGrid("albedo", 0.2);
}

void SwitchOnGlaciers(Scenario& scenario, const Rows& cells, const GlacierSection& section) {
  scenario.SetSection("ice_firn", section.Text());
  scenario.AddStandardGrid("ice_firn", cells);
  if (section.method <= 10) return;
  // Positive cells get code 1 and all others become missing, so a row of 1, 0, 2 turns into 1,
  // kNo, 1.
  Rows codes = cells;
  for (std::vector<double>& row : codes) {
    for (double& code : row) code = code > 0 ? 1 : kNo;
  }
  scenario.AddVariableGrid("GlacierizedCells", cells, 3);
  scenario.AddVariableGrid("GlacierCodes", codes, 3);
}

// The thaw depth starts at 0 in all cells.
void SwitchOnPermafrost(Scenario& scenario, const Rows& thaw_coefficients) {
  scenario.SetSection("permafrost", "1\n2\n5\nthaw.txt 2001\n1e-8");
  scenario.AddStandardGrid("ThawCoeffPermaFrost", thaw_coefficients);
  scenario.AddVariableGrid("PermafrostThawDepth", 0, 3);
}

}  // namespace brumo
