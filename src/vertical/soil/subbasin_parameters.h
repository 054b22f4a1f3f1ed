// The calibration parameters of the soil model, and their table in [soil_model].
#pragma once

#include <vector>

#include "core/cells/zone_table.h"
#include "core/files/control_file.h"

namespace brumo {

/// In the units of the equations, which are not all those of the table.
struct SubbasinParameters {
  double m = 0;          // mm of deficit over which the base flow falls to 1/e
  double Tkorr = 0;      // scales the transmissivity of the saturated zone
  double Kkorr = 0;      // scales the percolation
  double k_ELS_QD = 0;   // minutes, storage constant of the direct flow
  double SHmax = 0;      // mm, capacity of the interflow storage
  double kQI = 0;        // share of the interflow storage that stays for another step
  double k_ELS_QBB = 0;  // minutes, storage constant of the delayed base flow
  double alpha = 0;      // mm per step, recharge of the delayed base flow at saturation
  double QBBini = 0;     // mm per step, delayed base flow at the start
  double SUZini = 0;     // mm, interflow storage at the start
  double SDini = 0;      // deficit at the start, as a multiple of the root zone's capacity
  double Pgrenz = 0;     // mm per step; more than this passes the root zone in macropores
  double Rrueck = 0;     // scales the capillary rise and the return from the interflow storage
  double QDsnow = 0;     // share of the water that runs off directly under snow
};

/// At the index of the subbasin; element 0 is not used.
using SubbasinParameterTable = std::vector<SubbasinParameters>;

/// `dt` is the time step in minutes. `control_file_name` is for messages.
SubbasinParameterTable ReadSubbasinParameters(SectionReader& section, const ZoneTable& subbasins,
                                              double dt, std::string_view control_file_name);

}  // namespace brumo
