#include "setup/general_settings.h"

#include <algorithm>
#include <functional>

namespace brumo {
namespace {

/// Ends the line of a value that has just been scanned, and the run if there was none.
template <typename Value>
Value Required(SectionReader& section, std::optional<Value> value, std::string_view caption) {
  if (!value) ControlFileError(section.diag(), caption, "");
  section.scanner().RestOfLine();
  return *value;
}

/// As `Required`, but a line without a number means 0.
template <typename Value>
Value OrZero(SectionReader& section, std::optional<Value> value) {
  section.scanner().RestOfLine();
  return value.value_or(0);
}

void ReadKeyLine(std::string_view line, RunSettings& settings) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  Scanner value(line.substr(equals + 1));
  const auto read_flag = [&](bool& flag) {
    const int number = value.Int().value_or(-1);
    if (number == 0 || number == 1) flag = number == 1;
  };

  if (Contains(line, "WriteAsciiGrids")) {
    read_flag(settings.write_ascii_grids);
  } else if (Contains(line, "WriteDoubleGrids")) {
    read_flag(settings.write_double_grids);
  } else if (Contains(line, "InitialStateDirectory")) {
    settings.input_directory = value.Word().value_or("");
  } else if (Contains(line, "DefaultOutputDirectory")) {
    settings.output_directory = value.Word().value_or("");
  }
}

void ReadOutputInterval(SectionReader section, RunSettings& settings) {
  Scanner& scanner = section.scanner();
  settings.output_interval = Required(section, scanner.Int(), "output control");
  settings.search_warning = OrZero(section, scanner.Int()) != 0;
  settings.discharge_unit = OrZero(section, scanner.Int()) == 1
                                ? DischargeUnit::kCubicMetresPerSecond
                                : DischargeUnit::kMillimetresPerStep;
  settings.min_to_int_end = std::max(0.0, OrZero(section, scanner.Double()));

  while (const std::optional<std::string_view> line = scanner.Line()) {
    if (Trim(*line).empty() || !scanner.AtLineStart()) break;
    ReadKeyLine(*line, settings);
  }
}

std::vector<int> ReadOutputList(SectionReader section) {
  const std::optional<int> count = section.scanner().Int();
  if (!count) ControlFileError(section.diag(), "number of subbasins in output list", "");
  std::vector<int> codes;
  while (std::ssize(codes) < *count) {
    codes.push_back(Required(section, section.scanner().Int(), "codes in output-list"));
  }
  if (std::ranges::adjacent_find(codes, std::greater_equal()) != codes.end()) {
    section.diag().Fatal(ErrorCode::kOutputListOrder,
                         "\nError in control file: order of subbasin codes in output_list!\n"
                         "if output should be written for a specified set of subbasins,\n"
                         "(specified by a statcode of 5 for averaging in time or 6 for summing in "
                         "time)\nthan the codes has to be arranged in ascendend order\n"
                         ".look in [output_list]\n");
  }
  return codes;
}

GeographicPosition ReadCoordinates(SectionReader section) {
  const auto read = [&](std::string_view caption) {
    return Required(section, section.scanner().Double(), caption);
  };
  return {.latitude = read("geographic latitude"),
          .longitude = read("geographic longitude"),
          .reference_meridian = read("reference meridian"),
          .time_shift = read("time shift of data time to lokal time")};
}

std::vector<std::string> ReadMeteoNames(const modelobject& module) {
  SectionReader section = module.FindSection("[meteo_data_count]");
  const int count =
      Required(section, section.scanner().Int(), "number of meteorological variables");
  section = module.FindSection("[meteo_names]");
  std::vector<std::string> names;
  while (std::ssize(names) < count) {
    names.emplace_back(Required(section, section.scanner().Word(), "names in [meteo_names]"));
  }
  return names;
}

/// Moves an impossible month or day to the nearest possible one, with a February of 29 days if
/// `leap_february`. The year must be full.
Date NearestValidDate(Date date, bool leap_february) {
  date.month = std::clamp(date.month, 1, 12);
  date.day = std::clamp(date.day, 1, MonthLength(date.month, leap_february));
  return date;
}

}  // namespace

RunSettings ReadOutputSettings(const modelobject& module) {
  RunSettings settings;
  ReadOutputInterval(module.FindSection("[output_interval]"), settings);
  settings.output_list = ReadOutputList(module.FindSection("[output_list]"));
  settings.position = ReadCoordinates(module.FindSection("[coordinates]"));
  settings.meteo_names = ReadMeteoNames(module);
  return settings;
}

void ReadModelTime(SectionReader section, RunSettings& settings) {
  Date start;
  start.hour = section.ReadValue<int>("starting hour in ");
  start.day = section.ReadValue<int>("starting day in ");
  start.month = section.ReadValue<int>("starting month in ");
  start.year = section.ReadValue<int>("starting year in ");
  Date end;
  end.hour = section.ReadValue<int>("end hour in ");
  end.day = section.ReadValue<int>("and day in ");
  end.month = section.ReadValue<int>("end month in ");
  end.year = section.ReadValue<int>("end year in ");
  start.year = FullYear(start.year);
  end.year = FullYear(end.year);
  // Both days are checked against the end year's February: a 29 February of a common year stays
  // at the start of a run that ends in a leap year, and no meteorological file holds that date.
  // A 29 February of a leap year stays too, where the end year's calendar would start the run a
  // day before the one asked for.
  const bool leap_end = IsLeapYear(end.year);
  settings.start = NearestValidDate(start, leap_end || IsLeapYear(start.year));
  settings.end = NearestValidDate(end, leap_end);
}

}  // namespace brumo
