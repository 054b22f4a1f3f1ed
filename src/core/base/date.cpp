/*
 * Does the calendar arithmetic and formats dates for messages, output rows and the log.
 */
#include "core/base/date.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "core/base/text.h"

namespace brumo {

bool IsLeapYear(int year) {
  constexpr int kCalendarCycle = 400;  // years; keeps any int within the range of chrono::year
  // Leap years repeat every 400 years, so the remainder decides: 2100 gives 100, no leap year, and
  // 2000 gives 0, a leap year.
  return std::chrono::year(year % kCalendarCycle).is_leap();
}

int MonthLength(int month, bool leap_year) {
  static constexpr std::array kLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kLengths[month - 1] + (month == 2 && leap_year ? 1 : 0);
}

int DayOfYear(int day, int month, bool leap_year) {
  // Adds the lengths of the months before this one: 1 March of a leap year is 1 + 31 + 29 = 61.
  // The cap at 13 ends the loop after December for larger months.
  for (int earlier = 1; earlier < std::min(month, 13); ++earlier) {
    day += MonthLength(earlier, leap_year);
  }
  return day;
}

std::string DateText(const Date& date) {
  return Concat(date.day, ".", date.month, ".", date.year, " ", date.hour, ". h");
}

void AppendDateColumns(std::string& row, const Date& date) {
  AppendInteger(row, date.year, 2);
  for (const int column : {date.month, date.day, date.hour}) {
    row += '\t';
    AppendInteger(row, column, 2);
  }
}

std::string LocalTimeText(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills a local structure, unlike localtime, whose shared result other threads could overwrite.
  localtime_r(&now, &local);
  std::ostringstream text;
  text << std::put_time(&local, format);
  return text.str();
}

}  // namespace brumo
