// The radiation correction and the evapotranspiration for tests.
#pragma once

#include <string>

#include "support/scenario.h"

namespace brumo {

/// The section [radiation_correction]. Its files are "tcorr.grd", "factor.grd" and "shadow.grd".
struct RadiationSection {
  /// Without the header. `time_step` is the text of its second line.
  std::string Text(const std::string& time_step = "$time") const;

  int flow_control = 1;
  int method = 2;
  double spread = 5;
  int correction_interval = 1;
  int splittings = 1;
  int write_code = 3;
  int shadow_write_code = 0;
};

/// The section [evapotranspiration]. Its files are "etp", "etr", "evap" and "evar" (the potential
/// and real evaporation of the soil), "etrs" (snow) and "eip", each as ".grd" and ".txt", and
/// "rgex.txt".
struct EvapotranspirationSection {
  /// Without the header. `time_step` is the text of its second line.
  std::string Text(const std::string& time_step = "$time") const;

  int method = 1;
  int write_code = 3;
  std::string PEC = "0.5 0.6 0.8 1.1 1.2 1.3 1.2 1.1 1.0 0.9 0.7 0.5";
  std::string fh = "0.2 0.2 0.21 0.29 0.29 0.28 0.26 0.25 0.22 0.22 0.2 0.2";
  double fk = 0.5;
  std::string radiation = "0.23 1.77 -2.28 1.28";
  std::string sunshine = "0.072 -0.808 2.112 -0.239";
  std::string transmissivity = "0.78 0.05";
  std::string elevation_scale = "1654";
  std::string amplitudes = "3.3 4.4 6.1 7.9 9.4 10 9.9 9 7.8 6 4.2 3.2";
  std::string amplitude_split = "0.62 0.1";
};

void SwitchOnRadiationCorrection(Scenario& scenario, const RadiationSection& section = {});

/// Adds the section and the grids that it shares with the soil model: land use 1, soil 1, an
/// albedo and a full root zone. The weather is left to the test, or to `AddFairWeather`.
void SwitchOnEvapotranspiration(Scenario& scenario, const EvapotranspirationSection& section = {});

/// What methods 1 to 3 need besides "temperature": a wind of 2 m/s, a relative humidity of 0.7
/// and a relative sunshine duration of 0.6.
void AddFairWeather(Scenario& scenario);

/// Makes land use 1 two layers of the scenario's vegetation.
void UseTwoVegetationLayers(Scenario& scenario);

}  // namespace brumo
