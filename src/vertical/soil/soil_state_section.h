// The soil model's section of the storage-content file: the direct runoff that is on its way, and
// the parameters that it belongs to.
#pragma once

#include <span>
#include <string>

#include "core/frame/module.h"
#include "vertical/soil/flow_times.h"
#include "vertical/soil/subbasin_flows.h"

namespace brumo {

std::string SoilSectionText(const ZoneTable& subbasins, const SubbasinParameterTable& parameters,
                            const FlowTimeDistribution& flow_times,
                            std::span<const SubbasinState> states);

/// Ends the run unless the file was written with these subbasins, parameters and flow times.
void ReadSoilSection(DiagStream& diag, const std::string& path, const ZoneTable& subbasins,
                     const SubbasinParameterTable& parameters, FlowTimeDistribution& flow_times,
                     std::span<SubbasinState> states);

}  // namespace brumo
