/*
 * Gives a land use's albedo on a day of the 366-day year, interpolated between its fix points, and
 * converts dates to such days.
 */
#include "tables/landuse_entry.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "core/base/errors.h"
#include "core/base/text.h"
#include "tables/season.h"

namespace brumo {

double LanduseEntry::GetAlbedoForDate(const Date& date, const Site& site) const {
  return GetAlbedoForDay(JulianDay(date), site);
}

double LanduseEntry::GetAlbedoForDay(int julian_day, const Site& site) const {
  // Equal values, as in a one-line entry, need no season, so the site's fix points are not worked
  // out.
  if (std::ranges::adjacent_find(Albedo, std::not_equal_to()) == Albedo.end()) return Albedo[0];
  return Season(*this, site).SegmentOf(julian_day).Interpolate(Albedo);
}

int JulianDay(const Date& date) {
  // Summed in 64 bits, so that an extreme day reaches the range check.
  const std::int64_t day = std::int64_t{date.day} + DayOfYear(0, date.month, IsLeapYear(date.year));
  if (day < 0 || day > kFixPointYear) {
    throw Failure(ErrorCode::kJulianDay,
                  Concat("the date ", DateText(date), " falls on day ", day,
                         " of its year, where the land use expects 0 to ", kFixPointYear,
                         "; check the dates of the meteorological files and of [model_time]"));
  }
  return static_cast<int>(day);
}

}  // namespace brumo
