/*
 * Collects a complete model setup in memory and runs the program on it. The constructor fills in
 * the mandatory sections with small defaults, and tests then replace, extend or remove them by
 * name. Grids given as rows go to disk at once, but the control file and the station files are
 * written by `Run`, so they reflect the settings at that moment. All paths are relative, so the
 * wanted working directory must be set before a scenario is constructed.
 */
#include "support/scenario.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace brumo {
namespace {

// `Write` defines $time at the top of the control file, so these sections follow the scenario's
// time step.
constexpr const char* kSwitchedOff = "0\n$time";

const std::vector<std::pair<std::string, std::string>> kMandatorySections = {
    {"output_interval", "24\n0\n0\n0\nWriteAsciiGrids = 1\nDefaultOutputDirectory = out/"},
    {"output_list", "0"},
    {"coordinates", "47\n15\n15\n0"},
    {"meteo_data_count", "0"},
    {"meteo_names", ""},
    {"zone_grid", "zones.asc"},
    {"elevation_model", "elevation.asc"},
    {"standard_grids", "0"},
    {"variable_grids", "0"},
    {"region_transition_distance", "0"},
    {"substance_transport", "0"},
    // Albedo, 12 resistances, and 4 each of days, leaf area, roughness, cover and root depth.
    {"landuse_table",
     "1\n1 grass 0.2  70 70 70 70 70 70 70 70 70 70 70 70  90 150 250 300  2 2 2 2  "
     "0.1 0.1 0.1 0.1  0.9 0.9 0.9 0.9  0.5 0.5 0.5 0.5"},
    {"soil_table", "1\n1 loam 20 40 1e-5 300"},
    {"RegionalSuperposition", kSwitchedOff},
    {"precipitation_correction", "0\n0\n1\n0\n1\n0"},
    {"radiation_correction", kSwitchedOff},
    {"evapotranspiration", kSwitchedOff},
    {"snow_model", kSwitchedOff},
    {"interception_model", kSwitchedOff},
    {"infiltration_model", kSwitchedOff},
    {"soil_model", kSwitchedOff},
    {"routing_model", kSwitchedOff},
    {"special_output", kSwitchedOff},
};

// Finds a text by name or appends an empty one, which keeps the order of first use for the file.
// The reference is valid only until the next insertion, which may move the entries.
std::string& TextOf(std::vector<std::pair<std::string, std::string>>& texts,
                    const std::string& name) {
  for (auto& [known_name, text] : texts) {
    if (known_name == name) return text;
  }
  return texts.emplace_back(name, "").second;
}

// An empty text stays empty, so that a section can consist of its header alone.
std::string AsLines(const std::string& text) {
  return text.empty() || text.ends_with('\n') ? text : text + "\n";
}

// 17 significant digits bring back the same double when they are read: 0.1 is written as
// 0.10000000000000001.
std::string Exact(double value) { return Printf("%.17g", value); }

std::string DateLines(const Date& date) {
  return Concat(date.hour, "\n", date.day, "\n", date.month, "\n", date.year, "\n");
}

::testing::AssertionResult Describe(bool as_expected, const ProgramResult& result) {
  constexpr std::size_t kShown = 2000;
  const std::string& console = result.console;
  // The minimum keeps the start from going below 0 if the console is shorter than the part shown.
  return ::testing::AssertionResult(as_expected)
         << "exit code " << result.exit_code << " after:\n"
         << console.substr(console.size() - std::min(console.size(), kShown));
}

}  // namespace

Scenario::Scenario(const Rows& zone_codes, GridGeometry geometry) : geometry_(geometry) {
  // The size comes from the zone codes and overrides what the caller put into the geometry. There
  // must be at least one row, and the first one sets the number of columns. This has to precede
  // the first `PutGrid`, which writes both numbers.
  geometry_.nrows = static_cast<int>(zone_codes.size());
  geometry_.ncols = static_cast<int>(zone_codes.front().size());
  std::filesystem::create_directory("out");
  PutGrid("zones.asc", zone_codes);
  SetElevation(500);
  SetPeriod({2001, 1, 1, 24}, {2001, 1, 3, 24});
  for (const auto& [name, text] : kMandatorySections) SetSection(name, text);
}

void Scenario::SetPeriod(const Date& start, const Date& end) {
  // The period is kept besides the section, because `StepDates` needs it for the station files.
  // Replacing the section "model_time" directly would leave those dates as they were.
  start_ = start;
  end_ = end;
  SetSection("model_time", DateLines(start) + DateLines(end));
}

void Scenario::SetSection(const std::string& name, const std::string& text) {
  TextOf(sections_, name) = AsLines(text);
}

void Scenario::AppendToSection(const std::string& name, const std::string& text) {
  TextOf(sections_, name) += AsLines(text);
}

void Scenario::RemoveSection(const std::string& name) {
  // A section that is set again after this goes to the end of the file.
  std::erase_if(sections_, [&](const auto& section) { return section.first == name; });
}

void Scenario::AddStandardGrid(const std::string& identifier, const Rows& rows,
                               const std::string& options) {
  PutGrid(identifier + ".asc", rows);
  ListGrid("standard_grids", standard_grids_, identifier, "0 " + options);
}

