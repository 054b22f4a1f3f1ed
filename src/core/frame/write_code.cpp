/*
 * Decodes the decimal digits of a write code into periods, naming and aggregates, and builds the
 * file names that go with them. The two tables are indexed directly by a digit, so their order is
 * the meaning of the code. `StepTime::Ends` then decides whether a decoded period closes with a
 * step, and the name functions put the date and the kind of output into the stem of the configured
 * name.
 */
#include "core/frame/write_code.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "core/base/text.h"

namespace brumo {
namespace {

// Indexed by the units digit; 9 behaves like 0 and writes no grid.
constexpr std::array<std::pair<Period, Naming>, 10> kUnitsDigit = {{
    {Period::kNever, Naming::kPlain},
    {Period::kStep, Naming::kPlain},
    {Period::kStep, Naming::kDated},
    {Period::kRun, Naming::kPlain},
    {Period::kDay, Naming::kPlain},
    {Period::kDay, Naming::kDated},
    {Period::kMonth, Naming::kDated},
    {Period::kYear, Naming::kDated},
    {Period::kStep, Naming::kFilled},
    {Period::kNever, Naming::kPlain},
}};

// Indexed by the tens digit. With 9 a sum is kept but its period never ends, so it is not written.
constexpr std::array<std::pair<Aggregate, Period>, 10> kTensDigit = {{
    {Aggregate::kNone, Period::kNever},
    {Aggregate::kSum, Period::kRun},
    {Aggregate::kSum, Period::kYear},
    {Aggregate::kSum, Period::kMonth},
    {Aggregate::kSum, Period::kDay},
    {Aggregate::kMean, Period::kRun},
    {Aggregate::kMean, Period::kYear},
    {Aggregate::kMean, Period::kMonth},
    {Aggregate::kMean, Period::kDay},
    {Aggregate::kSum, Period::kNever},
}};

/// The directory and at most `longest` characters of the file name before its first ".".
std::string Stem(std::string_view name, std::size_t longest = std::string_view::npos) {
  // Without a "/" `rfind` gives npos, and adding 1 wraps it to 0. In "out/a.b/et.grd" the base is
  // 8 and the first "." from there is at 10, so the stem is "out/a.b/et": dots in directories do
  // not count.
  const std::size_t base = name.rfind('/') + 1;
  const std::size_t length = std::min(name.find('.', base), name.size()) - base;
  return std::string(name.substr(0, base + std::min(length, longest)));
}

std::string DateStamp(const Date& date) {
  return Printf("%04d%02d%02d.%03d", date.year, date.month, date.day, date.hour);
}

const char* Extension(Aggregate aggregate) {
  return aggregate == Aggregate::kSum ? ".sum" : ".mit";
}

}  // namespace

// `kStep` ends with every step and `kNever` with none.
bool StepTime::Ends(Period period) const {
  return period == Period::kStep || (period == Period::kDay && ends_day) ||
         (period == Period::kMonth && ends_month) || (period == Period::kYear && ends_year) ||
         (period == Period::kRun && ends_run);
}

// A negative code leaves every output off. 2361 gives the plain grid each step (1), a yearly mean
// (6), both extremes (3) and a vegetation mean (2). Any other nonzero thousands digit gives a
// vegetation sum.
WriteCode::WriteCode(int code) : digits(code) {
  if (code < 0) return;
  std::tie(grid_period, naming) = kUnitsDigit[code % 10];
  std::tie(aggregate, aggregate_period) = kTensDigit[code / 10 % 10];
  const int hundreds = code / 100 % 10;
  minimum = hundreds == 1 || hundreds == 3;
  maximum = hundreds == 2 || hundreds == 3;
  const int thousands = code / 1000 % 10;
  if (thousands != 0) vegetation = thousands == 2 ? Aggregate::kMean : Aggregate::kSum;
}

std::string GridFileName(std::string_view name, Naming naming, const Date& date) {
  // For hour 6 of 5 March 2001, "et.grd" becomes "et_20010305.006". The other namings keep the
  // extension: "et.grd" or "et.grd.filled".
  if (naming == Naming::kDated) return Concat(Stem(name), "_", DateStamp(date));
  return Concat(name, naming == Naming::kFilled ? ".filled" : "");
}

std::string StackFileName(std::string_view name, Naming naming, const Date& date) {
  // Only dated names are cut: "soilmoist.grd" becomes "soil20010305.006", without an underscore.
  constexpr std::size_t kLongestStem = 4;
  return naming == Naming::kDated ? Stem(name, kLongestStem) + DateStamp(date) : std::string(name);
}

std::string AggregateFileName(std::string_view name, Aggregate aggregate, Period period,
                              const Date& date) {
  if (period == Period::kRun) return Stem(name) + Extension(aggregate);
  // A yearly sum for 2001 is "et_0100.sum", with 00 for the month; March gives "et_0103.sum", and
  // 5 March "et_0103.05s".
  const std::string stem =
      Stem(name) + Printf("_%02d%02d", date.year % 100, period == Period::kYear ? 0 : date.month);
  if (period != Period::kDay) return stem + Extension(aggregate);
  return stem + Printf(".%02d%c", date.day, aggregate == Aggregate::kSum ? 's' : 'm');
}

std::string VegetationFileName(std::string_view name, Aggregate aggregate, const Date& date) {
  return Stem(name) + Printf("_%04d_vegper", date.year % 100) + Extension(aggregate);
}

std::string MinimumFileName(std::string_view name) { return Stem(name) + ".min"; }

std::string MaximumFileName(std::string_view name) { return Stem(name) + ".max"; }

}  // namespace brumo
