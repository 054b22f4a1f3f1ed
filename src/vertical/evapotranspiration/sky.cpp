/*
 * Finds the clearness at which sunshine begins, the seasonal transmissivity and the sun's course
 * over a step. ClearSky stores energy and extinction per piece, so that Radiation needs only the
 * pressure of a cell.
 */
#include "vertical/evapotranspiration/sky.h"

namespace brumo {

std::vector<double> SolveQuadratic(double p, double q) {
  const double discriminant = p * p / 4 - q;
  if (discriminant > 0) return {-p / 2 - std::sqrt(discriminant), -p / 2 + std::sqrt(discriminant)};
  if (discriminant == 0) return {-p / 2};
  return {};
}

std::optional<double> SunshineThreshold(const std::array<double, 4>& CS) {
  std::vector<double> candidates;
  if (CS[3] != 0) {
    // The roots of the cubic's derivative, 3·CS[3]·x² + 2·CS[2]·x + CS[1], divided by its leading
    // coefficient.
    candidates = SolveQuadratic(2 * CS[2] / (3 * CS[3]), CS[1] / (3 * CS[3]));
  } else if (CS[2] != 0) {
    candidates = SolveQuadratic(CS[1] / CS[2], CS[0] / CS[2]);
  } else if (CS[1] != 0) {
    candidates = {-CS[0] / CS[1]};
  }
  std::optional<double> largest;
  for (const double x : candidates) {
    // The candidates ascend, so the last one in range is the largest.
    if (x >= 0 && x <= 1) largest = x;
  }
  return largest;
}

double Transmissivity::At(const Date& date) const {
  constexpr double kPiOfTheSeason = 3.14159265359;  // rounded, as calibrated runs had it
  // 21 December gives 366.5, about a full turn, and 21 June 183.5, about half a turn.
  const double days_since_solstice = 30.5 * (date.month - 1.0) + 10 + date.day;
  return mean + amplitude * std::cos(2 * kPiOfTheSeason * days_since_solstice / 365);
}

ClearSky::ClearSky(const Date& date, const GeographicPosition& position, const DayNight& parts,
                   double step_end, double step_hours, double transmissivity) {
  constexpr double kLowestSun = 0.017;   // cos Z
  constexpr double kNegligible = 0.001;  // hours
  const double followed_hours = std::min<double>(step_hours, kHoursPerDay);
  // A step of 48 hours follows its last 24 and counts each piece twice.
  const double days = step_hours / followed_hours;
  const double daylight = followed_hours * parts.day_share;
  const double dawn = step_end - followed_hours + parts.before_sunrise;
  // 10.5 hours make 11 pieces, while 10.0005 still make 10. At least one piece avoids a division
  // by 0.
  const int count = std::clamp(Truncate(std::ceil(daylight - kNegligible)), 1, kHoursPerDay);
  const double hours = daylight / count;

  const auto cos_zenith_of = [&](int piece) {
    const double middle = dawn + (piece + 0.5) * hours;
    const SunPosition sun = SolarAzimuthElevation(date.day, date.month, position, middle);
    return std::cos(kPi / 2 - sun.elevation);
  };
  // If the sun is this low even in the middle piece, the step has no sun at all.
  if (cos_zenith_of(count / 2) <= kLowestSun) return;
  for (int piece = 0; piece < count; ++piece) {
    const double cos_zenith = cos_zenith_of(piece);
    if (cos_zenith <= 0) continue;
    pieces_.push_back({.above = kSolarConstant * cos_zenith * hours * days,
                       .extinction = std::log(transmissivity) / (kSeaLevelPressure * cos_zenith)});
  }
}

}  // namespace brumo
