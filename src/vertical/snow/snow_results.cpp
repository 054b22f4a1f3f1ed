/*
 * Starts the snow model's statistics files and registers its grids, then ties the two together.
 * `SnowStatistics` is built first, and `SnowResults` takes its references and gives each to the
 * matching result. The results then enter two collections: `recorded` feeds the statistics files,
 * and `written` serves the write codes of the grids.
 */
#include "vertical/snow/snow_results.h"

namespace brumo {
namespace {

constexpr int kOutflowDecimals = 4;
constexpr int kDecimals = 3;

zonalstatistic& Start(modelobject& module, const StatisticsOutput& file, std::string_view title,
                      int decimals = kDecimals) {
  return module.CreateStatistics(file, title, module.zones(), decimals);
}

}  // namespace

// The references are bound in the order in which the header declares them, whatever the order
// here, so moving a member there changes the order in which the files are started.
SnowStatistics::SnowStatistics(modelobject& module, const SnowOutputs& files)
    : outflow(Start(module, files.outflow.statistics,
                    "snow_melt_(effective_outflow_from_snow_cover)___", kOutflowDecimals)),
      thaw_outflow(Start(module, files.thaw_outflow.statistics,
                         "snow_melt_only(effective_outflow_from_snow_cover)___", kOutflowDecimals)),
      total(Start(module, files.total.statistics, "snow_storage_in_mm___")),
      cover_days(Start(module, files.cover_days.statistics, "snow_days____")),
      age(Start(module, files.age.statistics, "snow_age____")),
      snowfall(Start(module, files.snowfall.statistics, "p_snow____")),
      rain(Start(module, files.rain.statistics, "p_rain____")),
      albedo(Start(module, files.albedo, "albedo____")) {}

// The five storages take `reads_storage`; precipitation and outflow belong to a single step and do
// not. Solid and liquid have settings for a grid alone, hence the braces, and so they join only
// the second list below.
SnowResults::SnowResults(modelobject& module, const SnowOutputs& files,
                         const SnowStatistics& statistics, Grid& albedo)
    : albedo(albedo),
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
  outflow.UseStatistics(statistics.outflow);
  thaw_outflow.UseStatistics(statistics.thaw_outflow);
  total.UseStatistics(statistics.total);
  cover_days.UseStatistics(statistics.cover_days);
  age.UseStatistics(statistics.age);
  snowfall.UseStatistics(statistics.snowfall);
  rain.UseStatistics(statistics.rain);

  for (Result* result : {&total, &outflow, &thaw_outflow, &cover_days, &age, &snowfall, &rain}) {
    recorded.Record(*result);
  }
  // The albedo is a borrowed grid and not a `Result`, so its statistics are passed along with it.
  recorded.Record(statistics.albedo, albedo);
  for (Result* result :
       {&total, &solid, &liquid, &cover_days, &age, &snowfall, &rain, &outflow, &thaw_outflow}) {
    written.Write(*result);
  }
}

}  // namespace brumo
