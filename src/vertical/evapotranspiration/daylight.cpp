/*
 * Gives each cell its global radiation, sunshine and clearness for a step. StartStep must come
 * first: it splits the step into day and night, and sets the limit and the clear sky that
 * StepByDay reads. In steps shorter than half a day, one grid collects the sunshine from dawn on
 * and then holds its mean through the night.
 */
#include "vertical/evapotranspiration/daylight.h"

#include "core/cells/cell_loop.h"

namespace brumo {

Daylight::Daylight(teilmodellklasse& module, const EvapotranspirationSettings& settings,
                   EvaporationInputs& inputs)
    : module_(module),
      settings_(settings),
      inputs_(inputs),
      follows_days_(settings.step_minutes < kMinutesPerHalfDay),
      sunshine_sum_(
          module.RegisterGrid({"SSDTemp", "SSDTemp"}, Grid(module.domain(), kUnknownSunshine))
              .grid) {}

void Daylight::StartStep() {
  constexpr double kMostIrradiance = 1260;  // W/m²
  const Date& date = module_.date();
  const GeographicPosition& position = module_.settings().position;
  const double step_end = std::trunc(date.hour + position.time_shift) + module_.GetShiftHours();
  const double step_hours = settings_.step_minutes / kMinutesPerHour;
  parts_ = DayNightFractions(SunriseSunset(date.day, date.month, position), step_end,
                             settings_.step_minutes);
  if (follows_days_) FollowDay();
  if (parts_.is_night || !settings_.needs_radiation()) return;

  // An upper limit for the cells of this step: 24 hours with a day share of 0.5 give 1260 * 24 *
  // 0.5 = 15120 Wh/m².
  most_radiation_ = kMostIrradiance * step_hours * parts_.day_share;
  // With both inputs measured, no result of StepByDay depends on the clear sky.
  if (!inputs_.radiation || !inputs_.sunshine) {
    clear_sky_ = {date, position, parts_, step_end, step_hours, settings_.transmissivity.At(date)};
  }
  // Saves the measured values before StepByDay overwrites them with those on the slope.
  if (inputs_.radiation && inputs_.radiation_correction) inputs_.WillChange(*inputs_.radiation);
}

void Daylight::FollowDay() {
  if (!parts_.is_night) {
    if (steps_since_dawn_++ == 0) sunshine_sum_.Fill(0);
  } else if (steps_since_dawn_ > 0) {
    // Three daylit steps with 0.2, 0.6 and 0.7 sum to 1.5 and leave a mean of 0.5. The count then
    // returns to 0, so that the later steps of the same night do not divide again.
    ForEachCell(module_.domain(), [&](Cell cell) { sunshine_sum_[cell] /= steps_since_dawn_; });
    steps_since_dawn_ = 0;
  }
}

CellLight Daylight::StepByDay(Cell cell) {
  const SunshineRelation& relation = settings_.sunshine;
  const double clear_sky = ClearSkyRadiation(cell);
  CellLight light;
  if (inputs_.sunshine) {
    light.sunshine = (*inputs_.sunshine)[cell];
    light.clearness = relation.Clearness(light.sunshine);
  } else if (clear_sky > 0) {
    // Must be taken before the correction below overwrites the cell, since clearness refers to
    // level ground.
    light.clearness = (*inputs_.radiation)[cell] / clear_sky;
    light.sunshine = relation.Sunshine(light.clearness);
  }
  sunshine_sum_[cell] += light.sunshine;

  const Grid* correction = inputs_.radiation_correction;
  if (inputs_.radiation) {
    double& measured = (*inputs_.radiation)[cell];
    if (correction) measured = relation.OnSlope(measured, light.sunshine, (*correction)[cell]);
    light.global_radiation = measured;
  } else {
    const double factor = correction ? (*correction)[cell] : 1;
    light.global_radiation = relation.Clearness(light.sunshine, factor) * clear_sky;
  }
  light.global_radiation = std::min(light.global_radiation, most_radiation_);
  return light;
}

double Daylight::ClearSkyRadiation(Cell cell) const {
  if (!clear_sky_.has_sun()) return 0;
  return clear_sky_.Radiation(inputs_.PressureAt(cell, (*inputs_.temperature)[cell]));
}

}  // namespace brumo
