// Model dates and the calendar.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include "core/base/units.h"

namespace brumo {

inline constexpr double kMinutesPerHalfDay = 720;

/// A time stamp as the input files give it. It is never normalised: hour 24 of one day and hour 0
/// of the next are different dates.
struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;

  friend bool operator==(const Date&, const Date&) = default;
};

/// The date of the single step of a run without meteorological inputs.
inline constexpr Date kNoDate = {-9999, -9999, -9999, -9999};

/// A number that orders dates. Differences of keys are not durations.
constexpr std::int64_t DateKey(const Date& date) {
  return date.year * std::int64_t{93000} + date.month * std::int64_t{7750} +
         date.day * std::int64_t{250} + date.hour;
}

constexpr std::weak_ordering operator<=>(const Date& a, const Date& b) {
  return DateKey(a) <=> DateKey(b);
}

/// Years of up to three digits count from 1900.
constexpr int FullYear(int year) { return year <= 999 ? year + 1900 : year; }

bool IsLeapYear(int year);

/// In days; 0 for a month outside 1..12.
int MonthLength(int month, bool leap_year = false);

/// 1 for the first of January.
int DayOfYear(int day, int month, bool leap_year = false);

/// "5.3.2013 24. h", as dates appear in messages.
std::string DateText(const Date& date);

/// Appends the four columns with which the rows of output tables begin.
void AppendDateColumns(std::string& row, const Date& date);

/// The time on the computer's clock, in a format of strftime.
std::string LocalTimeText(const char* format);

}  // namespace brumo
