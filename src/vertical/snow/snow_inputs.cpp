/*
 * Binds the weather grids once, so that reading a cell later needs no lookup by name.
 */
#include "vertical/snow/snow_inputs.h"

namespace brumo {

// Grids the method does not use stay null and read as 0. Without a day and night split, the night
// temperature is the same grid as the temperature.
SnowInputs::SnowInputs(const teilmodellklasse& module, SnowMethod method)
    : vapour_pressure_(method == SnowMethod::kCombinationWithHumidity
                           ? &module.GetGrid("vapor_pressure")
                           : nullptr),
      wind_speed_(method != SnowMethod::kTemperature ? &module.GetGrid("wind_speed") : nullptr),
      temperature_(module.GetGrid(
          module.GetGridIndexOf3("corr_temperature", "temperature", "temperature_14"))),
      precipitation_(module.GetGrid("precipitation")),
      night_temperature_(SplitsDayAndNight(module) ? module.GetGrid("temperature_night")
                                                   : temperature_) {}

}  // namespace brumo
