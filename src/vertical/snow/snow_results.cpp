#include "vertical/snow/snow_results.h"

namespace brumo {

SnowResults::SnowResults(modelobject& module, const SnowOutputs& files)
    : albedo(module.GetGrid("albedo")),
      solid(Result::Storage(module, "snowstorage_solid", {files.solid}, files.reads_storage)),
      liquid(Result::Storage(module, "snowstorage_liquid", {files.liquid}, files.reads_storage)),
      total(Result::Storage(module, "snow_storage_total", files.total, files.reads_storage)),
      cover_days(Result::Storage(module, "days_snow", files.cover_days, files.reads_storage)),
      age(Result::Storage(module, "snow_age", files.age, files.reads_storage)),
      snowfall(module, "snow_fraction", files.snowfall),
      rain(module, "rain_fraction", files.rain),
      outflow(module, "snowcover_outflow", files.outflow),
      thaw_outflow(module, "melt_from_snowcover", files.thaw_outflow),
      recorded(module),
      written(module) {
  constexpr int kOutflowDecimals = 4;
  constexpr int kDecimals = 3;
  const ZoneTable& zones = module.zones();
  outflow.CreateStatistics("snow_melt_(effective_outflow_from_snow_cover)___", zones,
                           kOutflowDecimals);
  thaw_outflow.CreateStatistics("snow_melt_only(effective_outflow_from_snow_cover)___", zones,
                                kOutflowDecimals);
  total.CreateStatistics("snow_storage_in_mm___", zones, kDecimals);
  cover_days.CreateStatistics("snow_days____", zones, kDecimals);
  age.CreateStatistics("snow_age____", zones, kDecimals);
  snowfall.CreateStatistics("p_snow____", zones, kDecimals);
  rain.CreateStatistics("p_rain____", zones, kDecimals);
  albedo_statistics = &module.CreateStatistics(files.albedo, "albedo____", zones, kDecimals);

  for (Result* result : {&total, &outflow, &thaw_outflow, &cover_days, &age, &snowfall, &rain}) {
    recorded.Record(*result);
  }
  recorded.Record(*albedo_statistics, albedo);
  for (Result* result :
       {&total, &solid, &liquid, &cover_days, &age, &snowfall, &rain, &outflow, &thaw_outflow}) {
    written.Write(*result);
  }
}

}  // namespace brumo
