// The snow model, the glaciers and the permafrost for tests.
#pragma once

#include <optional>
#include <string>

#include "support/scenario.h"

namespace brumo {

/// The section [snow_model]. Its files are "rain", "snowfall", "snow_days", "snow_age",
/// "snow_outflow", "snow_melt" and "snow" (the whole storage), each as ".grd" and ".txt", and
/// "albedo.txt", "solid.grd" and "liquid.grd".
struct SnowSection {
  /// Without the header.
  std::string Text() const;

  int method = 1;
  double transzone = 1;
  double T0R = 0;
  double T0 = 0;
  double CWH = 0.1;
  double CRFR = 0.5;
  double C0 = 3;
  double C1 = 1;
  double C2 = 0.5;
  double RMFMIN = 2;
  double RMFMAX = 2;
  int write_code = 3;
  bool reads_storage = false;
};

/// The section [ice_firn]. Its files are "firn_melt" and "ice_melt", each as ".grd" and ".txt",
/// and "glacier.txt" with the runoff. The methods above 10 add "glacier_snow.txt", "firn.stk",
/// "firn.txt", "balance.grd", "old_balance.grd", "balance.txt" and "glacier_balance.txt".
struct GlacierSection {
  /// Without the header.
  std::string Text() const;

  int method = 1;
  double DDFice = 8;
  double DDFfirn = 6;
  double DDFsnow = 4;
  double MF = 2;
  double Aice = 0.002;             // in December, and all year unless `Aice_max` is given
  double Asnow = 0.001;            // the same for snow and firn
  std::optional<double> Aice_max;  // in June
  std::optional<double> Asnow_max;
  std::string recession = "0\n0\n0";  // of ice, firn and snow
  int statistics_code = 2001;         // of the melt and the runoff
  bool reads_state = false;
  std::string firn = "3 3000 1";  // layers, base, and mm per layer and metre
  std::string evaluation = "30 9";
  std::string geometry = "28.5 1.36 3 1";
  double debris_scaling = 1;
};

/// Adds the section and the grids that it shares with the soil model: the subbasins, land use 1
/// and an albedo. The weather is left to the test.
void SwitchOnSnowModel(Scenario& scenario, const Rows& subbasins, const SnowSection& section = {});

/// Besides the snow model. `cells` becomes the grid "ice_firn" and, for a method above 10, also
/// "GlacierizedCells", all of glacier 1. That grid and the codes are written at the end.
void SwitchOnGlaciers(Scenario& scenario, const Rows& cells, const GlacierSection& section = {});

/// Besides the snow model. Up to 5 mm count as no snow, and 2 days of snow freeze the ground again.
/// The thaw depth goes to "thaw.txt".
void SwitchOnPermafrost(Scenario& scenario, const Rows& thaw_coefficients);

}  // namespace brumo
