/*
 * Runs the chosen method once per step and hands its grids to the outputs block by block. The
 * constructor creates the layered model only for Penman and Monteith and registers the outputs to
 * match. Compute starts the daylight for the step before any method asks for it, then runs one
 * method; the three empirical ones share FillSingleLayer. RecordAndWrite closes the step and has
 * to follow Compute.
 */
#include "vertical/evapotranspiration/potential_demand.h"

#include "core/cells/cell_loop.h"
#include "vertical/evapotranspiration/daily_formulas.h"

namespace brumo {

PotentialDemand::PotentialDemand(teilmodellklasse& module,
                                 const EvapotranspirationSettings& settings,
                                 const ParameterTables& tables, EvaporationInputs& inputs,
                                 EvaporationResults& results)
    : module_(module),
      settings_(settings),
      inputs_(inputs),
      results_(results),
      daylight_(module, settings, inputs),
      outputs_(module) {
  if (settings.method == EtMethod::kPenmanMonteith) {
    penman_monteith_.emplace(module, settings, tables, inputs, results);
  }
  // Has to come after the layered model is created, because NameOutputs tells the methods apart by
  // its presence.
  NameOutputs();
}

void PotentialDemand::NameOutputs() {
  for (std::size_t k = 0; k < results_.layers.size(); ++k) {
    EvaporationResults::Layer& layer = results_.layers[k];
    for (Result* result : {&layer.potential_transpiration, &layer.wet_canopy_evaporation}) {
      if (k == 0 || penman_monteith_) {
        outputs_.Record(*result);
      } else if (zonalstatistic& statistics = result->statistics(); statistics.IsOn()) {
        // The empirical methods leave the statistics of their one layer empty.
        outputs_.Then([this, &statistics] {
          statistics.ResetStep();
          statistics.EndStep(module_.date());
        });
      }
      outputs_.Write(*result);
    }
  }
  outputs_.Record(results_.potential_evaporation);
  outputs_.Write(results_.potential_evaporation);
  outputs_.Record(results_.global_radiation);
}

void PotentialDemand::Compute() {
  daylight_.StartStep();
  if (penman_monteith_) penman_monteith_->Compute(daylight_, outputs_);
  if (settings_.method == EtMethod::kHamon) ComputeHamon();
  if (settings_.method == EtMethod::kWendling) ComputeWendling();
  if (settings_.method == EtMethod::kHaude) ComputeHaude();
}

void PotentialDemand::FillSingleLayer(const auto& formula) {
  EvaporationResults::Layer& total = results_.total();
  EvaporationResults::Layer& layer = results_.layers[1];
  ForEachBlock(module_.domain(), [&](CellRange block) {
    for (const Cell cell : block) {
      const double demand = std::max(formula(cell), 0.0);
      // With a single layer the total equals that layer, so both are assigned and need no clearing
      // beforehand.
      total.potential_transpiration[cell] = layer.potential_transpiration[cell] = demand;
      total.wet_canopy_evaporation[cell] = layer.wet_canopy_evaporation[cell] = demand;
    }
    outputs_.Collect(block);
  });
}

void PotentialDemand::ComputeHamon() {
  // On 31 January, 15 of the 31 days from the 16th to the next middle have passed, so the value
  // lies 0.48 of the way to February's.
  const double PEC = settings_.PEC.InterpolatedAt(module_.date(), -15, 16);
  const double day_share = daylight_.parts().day_share;
  FillSingleLayer([&](Cell cell) { return Hamon((*inputs_.temperature)[cell], day_share, PEC); });
}

void PotentialDemand::ComputeWendling() {
  FillSingleLayer([&](Cell cell) {
    const double radiation = daylight_.Step(cell).global_radiation;
    // Stored while the formula runs, so that it is in place when FillSingleLayer collects the
    // block.
    results_.global_radiation[cell] = radiation;
    return Wendling((*inputs_.temperature)[cell], radiation, inputs_.AlbedoAt(cell), settings_.fk);
  });
}

void PotentialDemand::ComputeHaude() {
  // The month's value applies unchanged from its first to its last day, without interpolation.
  const double fh = settings_.fh.Of(module_.date());
  FillSingleLayer([&](Cell cell) {
    const double es = HaudeSaturationPressure((*inputs_.temperature)[cell]);
    // Without a humidity grid it follows from the vapour pressure: 12 hPa at a saturation of 20
    // hPa give 0.6. Vapour above saturation counts as 1, which a humidity grid is not held to
    // here.
    const double humidity = inputs_.humidity
                                ? (*inputs_.humidity)[cell]
                                : std::clamp((*inputs_.vapour_pressure)[cell] / es, 0.0, 1.0);
    return Haude(es, humidity, fh);
  });
}

void PotentialDemand::RecordAndWrite() { outputs_.Finish(); }

}  // namespace brumo
