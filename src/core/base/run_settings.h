// The settings of the control file that concern a run as a whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/date.h"
#include "core/base/text.h"

namespace brumo {

struct GeographicPosition {
  double latitude = 0;            // degrees north
  double longitude = 0;           // degrees east
  double reference_meridian = 0;  // degrees east, of the time zone
  double time_shift = 0;          // hours from the time of the data to local time
};

enum class DischargeUnit { kMillimetresPerStep = 0, kCubicMetresPerSecond = 1 };

struct RunSettings {
  int output_interval = 0;  // hours between progress lines
  bool search_warning = false;
  DischargeUnit discharge_unit = DischargeUnit::kMillimetresPerStep;
  double min_to_int_end = 0;  // minutes from a time stamp to the end of its step
  bool write_ascii_grids = false;
  bool write_double_grids = false;
  std::string input_directory;   // InitialStateDirectory
  std::string output_directory;  // DefaultOutputDirectory
  std::vector<int> output_list;  // zone codes, ascending
  GeographicPosition position;
  std::vector<std::string> meteo_names;
  Date start;
  Date end;

  std::string InputPath(std::string_view name) const { return PrefixPath(input_directory, name); }
  std::string OutputPath(std::string_view name) const { return PrefixPath(output_directory, name); }
};

}  // namespace brumo
