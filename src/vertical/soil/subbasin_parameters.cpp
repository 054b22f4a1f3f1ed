/*
 * Reads the parameter table, whose first row names subbasin codes and whose other rows hold one
 * parameter each. A column applies to its own subbasin and to those after it, up to the next code.
 * `ReadColumnStarts` works out where the columns begin; `ReadSubbasinParameters` then reads row by
 * row, converts each entry for the time step and copies it to the subbasins without a column.
 */
#include "vertical/soil/subbasin_parameters.h"

#include <array>
#include <cmath>

#include "core/base/date.h"

namespace brumo {
namespace {

constexpr std::string_view kErrorHead = "\n-----------------error------------\n";
constexpr std::string_view kHelp =
    "\npossible error by using the same parameters\nfor groups of subbasins:\n"
    "at least the first AND the last subbasin code have\n"
    "to be specified with all their parameters like this:\n"
    "(if the smallest code is 1 and the largest code is 8)\n"
    "1\t8\n3\t3\n8\t8\n14\t14\n0.4\t0.4\n0.01\t0.01\n0.1\t0.1\n..\t..\n"
    "Then, to all subcatchments with zone-codes ranging from 1 to 7 the \n"
    "parameters of subbasin 1 will be assigned!";

// From the table's units to those of the equations, for a step of `dt` minutes.

double AsRead(double value, double /*dt*/) { return value; }

// Takes a time step it does not need, to fit `Row::convert`.
double Millimetres(double metres, double /*dt*/) { return metres * 1000; }

/// A storage constant of next to nothing stands for one hour.
double Minutes(double hours, double /*dt*/) {
  constexpr double kLeastHours = 0.001;
  // Zero and negative constants are caught too; they would make exp(-dt / k) divide by zero or let
  // the storage grow. 0.0005 hours gives 60 minutes, 0.5 hours gives 30.
  return (hours < kLeastHours ? 1 : hours) * kMinutesPerHour;
}

// The exponential is taken here once, whereas the constants converted by `Minutes` go through it
// in `LinearStorageOutflow`. For 10 hours and a step of 60 minutes, 0.905 of the storage stays.
double Retention(double hours, double dt) { return std::exp(-dt / Minutes(hours, dt)); }

// 0.6 mm per hour is 0.1 mm in a step of 10 minutes.
double PerStep(double per_hour, double dt) { return per_hour * dt / kMinutesPerHour; }

/// Rain is not even within a long step, so a threshold of intensity grows slower than the step.
double ThresholdPerStep(double per_hour, double dt) {
  constexpr double kExponent = 0.6;
  // A threshold of 10 mm per hour stays 10 mm for an hourly step, but becomes about 67 mm for a
  // daily one, not 240.
  return per_hour * std::pow(dt / kMinutesPerHour, kExponent);
}

struct Row {
  std::string_view name;
  double SubbasinParameters::*field;
  double (*convert)(double value, double dt);
};

using P = SubbasinParameters;
// Rows are recognised by their position in the table alone; the names serve the messages. A new
// row here means a new line in the control file.
constexpr std::array<Row, 14> kRows = {{
    {"m", &P::m, Millimetres},
    {"Tkorr", &P::Tkorr, AsRead},
    {"Kkorr", &P::Kkorr, AsRead},
    {"k_ELS_QD", &P::k_ELS_QD, Minutes},
    {"SHmax", &P::SHmax, AsRead},
    {"k_ELS_QI", &P::kQI, Retention},
    {"k_ELS_QBB", &P::k_ELS_QBB, Minutes},
    {"alpha", &P::alpha, PerStep},
    {"QBBini", &P::QBBini, AsRead},
    {"SUZini", &P::SUZini, AsRead},
    {"SDini", &P::SDini, AsRead},
    {"Pgrenz", &P::Pgrenz, ThresholdPerStep},
    {"Rrueck", &P::Rrueck, AsRead},
    {"QDsnow", &P::QDsnow, AsRead},
}};

// Must not return: the callers use the value they failed to read right after the check.
[[noreturn]] void TableError(const SectionReader& section, const auto&... pieces) {
  section.diag().Fatal(ErrorCode::kSubbasinTable, kErrorHead, pieces...);
}

/// Reads the codes row and tells for every subbasin whether a column starts at it.
std::vector<bool> ReadColumnStarts(SectionReader& section, const ZoneTable& subbasins,
                                   std::string_view control_file_name) {
  std::vector<bool> starts(subbasins.count() + 1);
  int previous = 0;
  // Ends only when the last subbasin has its column, which is why its code must be in the row.
  // With codes 1, 2, 3 and 8 in the model, the row "1 3 8" starts columns at subbasins 1, 3 and 4,
  // and subbasin 2 shares the first.
  while (previous < subbasins.count()) {
    const std::optional<int> code = section.scanner().Int();
    if (!code) {
      TableError(section, "error reading code[",
                 previous == 0 ? subbasins.count() + 1 : subbasins[previous].code, "] for ",
                 section.module_name(), kHelp);
    }
    const int zone = *code > 0 ? subbasins.ZoneOfCode(*code) : 0;
    if (zone == 0) {
      TableError(section, "error! there is no code ", *code, " (from ", control_file_name,
                 ") for a subbasin in ", section.module_name(), kHelp);
    }
    // Catches repeated codes as well. The entries of a row are handed out in ascending order of
    // the subbasins, so columns in another order would end up at the wrong ones.
    if (zone <= previous) {
      section.Refuse(ErrorCode::kSubbasinTable, "the subbasin code ", *code, " follows ",
                     subbasins[previous].code, "; expected ascending codes");
    }
    if (previous == 0 && zone == 2) {
      section.Refuse(ErrorCode::kSubbasinTable, "the codes start at ", *code,
                     ", which leaves subbasin ", subbasins[1].code, " without a column", kHelp);
    }
    // Subbasin 1 must have a start, as there is none before it to copy from.
    starts[previous == 0 ? 1 : zone] = true;
    previous = zone;
  }
  section.scanner().RestOfLine();
  return starts;
}

double ReadEntry(SectionReader& section, const Row& row, int code) {
  const bool is_m = row.field == &P::m;
  const std::optional<double> value = section.scanner().Double();
  if (!value) {
    TableError(section, "error reading ", row.name, "[", code, "] for ", section.module_name(),
               kHelp, is_m ? "\n" : "");
  }
  // `BaseFlow` divides by m, so zero ends the run just as a negative value does. The check sees
  // the value as it stands in the table, before conversion.
  if (is_m && *value <= 0) {
    section.diag().Fatal(ErrorCode::kRecessionParameter, "recession parameter m for subbasin ",
                         code, " is negative! (", *value, ")");
  }
  return *value;
}

}  // namespace

SubbasinParameterTable ReadSubbasinParameters(SectionReader& section, const ZoneTable& subbasins,
                                              double dt, std::string_view control_file_name) {
  const std::vector<bool> column_starts = ReadColumnStarts(section, subbasins, control_file_name);
  SubbasinParameterTable table(subbasins.count() + 1);
  for (const Row& row : kRows) {
    for (int zone = 1; zone <= subbasins.count(); ++zone) {
      // Relies on ascending subbasins: the one before is already filled, and with a converted
      // value, so a copy is not converted again.
      table[zone].*row.field = column_starts[zone]
                                   ? row.convert(ReadEntry(section, row, subbasins[zone].code), dt)
                                   : table[zone - 1].*row.field;
    }
    section.scanner().RestOfLine();
  }
  return table;
}

}  // namespace brumo
