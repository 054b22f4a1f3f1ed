// Reading the sections that concern the run as a whole.
#pragma once

#include "core/base/run_settings.h"
#include "core/frame/module.h"

namespace brumo {

/// Reads [output_interval], [output_list], [coordinates], [meteo_data_count] and [meteo_names].
RunSettings ReadOutputSettings(const modelobject& module);

/// Reads the start and the end from [model_time], and moves impossible days and months to the
/// nearest possible ones.
void ReadModelTime(SectionReader section, RunSettings& settings);

}  // namespace brumo
