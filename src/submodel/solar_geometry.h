// Where the sun stands. Every year has 365 days here.
#pragma once

#include "core/base/date.h"
#include "core/base/run_settings.h"

namespace brumo {

/// To nine decimals only, as in the runs with which existing models were calibrated.
inline constexpr double kPi = 3.141592653;
inline constexpr double kRadiansPerDegree = kPi / 180;
inline constexpr double kDegreesPerRadian = 57.29577952383886;

inline constexpr double kSolarConstant = 1367;  // W/m²

/// In degrees.
double SolarDeclination(int day, int month);

/// Solar time minus mean time, in hours.
double EquationOfTime(int day, int month);

struct SunTimes {
  double sunrise = 0;  // local clock hours
  double sunset = 0;   // local clock hours
};

/// In polar day and polar night the sun rises at 24 and sets at 0.
SunTimes SunriseSunset(int day, int month, const GeographicPosition& position);

struct SunPosition {
  double azimuth = 0;    // radians from north through east
  double elevation = 0;  // radians, negative below the horizon
};

/// At the local clock time `hour`.
SunPosition SolarAzimuthElevation(int day, int month, const GeographicPosition& position,
                                  double hour);

/// The angle between the sun and the horizon in degrees, positive also at night.
double SolarElevation(int day, int month, const GeographicPosition& position, double hour);

/// The cosine of the angle between two directions, such as a slope's normal and the sun. Radians.
double IncidenceCosine(double azimuth1, double zenith1, double azimuth2, double zenith2);

/// How a time step divides into day and night.
struct DayNight {
  double sunrise = 0;         // local clock hours, 0 to 24
  double sunset = 0;          // local clock hours, 0 to 24
  double before_sunrise = 0;  // hours of the step
  double after_sunset = 0;    // hours of the step
  double day_share = 0;
  double night_share = 0;
  bool is_night = false;
};

/// For the `hours` that end at the hour `end`.
DayNight DivideIntoDayAndNight(const SunTimes& sun, double end, double hours);

/// For the step of `step_minutes` that ends at the hour `step_end`. A step longer than a day is
/// divided as one day is.
DayNight DayNightFractions(const SunTimes& sun, double step_end, double step_minutes);

}  // namespace brumo
