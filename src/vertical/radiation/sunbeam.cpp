/*
 * Cuts a step into equal sub-intervals and gives each a beam: the sun's direction in the middle of
 * its daylight and the energy left after the atmosphere. One sunrise and sunset serve the whole
 * step.
 */
#include "vertical/radiation/sunbeam.h"

namespace brumo {
namespace {

constexpr double kTransmissivity = 0.86;   // of the clear atmosphere
constexpr double kRelativePressure = 0.9;  // of that at sea level
constexpr double kLowestSun = 0.017;       // radians
constexpr double kOverrun = 0.01;          // hours that a centre may lie beyond the end of its step

Sunbeam SunbeamAround(double centre, double hours, const Date& date,
                      const GeographicPosition& position, const SunTimes& sun_times) {
  const DayNight parts = DivideIntoDayAndNight(sun_times, centre + hours / 2, hours);
  if (parts.is_night) return {};

  // For 5 to 7 h with sunrise at 6 h this is 6 + 1 - 1 * 0.5 = 6.5 h, halfway through the
  // daylight.
  const double middle_of_daylight = centre + parts.before_sunrise - hours / 2 * parts.night_share;
  const SunPosition sun = SolarAzimuthElevation(date.day, date.month, position, middle_of_daylight);
  Sunbeam beam = {.is_night = false,
                  .sun = sun,
                  .direction = Direction::Of(sun.azimuth, kPi / 2 - sun.elevation)};
  // Towards the horizon `up` nears 0 and the air mass grows without bound. A lower sun keeps zero
  // energy, though the beam still counts as day.
  if (sun.elevation > kLowestSun) {
    const double air_mass = kRelativePressure / beam.direction.up;
    beam.energy = kSolarConstant * std::pow(kTransmissivity, air_mass) * hours * parts.day_share;
  }
  return beam;
}

}  // namespace

std::vector<Sunbeam> SunbeamsOfStep(const Date& date, const GeographicPosition& position,
                                    double step_end, double step_hours, int splittings) {
  const SunTimes sun_times = SunriseSunset(date.day, date.month, position);
  const double hours = step_hours / splittings;
  std::vector<Sunbeam> beams;
  // A step of 1 h in 4 parts has centres at 0.125 to 0.875 h; the next, 1.125 h, fails the test.
  for (int k = 0; (k + 0.5) * hours < step_hours + kOverrun; ++k) {
    const double centre = step_end - step_hours + (k + 0.5) * hours;
    beams.push_back(SunbeamAround(centre, hours, date, position, sun_times));
  }
  return beams;
}

}  // namespace brumo
