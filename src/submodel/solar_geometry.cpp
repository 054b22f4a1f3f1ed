/*
 * Derives the sun's declination and the equation of time from the date, and from these the hours
 * of sunrise and sunset and the sun's position. Sun times are worked out in solar time and then
 * shifted to the local clock, while a given clock hour is shifted the other way. The two functions
 * that split a time step take the result of SunriseSunset and share Divide, which brings the sun
 * times into one day before it compares them with the step.
 */
#include "submodel/solar_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace brumo {
namespace {

constexpr double kDegreesPerHour = 15;

struct SineCosine {
  explicit SineCosine(double degrees)
      : sin(std::sin(kRadiansPerDegree * degrees)), cos(std::cos(kRadiansPerDegree * degrees)) {}

  double sin;
  double cos;
};

/// Hours by which the clock is ahead of the mean solar time of the place.
double MeridianOffset(const GeographicPosition& position) {
  // With a reference meridian of 15 and a longitude of 7.5 the result is 0.5: solar noon comes
  // half an hour after clock noon.
  return (position.reference_meridian - std::fmod(position.longitude, 360)) / kDegreesPerHour;
}

double HoursAfterSunset(const DayNight& sun, double start, double end, double step_hours) {
  if (sun.sunset > sun.sunrise) {
    // The step ends in daylight, so its night hours, if any, lie before sunrise and are counted by
    // Divide.
    if (sun.sunrise < end && end < sun.sunset) return 0;
    // With sunset at 18, a step from 17 to 19 has 1 hour after it. A step from 20 to 21 does not
    // contain the sunset and counts in full.
    return start < sun.sunset && sun.sunset < end ? end - sun.sunset : step_hours;
  }
  // The night does not span midnight.
  if (end < sun.sunset) return 0;
  // Here the sun sets after midnight, say at 1, and rises at 3. A step from 0.5 to 1.5 gets 0.5
  // hours, and one from 1.5 to 2 counts in full.
  if (sun.sunset > start) return end - sun.sunset;
  return sun.sunrise > end ? step_hours : 0;
}

DayNight Divide(const SunTimes& sun, double step_end, double step_hours, double divided_hours) {
  constexpr double kWholeNightShare = 0.95;
  constexpr double kLeastDayShare = 0.05;
  const double step_start = step_end - divided_hours;

  // The shift to clock time can push sun times out of the day: -0.5 becomes 23.5 and 25 becomes 1.
  // Adding 24 first keeps the remainder from being negative.
  DayNight step = {.sunrise = std::fmod(sun.sunrise + 24, 24),
                   .sunset = std::fmod(sun.sunset + 24, 24)};
  if (step_start <= step.sunrise && step_end > step.sunrise) {
    step.before_sunrise = step.sunrise - step_start;
  }
  step.after_sunset = HoursAfterSunset(step, step_start, step_end, step_hours);

  step.night_share = (step.before_sunrise + step.after_sunset) / divided_hours;
  if (step.night_share > 1) step.night_share -= 1;
  // A night share of 0.97 becomes 1, which leaves no day and sets `is_night`; a share of 0.9 stays
  // as it is. Short nights are not rounded to 0.
  if (step.night_share > kWholeNightShare) step.night_share = 1;
  step.day_share = 1 - step.night_share;
  step.is_night = step.day_share < kLeastDayShare;
  return step;
}

}  // namespace

double SolarDeclination(int day, int month) {
  constexpr double kObliquity = 23.4;             // degrees
  constexpr double kDaysFromSolstice = 10;        // to the start of the year
  constexpr double kDaysPerRadian = 58.09155423;  // 365 / 2π
  // Lowest at day 355, where (355 + 10) / 58.09 is a full circle and the result is -23.4.
  return -kObliquity * std::cos((DayOfYear(day, month) + kDaysFromSolstice) / kDaysPerRadian);
}

