// The evapotranspiration model on a few cells.
#pragma once

#include <map>

#include "support/evapotranspiration_model.h"
#include "vertical/evapotranspiration/evapotranspiration_model.h"

namespace brumo {

/// On this day the sun rises at 4.1818 h and sets at 19.8682 h.
inline constexpr Date kMidsummer = {2001, 6, 21, 24};
inline constexpr Date kMidsummerNoon = {2001, 6, 21, 12};

/// Values of grids by identifier.
using Inputs = std::map<std::string, double>;

/// At 47° north and 500 m, in air of 15 °C and a wind of 2 m/s, on a full root zone of 100 mm.
/// Every layer has LAI 2, VCF 0.9, z0 0.1 m, rsc 70 s/m and 5 s/m when wet; the soil has 200 s/m.
class Meadow : public TestRun {
 public:
  explicit Meadow(Inputs inputs, int layers = 1, int cells = 1)
      : TestRun({std::vector(cells, 1.0)}) {
    settings().position = {47, 15, 15, 0};
    settings().end = {2002, 1, 1, 24};
    tables_.multilayer.emplace().Add(
        {.LayerCodes = std::vector(layers, 1), .k_extinct = 0.4, .LAI_scale = 20});
    inputs.insert({{"[elevation_model]", 500},
                   {"temperature", 15},
                   {"temperature_night", 15},
                   {"wind_speed", 2},
                   {"albedo", 0.2},
                   {"landuse", 1},
                   {"SurfaceEvaporationResistance", 200},
                   {"soil_storage", 1},
                   {"available_soil_moisture", 100}});
    for (int k = 1; k <= layers; ++k) {
      inputs.insert({{Concat("landuse", k), 1},
                     {Concat("leaf_area_index", k), 2},
                     {Concat("vegetation_coverage_degree", k), 0.9},
                     {Concat("RoughnessLength", k), 0.1},
                     {Concat("SurfaceCanopyResistance", k), 70},
                     {Concat("SurfaceIntercepResistance", k), 5}});
    }
    for (const auto& [identifier, value] : inputs) AddGrid(identifier, value);
  }

  /// With a grid "factor" the radiation is corrected, and with "lake_codes" there are lakes.
  verdunstungsmodellklasse& Build(const EvapotranspirationSection& section, int minutes = 1440) {
    SetControlFile(Concat("[evapotranspiration]\n", section.Text(Concat(minutes)), "[lake_model]\n",
                          lake_flow_control, "\n1\n0.1\n0.01\n0\n"));
    verdunstungsmodellklasse& model = model_.emplace(context(), tables_);
    model.LinkSoilGrids();
    model.SetRadiationCorrectionGrid(model.FindGrid("factor"));
    model.ReadLakeSettings();
    return model;
  }

  void Set(const std::string& identifier, const std::vector<double>& cells) {
    std::ranges::copy(cells, grid(identifier).cells().begin());
  }
  double First(const std::string& identifier) { return grid(identifier).cells()[0]; }
  void Expect(const std::string& identifier, const std::vector<double>& cells) {
    EXPECT_THAT(CellsOf(grid(identifier)), ::testing::Pointwise(::testing::DoubleNear(2e-6), cells))
        << identifier;
  }

  int lake_flow_control = 1;

 private:
  ParameterTables tables_;
  std::optional<verdunstungsmodellklasse> model_;
};

}  // namespace brumo
