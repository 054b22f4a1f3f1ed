// The potential evapotranspiration after Penman and Monteith, layer by layer from the top.
#pragma once

#include <limits>
#include <vector>

#include "core/frame/step_outputs.h"
#include "tables/parameter_tables.h"
#include "vertical/block_array.h"
#include "vertical/evapotranspiration/daylight.h"
#include "vertical/evapotranspiration/evaporation_results.h"
#include "vertical/evapotranspiration/penman_monteith.h"

namespace brumo {

/// Spares evaluating a function again while its argument stays the same.
template <double (*function)(double)>
class Remembered {
 public:
  double operator()(double argument) {
    if (argument != argument_) {
      argument_ = argument;
      result_ = function(argument);
    }
    return result_;
  }

 private:
  double argument_ = std::numeric_limits<double>::quiet_NaN();
  double result_ = 0;
};

class LayeredDemand {
 public:
  /// Links the wind and the vegetation, and borrows all that it is given.
  LayeredDemand(const modelobject& module, const EvapotranspirationSettings& settings,
                const ParameterTables& tables, EvaporationInputs& inputs,
                EvaporationResults& results);

  /// Fills the potential grids and the global radiation for the module's date, and hands each
  /// block to `outputs` once they are final.
  void Compute(Daylight& daylight, StepOutputs& outputs);

 private:
  struct Vegetation {
    const Grid& leaf_area_index;
    const Grid& coverage;
    const Grid& canopy_resistance;        // s/m
    const Grid& interception_resistance;  // s/m
    const Grid& roughness_length;         // m
    Grid& potential_transpiration;
    Grid& wet_canopy_evaporation;
    // The vegetation changes once a day at most.
    CellArray<Remembered<AbsorbedByLeaves>> absorbed_share;
    CellArray<Remembered<SparseCanopyFactor>> sparse_canopy_factor;
  };
  /// The day or the night part of the step.
  struct Part {
    bool is_day = false;
    double share = 0;  // of the step
  };
  /// A part of the step in one cell, on its way down through the layers.
  struct Descent {
    DryingAir air;
    double radiation = 0;    // mm that have not been absorbed
    double conductance = 0;  // m/s, 1 / ra
  };

  void SplitTemperature(CellRange block, const BlockArray<CellLight>& lights);
  BlockArray<Descent> AirAbove(CellRange block, Part part,
                               const BlockArray<CellLight>& lights) const;
  BlockArray<double> NetRadiation(CellRange block, Part part, const Grid& T,
                                  const BlockArray<double>& e,
                                  const BlockArray<CellLight>& lights) const;
  void Descend(Cell cell, Part part, Descent descent);
  static void PenmanMonteithLayer(Cell cell, Part part, Vegetation& layer, double k_extinct,
                                  Descent& descent);
  static double CanopyResistance(Cell cell, Part part, Vegetation& layer);
  const MultilayerLanduseEntry& ProfileOf(Cell cell) const;
  void Clear(CellRange block);
  void AddUp(CellRange block);

  const modelobject& module_;
  const EvapotranspirationSettings& settings_;
  EvaporationInputs& inputs_;
  EvaporationResults& results_;
  const MultilayerLanduseTable* profiles_;  // null with one layer
  const Grid* profile_index_;
  MultilayerLanduseEntry single_layer_;
  const Grid& wind_speed_;  // m/s
  std::vector<Vegetation> layers_;
  const Grid* soil_resistance_ = nullptr;  // s/m
  CellArray<Remembered<CalmResistance>> calm_resistance_;
};

}  // namespace brumo
