/*
 * Registers the result grids of evapotranspiration and opens their statistics. Each layer gets a
 * potential, a real and a wet-canopy result, and one more set in front of them stands for the
 * whole cell. The soil, the snow and the corrected radiation have one result each, without layers.
 * Names and titles are built from the layer number, and the title of the potential transpiration
 * also carries the method.
 */
#include "vertical/evapotranspiration/evaporation_results.h"

namespace brumo {
namespace {

constexpr int kRadiationDecimals = 2;

// A method that matches none of the three tests gets the Penman-Monteith tag.
std::string_view MethodTag(EtMethod method) {
  if (method == EtMethod::kHamon) return "(HAMON)_";
  if (method == EtMethod::kWendling) return "(WENDLING)_";
  if (method == EtMethod::kHaude) return "(HAUDE)_";
  return "(Penman/Monteith)_";
}

/// The grid is never written.
ResultSettings RadiationOutput(const StatisticsOutput& statistics) {
  const GridOutput grid = {"correctedradiation"};
  return {grid, statistics};
}

// Index 0 is the whole cell, so two vegetation layers give three entries, and layer k stands at
// index k. The method total() relies on this.
std::vector<EvaporationResults::Layer> RegisterLayers(modelobject& module,
                                                      const EvapotranspirationSettings& settings) {
  std::vector<EvaporationResults::Layer> layers;
  for (int k = 0; k <= settings.layer_count; ++k) {
    const auto result = [&](const std::string& identifier, const ResultSettings& output,
                            std::string_view title, std::string_view full_table,
                            std::string_view end) {
      // The check for a free entry comes before the registration, so that a full table is reported
      // with the text for this result.
      module.RequireFreeGridEntry(full_table, GridTable::kIndexLimit, end);
      Result registered(module, identifier, output.ForLayer(k));
      registered.CreateStatistics(title);
      return registered;
    };
    const std::string potential = Concat("pot_transpiration", k);
    const std::string real = Concat("real_transpiration", k);
    const std::string wet = Concat("potential_InterceptionEvap", k);
    // The braces evaluate their entries from left to right, so the grids are registered in the
    // order potential, real, wet canopy. The same order must match the members of Layer.
    layers.push_back(
        {result(potential, settings.potential_transpiration,
                Concat(potential, MethodTag(settings.method)), "no free grid left", ""),
         result(real, settings.real_transpiration,
                k == 0 ? "total_Evapotranspiration_as_sum_of_ETR1..n_EI1..n_EVAR_and_EVRS_" : real,
                "no free grid left of ", "!\n"),
         result(wet, settings.wet_canopy_evaporation, wet, "no free ghrid left of ", "!\n")});
  }
  return layers;
}

}  // namespace

EvaporationResults::EvaporationResults(modelobject& module,
                                       const EvapotranspirationSettings& settings)
    : layers(RegisterLayers(module, settings)),
      potential_evaporation(module, "potential_evaporation", settings.potential_evaporation),
      real_evaporation(module, "real_evaporation", settings.real_evaporation),
      snow_evaporation(module, "snow_evaporation", settings.snow_evaporation),
      global_radiation(module, "AspectCorrectedGlobalRadiation",
                       RadiationOutput(settings.global_radiation)) {
  potential_evaporation.CreateStatistics("potential_evaporation");
  real_evaporation.CreateStatistics("real_evaporation");
  snow_evaporation.CreateStatistics("snow_evaporation");
  global_radiation.CreateStatistics("nach_Exposition_korrigierte_Globalstrahlung_", module.zones(),
                                    kRadiationDecimals);
}

}  // namespace brumo