void Scenario::AddStandardGrid(const std::string& identifier, double value,
                               const std::string& options) {
  // A constant needs no file: read code 0 and the default value stand in for it.
  ListGrid("standard_grids", standard_grids_, identifier,
           Concat("0 readcode=0 defaultValue=", Exact(value), " ", options));
}

void Scenario::AddVariableGrid(const std::string& identifier, const Rows& rows, int write_code) {
  PutGrid(identifier + ".asc", rows);
  // The last line is 1 here, where there is a file to read, and 0 in the overload for a constant.
  ListGrid("variable_grids", variable_grids_, identifier, Concat("0 0\n", write_code, "\n1"));
}

void Scenario::AddVariableGrid(const std::string& identifier, double value, int write_code) {
  ListGrid("variable_grids", variable_grids_, identifier,
           Concat("0 ", Exact(value), "\n", write_code, "\n0"));
}

void Scenario::ListGrid(const std::string& section, NamedTexts& grids,
                        const std::string& identifier, const std::string& lines) {
  TextOf(grids, identifier) = Concat(identifier, ".asc ", identifier, " ", lines);
  // The section starts with the number of grids, so it is rebuilt from the whole list each time. A
  // known identifier replaces its entry and leaves the count alone. Text that a test put into this
  // section itself is lost.
  SetSection(section, Concat(grids.size()));
  for (const auto& grid : grids) AppendToSection(section, grid.second);
}

void Scenario::AddMeteo(const std::string& name, const std::vector<double>& series) {
  AddStationMeteo(name, {{geometry_.xllcorner, geometry_.yllcorner, 0, series}}, {.method = 4});
}

void Scenario::AddStationMeteo(const std::string& name, const std::vector<TestStation>& stations,
                               const MeteoSection& section) {
  // The name is listed only when it is new, so a second call for the same input replaces its
  // stations and its section without a duplicate.
  if (stations_.insert_or_assign(name, stations).second) AppendToSection("meteo_names", name);
  SetSection("meteo_data_count", Concat(stations_.size()));
  SetSection(name, section.Text(name));
}

std::vector<Date> Scenario::StepDates() const {
  using namespace std::chrono;
  // A run that starts at hour 0 counts the hours of a day from 0 to 23, another one from 1 to 24.
  // For the latter, midnight after 1 January less one hour still falls on 1 January, and the
  // distance from that day's start gives hour 24.
  const hours day_end(start_.hour == 0 ? 0 : 1);  // turns hour 0 into hour 24 of the day before
  const auto time_of = [](const Date& date) {
    // Hour 24 carries over into the next day by itself. Adding 0 minutes gives the result minute
    // precision, which the loop needs to advance by steps shorter than an hour.
    return sys_days(year(date.year) / date.month / date.day) + hours(date.hour) + minutes(0);
  };
  std::vector<Date> dates;
  // The end belongs to the period: from hour 24 on 1 January to hour 24 on 3 January, steps of
  // 1440 minutes give three dates.
  for (auto time = time_of(start_); time <= time_of(end_); time += minutes(time_step_)) {
    const sys_days midnight = floor<days>(time - day_end);
    const year_month_day day(midnight);
    dates.push_back({int(day.year()), int(unsigned(day.month())), int(unsigned(day.day())),
                     int(floor<hours>(time - midnight).count())});
  }
  return dates;
}

void Scenario::PutGrid(const std::string& path, const Rows& rows) const {
  std::string text =
      Concat("ncols ", geometry_.ncols, "\nnrows ", geometry_.nrows, "\nxllcorner ",
             Exact(geometry_.xllcorner), "\nyllcorner ", Exact(geometry_.yllcorner), "\ncellsize ",
             Exact(geometry_.cellsize), "\nnodata_value ", Exact(geometry_.nodata), "\n");
  for (const std::vector<double>& row : rows) {
    for (const double value : row) text += Exact(value) + " ";
    text += "\n";
  }
  PutFile(path, text);
}

Rows Scenario::Uniform(double value) const {
  return Rows(geometry_.nrows, std::vector<double>(geometry_.ncols, value));
}

void Scenario::Write() const {
  // This line has to come before the sections that use $time.
  std::string text = Concat("$set $time = ", time_step_, "\n");
  for (const auto& [name, lines] : sections_) text += Concat("\n[", name, "]\n", lines);
  PutFile(kControlFile, text + "\n");
  for (const auto& [name, stations] : stations_) {
    // The dates are worked out here and not in `AddStationMeteo`, so the period and the time step
    // may still change after the stations are added.
    PutFile(name + ".dat", StationFileText(stations, StepDates()));
  }
}

ProgramResult Scenario::Run(int threads) const {
  Write();
  return RunBrumo({kControlFile}, threads);
}

std::map<std::string, std::string> Scenario::Outputs() {
  std::map<std::string, std::string> files;
  // Files of earlier runs in the same directory are included unless a later run has replaced them.
  for (const std::string& name : FilesIn("out")) files[name] = FileText("out/" + name);
  return files;
}

::testing::AssertionResult Succeeded(const ProgramResult& result) {
  return Describe(result.exit_code == 0, result);
}

::testing::AssertionResult FailedWith(const ProgramResult& result, int code,
                                      std::string_view text) {
  // An exit status keeps only the lowest 8 bits, so an error code of 300 arrives as 44.
  return Describe(result.exit_code == code % 256 && Contains(result.console, text), result);
}

}  // namespace brumo
