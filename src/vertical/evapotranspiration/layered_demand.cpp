/*
 * Works out how much water the air could draw from each layer of leaves and from the ground or
 * lake below, block by block. The light of a block is stored first, then the mean temperature is
 * split where the settings ask for it. The night and the day part each send a Descent from the
 * uppermost layer downwards, which loses radiation and conductance on its way. Both parts
 * accumulate in the result grids, so these are zeroed before the parts, clipped and summed after
 * them, and only then handed to the outputs.
 */
#include "vertical/evapotranspiration/layered_demand.h"

#include <numbers>

#include "core/base/units.h"
#include "core/cells/cell_loop.h"

namespace brumo {
namespace {

// In a step of 1440 minutes this drops a part of less than 14.4 minutes, and the other part does
// not make up for its demand.
constexpr double kLeastShare = 0.01;  // of the step; a shorter part is left out

}  // namespace

LayeredDemand::LayeredDemand(const modelobject& module, const EvapotranspirationSettings& settings,
                             const ParameterTables& tables, EvaporationInputs& inputs,
                             EvaporationResults& results)
    : module_(module),
      settings_(settings),
      inputs_(inputs),
      results_(results),
      profiles_(settings.layer_count > 1 && tables.multilayer ? &*tables.multilayer : nullptr),
      profile_index_(profiles_ ? &module.GetGrid("landuse") : nullptr),
      wind_speed_(module.GetGrid("wind_speed")),
      calm_resistance_(module.domain()) {
  // Grid names and results count the layers from 1 but layers_ counts from 0, so layer k is
  // layers_[k - 1] further down.
  for (int k = 1; k <= settings.layer_count; ++k) {
    const auto grid = [&](std::string_view name) -> const Grid& {
      return module.GetGrid(Concat(name, k));
    };
    // The entries refer to the result grids, which must stay in place as long as this object
    // lives. The two remembered functions start from NaN, which equals nothing, so the first call
    // in a cell evaluates them.
    layers_.push_back(
        {.leaf_area_index = grid("leaf_area_index"),
         .coverage = grid("vegetation_coverage_degree"),
         .canopy_resistance = grid("SurfaceCanopyResistance"),
         .interception_resistance = grid("SurfaceIntercepResistance"),
         .roughness_length = grid("RoughnessLength"),
         .potential_transpiration = results.layers[k].potential_transpiration.grid(),
         .wet_canopy_evaporation = results.layers[k].wet_canopy_evaporation.grid(),
         .absorbed_share = CellArray<Remembered<AbsorbedByLeaves>>(module.domain()),
         .sparse_canopy_factor = CellArray<Remembered<SparseCanopyFactor>>(module.domain())});
  }
  soil_resistance_ = &module.GetGrid("SurfaceEvaporationResistance");
}

void LayeredDemand::Compute(Daylight& daylight, StepOutputs& outputs) {
  if (settings_.splits_temperature()) {
    inputs_.WillChange(*inputs_.temperature);
    inputs_.WillChange(*inputs_.night_temperature);
  }
  const std::array parts = {Part{false, daylight.parts().night_share},
                            Part{true, daylight.parts().day_share}};
  // Short passes over a block let the processor work on several cells at once.
  ForEachBlock(module_.domain(), [&](CellRange block) {
    BlockArray<CellLight> lights(block);
    for (const Cell cell : block) {
      // SplitTemperature needs the clearness, and NetRadiation the sunshine and the global
      // radiation, so the light has to be there before either runs.
      lights[cell] = daylight.Step(cell);
      results_.global_radiation[cell] = lights[cell].global_radiation;
    }
    if (settings_.splits_temperature()) SplitTemperature(block, lights);

    Clear(block);
    for (const Part part : parts) {
      if (part.share < kLeastShare) continue;
      const BlockArray<Descent> descents = AirAbove(block, part, lights);
      for (const Cell cell : block) Descend(cell, part, descents[cell]);
    }
    // Clipping has to wait for both parts, because a negative demand at night offsets that of the
    // day: -0.1 mm and 2.0 mm give 1.9 mm.
    AddUp(block);
    outputs.Collect(block);
  });
}

/// Turns the mean temperature into that of the day, and its copy into that of the night.
void LayeredDemand::SplitTemperature(CellRange block, const BlockArray<CellLight>& lights) {
  const TemperatureAmplitude& amplitude = settings_.amplitude;
  const Date& date = module_.date();
  // On 1 January, 16.5 of the 30.5 days between the two middles have passed, so January's value
  // weighs 0.54 and December's 0.46.
  const double at_sea_level = amplitude.at_sea_level.InterpolatedAt(date, -15.5, 15);
  // Close to 1 at the turn of the year and to -1 at midyear. A fraction of 0.4 with a variability
  // of 0.1 thus becomes about 0.5 in early January and 0.3 in early July.
  const double season = std::cos(2 * std::numbers::pi * DayOfYear(date.day, date.month) / 365);
  const double day_fraction =
      amplitude.amplitude_fraction_day + amplitude.annual_variability * season;
  for (const Cell cell : block) {
    // Day and night end up `range` apart: a mean of 10 °C, a range of 8 K and a day fraction of
    // 0.4 give 13.2 °C and 5.2 °C. Both grids must hold the mean on entry, since the shifts are
    // applied in place.
    const double range = lights[cell].clearness * at_sea_level *
                         std::exp(-(*inputs_.elevation)[cell] / amplitude.elevation_scale);
    (*inputs_.temperature)[cell] += day_fraction * range;
    (*inputs_.night_temperature)[cell] -= (1 - day_fraction) * range;
  }
}

auto LayeredDemand::AirAbove(CellRange block, Part part, const BlockArray<CellLight>& lights) const
    -> BlockArray<Descent> {
  const Grid& T = part.is_day ? *inputs_.temperature : *inputs_.night_temperature;
  const double hours = part.share * settings_.step_minutes / kMinutesPerHour;
  BlockArray<double> es(block), e(block), slope(block), pressure(block);
  for (const Cell cell : block) es[cell] = SaturationVapourPressure(T[cell]);
  for (const Cell cell : block) slope[cell] = SaturationSlope(T[cell]);
  for (const Cell cell : block) pressure[cell] = inputs_.PressureAt(cell, T[cell]);
  for (const Cell cell : block) e[cell] = inputs_.VapourPressureAt(cell, es[cell]);
  const BlockArray<double> net_radiation = NetRadiation(block, part, T, e, lights);

  BlockArray<Descent> descents(block);
  ForEachCellIn(block, [&](Cell cell) {
    Descent& descent = descents[cell];
    descent.air.slope_ratio = slope[cell] / PsychrometricConstant(T[cell], pressure[cell]);
    // The seconds of the part are already contained here, so Evaporation returns millimetres for
    // the whole part and not a rate.
    descent.air.drying_power = DryingPower(T[cell], es[cell] - e[cell], hours * kSecondsPerHour);
    // At 20 °C a millimetre takes about 681.5 Wh/m², so 2726 Wh/m² become 4 mm.
    descent.radiation = net_radiation[cell] / LatentHeatPerMillimetre(T[cell]);
  });
  return descents;
}

/// In Wh/m², for air of the temperature `T` and the vapour pressure `e`.
BlockArray<double> LayeredDemand::NetRadiation(CellRange block, Part part, const Grid& T,
                                               const BlockArray<double>& e,
                                               const BlockArray<CellLight>& lights) const {
  BlockArray<double> net(block);
  if (inputs_.radiation_is_net) {
    // A given net radiation is divided by time alone; neither the albedo nor kAvailableByDay is
    // applied to it.
    for (const Cell cell : block) net[cell] = part.share * (*inputs_.radiation)[cell];
    return net;
  }
  const double hours = part.share * settings_.step_minutes / kMinutesPerHour;
  const double diffuse_share = settings_.sunshine.diffuse_share();
  ForEachCellIn(block, [&](Cell cell) {
    // Negative because the surface loses it; W/m² times hours gives Wh/m².
    net[cell] = -hours * LongWaveLoss(T[cell], e[cell], lights[cell].sunshine, diffuse_share);
  });
  if (!part.is_day) return net;
  for (const Cell cell : block) {
    // With an albedo of 0.2, 5000 Wh/m² of global radiation and a loss of 1000 Wh/m², 0.9 · (4000
    // - 1000) = 2700 Wh/m² remain.
    const double short_wave = (1 - inputs_.AlbedoAt(cell)) * lights[cell].global_radiation;
    net[cell] = kAvailableByDay * (short_wave + net[cell]);
  }
  return net;
}

/// Layers without a land use are passed over.
inline void LayeredDemand::Descend(Cell cell, Part part, Descent descent) {
  // The search from below reaches 0 in a cell without any land use, which then keeps the zeros
  // from Clear. Past that check some layer has a land use, so the search from above needs no
  // bound.
  int lowest = settings_.layer_count;
  while (lowest > 0 && !inputs_.HasLanduse(lowest, cell)) --lowest;
  if (lowest == 0) return;
  int top = 1;
  while (!inputs_.HasLanduse(top, cell)) ++top;

  // On a lake the water takes the place of the lowest layer and of the soil.
  const OpenWater* lake = inputs_.IsOpenWater(cell) ? &*inputs_.lakes : nullptr;
  // The uppermost vegetation meets the wind, so its roughness counts even over a lake. That of the
  // water applies only where no layer lies above it.
  const double z0 =
      lake && top == lowest ? lake->roughness_length : layers_[top - 1].roughness_length[cell];
  descent.conductance = AerodynamicConductance(calm_resistance_[cell](z0), wind_speed_[cell]);

  const MultilayerLanduseEntry& profile = ProfileOf(cell);
  for (int k = top; k < lowest; ++k) {
    if (!inputs_.HasLanduse(k, cell)) continue;
    PenmanMonteithLayer(cell, part, layers_[k - 1], profile.k_extinct, descent);
    // Follows the layer's own evaporation, so that only what lies below feels the added
    // resistance. A conductance of 0.02 m/s with 50 s/m added falls to 0.01 m/s.
    descent.conductance =
        InSeries(descent.conductance, profile.LAI_scale * layers_[k - 1].leaf_area_index[cell]);
  }
  if (lake) {
    // Water has no surface resistance, and its demand is booked as transpiration of the lowest
    // layer, while potential_evaporation stays 0. The clip matters where no layer lies above, as
    // only then can the radiation still be negative.
    layers_[lowest - 1].potential_transpiration[cell] +=
        descent.air.Evaporation(std::max(descent.radiation, 0.0), descent.conductance, 0);
    return;
  }
  PenmanMonteithLayer(cell, part, layers_[lowest - 1], profile.k_extinct, descent);
  results_.potential_evaporation[cell] +=
      descent.air.Evaporation(descent.radiation, descent.conductance, (*soil_resistance_)[cell]);
}

inline void LayeredDemand::PenmanMonteithLayer(Cell cell, Part part, Vegetation& layer,
                                               double k_extinct, Descent& descent) {
  const double optical_depth = k_extinct * layer.leaf_area_index[cell];
  // An extinction of 0.5 and a leaf area index of 4 absorb 1 - exp(-2) = 0.86 of the radiation; a
  // coverage of 0.8 lowers that to 0.69.
  const double absorbed =
      layer.absorbed_share[cell](optical_depth) * layer.coverage[cell] * descent.radiation;
  // A negative net radiation charges this layer with its share, and the clip keeps the rest from
  // the layers below and the soil.
  descent.radiation = std::max(descent.radiation - absorbed, 0.0);

  // Dry and wet leaves are alternatives that each get the full absorbed energy; only the surface
  // resistance differs.
  const auto evaporation = [&](double rs) {
    return descent.air.Evaporation(absorbed, descent.conductance, rs);
  };
  const double dry = evaporation(CanopyResistance(cell, part, layer));
  const double wet = evaporation(layer.interception_resistance[cell]);
  layer.potential_transpiration[cell] += dry;
  layer.wet_canopy_evaporation[cell] += wet;
}

inline double LayeredDemand::CanopyResistance(Cell cell, Part part, Vegetation& layer) {
  const double rsc = layer.canopy_resistance[cell];
  if (rsc <= 0) return 0;
  const double LAI = layer.leaf_area_index[cell];
  const double VCF = layer.coverage[cell];
  // Keeps a leaf area of 0 from the two formulas below, which would divide by 0.
  if (LAI <= 0 || VCF <= 0) return kLeaflessResistance;
  // The night value does not depend on rsc. For LAI · VCF = 1 and an rsc of 100 s/m, the day has
  // 250 s/m and the night 2500 s/m.
  return part.is_day ? rsc * layer.sparse_canopy_factor[cell](LAI * VCF)
                     : NightCanopyResistance(LAI * VCF);
}

inline const MultilayerLanduseEntry& LayeredDemand::ProfileOf(Cell cell) const {
  // Without a table every cell shares the default entry.
  return profiles_ ? profiles_->OfCell((*profile_index_)[cell]) : single_layer_;
}

void LayeredDemand::Clear(CellRange block) {
  for (EvaporationResults::Layer& layer : results_.layers) {
    for (const Cell cell : block) layer.potential_transpiration[cell] = 0;
    for (const Cell cell : block) layer.wet_canopy_evaporation[cell] = 0;
  }
  for (const Cell cell : block) results_.potential_evaporation[cell] = 0;
}

/// Dew does not count on the leaves, but it does on the soil.
void LayeredDemand::AddUp(CellRange block) {
  const auto add = [&](Grid& layer, Grid& total) {
    for (const Cell cell : block) {
      // Clipped before it is added, so the total is the sum of the layers as they are output: -0.2
      // mm and 1.0 mm give 1.0 mm.
      layer[cell] = std::max(layer[cell], 0.0);
      total[cell] += layer[cell];
    }
  };
  EvaporationResults::Layer& total = results_.total();
  for (int k = 1; k <= settings_.layer_count; ++k) {
    add(results_.layers[k].potential_transpiration.grid(), total.potential_transpiration.grid());
    add(results_.layers[k].wet_canopy_evaporation.grid(), total.wet_canopy_evaporation.grid());
  }
  for (const Cell cell : block) {
    // The soil's demand enters the total only; the grids of the layers stay free of it.
    total.potential_transpiration[cell] += results_.potential_evaporation[cell];
  }
}

}  // namespace brumo
