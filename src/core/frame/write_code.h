// What a grid's write code asks for, and the names of the files; see docs/write-codes.md.
#pragma once

#include <string>
#include <string_view>

#include "core/base/date.h"

namespace brumo {

enum class Period { kNever, kStep, kDay, kMonth, kYear, kRun };

/// A step's date, and the periods that end with it.
struct StepTime {
  Date date;
  bool ends_day = false;
  bool ends_month = false;
  bool ends_year = false;
  bool ends_run = false;

  bool Ends(Period period) const;
};

enum class Naming { kPlain, kDated, kFilled };
enum class Aggregate { kNone, kSum, kMean };

/// The four digits of a write code, decoded.
struct WriteCode {
  explicit WriteCode(int code);

  int digits = 0;                       // as the control file gives them
  Period grid_period = Period::kNever;  // units
  Naming naming = Naming::kPlain;
  Aggregate aggregate = Aggregate::kNone;  // tens
  Period aggregate_period = Period::kNever;
  bool minimum = false;  // hundreds
  bool maximum = false;
  Aggregate vegetation = Aggregate::kNone;  // thousands
};

/// The names below replace all of `name` from the first "." of its last component on.
std::string GridFileName(std::string_view name, Naming naming, const Date& date);
std::string StackFileName(std::string_view name, Naming naming, const Date& date);
std::string AggregateFileName(std::string_view name, Aggregate aggregate, Period period,
                              const Date& date);
std::string VegetationFileName(std::string_view name, Aggregate aggregate, const Date& date);
std::string MinimumFileName(std::string_view name);
std::string MaximumFileName(std::string_view name);

}  // namespace brumo