double EquationOfTime(int day, int month) {
  // Minutes, on the first of each month from January to the next January.
  static constexpr std::array kOnFirstDay = {-3.2, -13.6, -12.6, -4.2, 2.8,  2.5, -3.5,
                                             -6.3, -0.3,  10.0,  16.4, 11.3, -3.2};
  month = std::clamp(month, 1, 12);
  // Interpolates linearly between two first days. For 16 January the weights are 16/31 and 15/31,
  // which gives about -8.2 minutes or -0.137 hours. The thirteenth entry serves December.
  const double length = MonthLength(month);
  return (length - day + 1) / length * kOnFirstDay[month - 1] / kMinutesPerHour +
         (day - 1.0) / length * kOnFirstDay[month] / kMinutesPerHour;
}

SunTimes SunriseSunset(int day, int month, const GeographicPosition& position) {
  const SineCosine latitude(std::fmod(position.latitude, 360));
  const SineCosine declination(SolarDeclination(day, month));
  const double x = (latitude.sin / latitude.cos) * (declination.sin / declination.cos);
  // Beyond 1 there is no sunrise or sunset on that day. The negated form also catches a NaN.
  if (!(std::abs(x) <= 1)) return {.sunrise = 24, .sunset = 0};

  // For example, latitude 50 and declination 23.4 give x = 0.516 and a half night of 3.93 hours.
  // The case x == 0 is set apart because the shortened kPi would not give exactly 6.
  const double half_night = x == 0 ? 6 : 12 / kPi * std::acos(x);  // hours
  const double to_clock_time = MeridianOffset(position) - EquationOfTime(day, month);
  return {.sunrise = half_night + to_clock_time, .sunset = 24 - half_night + to_clock_time};
}

SunPosition SolarAzimuthElevation(int day, int month, const GeographicPosition& position,
                                  double hour) {
  constexpr double kSouth = 3.14159265359;
  constexpr double kFullCircle = 6.28318530718;
  const SineCosine latitude(std::fmod(position.latitude, 360));
  const SineCosine declination(SolarDeclination(day, month));
  const double solar_time =
      std::fmod(hour - MeridianOffset(position) + EquationOfTime(day, month) + 24, 24);
  // The cosine is the same for hours equally far from noon, so the azimuth has to be mirrored for
  // the afternoon below.
  const double cos_hour_angle = std::cos((12 - solar_time) / 12 * kPi);

  // Rounding may carry the sum slightly past 1, where acos would give NaN.
  const double cos_zenith = std::clamp(
      latitude.sin * declination.sin + latitude.cos * declination.cos * cos_hour_angle, -1.0, 1.0);
  const double cos_azimuth =
      (latitude.cos * declination.sin - latitude.sin * declination.cos * cos_hour_angle) /
      std::sqrt(1 - cos_zenith * cos_zenith);
  // With the sun in the zenith the divisor above is 0 and the quotient infinite or NaN. The
  // comparison then fails and the azimuth is set to south.
  const double from_north = std::abs(cos_azimuth) < 1 ? std::acos(cos_azimuth) : kSouth;
  return {.azimuth = solar_time > 12 ? kFullCircle - from_north : from_north,
          .elevation = kPi / 2 - std::acos(cos_zenith)};
}

double SolarElevation(int day, int month, const GeographicPosition& position, double hour) {
  return std::abs(SolarAzimuthElevation(day, month, position, hour).elevation) / kRadiansPerDegree;
}

double IncidenceCosine(double azimuth1, double zenith1, double azimuth2, double zenith2) {
  return std::cos(zenith1) * std::cos(zenith2) +
         std::sin(zenith1) * std::sin(zenith2) * std::cos(azimuth2 - azimuth1);
}

DayNight DivideIntoDayAndNight(const SunTimes& sun, double end, double hours) {
  return Divide(sun, end, hours, hours);
}

DayNight DayNightFractions(const SunTimes& sun, double step_end, double step_minutes) {
  const double step_hours = step_minutes / kMinutesPerHour;
  // Of a step of 2880 minutes, only the 24 hours before its end are divided.
  return Divide(sun, step_end, step_hours, std::min<double>(step_hours, kHoursPerDay));
}

}  // namespace brumo
