// The soil and infiltration models for tests: their sections, and the grids that they need.
#pragma once

#include <string>

#include "support/scenario.h"

namespace brumo {

/// The section [soil_model], with the same parameters for all subbasins, in the table's units. The
/// files are named for their quantity: "qg.txt" has the runoff, "sd.grd" the deficit, and so on.
struct SoilSection {
  /// A full soil without base flow or storage: each step's rain is that step's runoff.
  static SoilSection PassThrough() {
    return {.Tkorr = 0, .k_ELS_QD = 0.001, .SHmax = 0, .SDini = 0};
  }

  /// Without the header. `time_step` is the text of its second line.
  std::string Text(const Rows& subbasins, const std::string& time_step = "$time") const;

  int method = 1;
  double m = 0.05;
  double Tkorr = 0.1;
  double Kkorr = 1;
  double k_ELS_QD = 24;
  double SHmax = 10;
  double k_ELS_QI = 48;
  double k_ELS_QBB = 240;
  double alpha = 0;
  double QBBini = 0;
  double SUZini = 0;
  double SDini = 1;
  double Pgrenz = 100;
  double Rrueck = 0;
  double QDsnow = 0;
  int write_code = 3;
  int read_mode = 0;
  std::string storage_file = "state.txt";
};

/// The section [infiltration_model] without its header. The excess goes to "excess.txt".
std::string InfiltrationSection(double Pmacro, const std::string& time_step = "$time");

/// Adds the section and its grids: a full root zone of 100 mm under the scenario's land use and
/// soil 1, and a topographic index of 20. The grid or input "precipitation" is left to the test.
void SwitchOnSoilModel(Scenario& scenario, const Rows& subbasins, const SoilSection& section = {});

}  // namespace brumo
