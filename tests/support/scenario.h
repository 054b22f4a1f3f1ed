// The one builder of whole runs: a tiny catchment and its control file, in a scratch directory.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/meteo_input.h"
#include "support/program.h"
#include "support/test_run.h"

namespace brumo {

/// Every mandatory section is present and every sub-model is off, until a test says otherwise.
/// Grids are written as ASCII, and all results go to "out/". In the text of a section, `$time` is
/// the time step in minutes.
class Scenario {
 public:
  static constexpr const char* kControlFile = "run.ctl";

  /// The numbers of rows and columns of `geometry` are taken from `zone_codes`. The ground is
  /// level at 500 m, and the period is 1 to 3 January 2001 in daily steps stamped hour 24.
  explicit Scenario(const Rows& zone_codes = {{1}}, GridGeometry geometry = {.cellsize = 100});

  void SetElevation(const Rows& rows) { PutGrid("elevation.asc", rows); }
  void SetElevation(double height) { SetElevation(Uniform(height)); }
  /// The time stamps of the first and the last step.
  void SetPeriod(const Date& start, const Date& end);
  void SetTimeStep(int minutes) { time_step_ = minutes; }

  /// Grids are written with all their digits, and there are no progress lines.
  void WriteExactGrids() {
    SetSection("output_interval",
               "0\n0\n0\n0\nWriteDoubleGrids = 1\nDefaultOutputDirectory = out/");
  }

  /// Replaces or adds a section. `name` is without brackets, and `text` without the header.
  void SetSection(const std::string& name, const std::string& text);
  /// Adds lines at the end of a section, such as a key of [output_interval].
  void AppendToSection(const std::string& name, const std::string& text);
  void RemoveSection(const std::string& name);

  /// These replace an earlier grid of the same identifier. The file is "<identifier>.asc", and
  /// `options` are keys such as "writecode=1"; the fill code is 0 unless they give one.
  void AddStandardGrid(const std::string& identifier, const Rows& rows,
                       const std::string& options = "");
  void AddStandardGrid(const std::string& identifier, double value,
                       const std::string& options = "");
  void AddVariableGrid(const std::string& identifier, const Rows& rows, int write_code = 0);
  void AddVariableGrid(const std::string& identifier, double value, int write_code = 0);

  /// Meteorological inputs, whose rows are the steps of the run. They replace an earlier input of
  /// the same name. The results are "out/<name>.asc" and "out/<name>.txt".
  /// The same in all cells, with one value per step. The values repeat if the period is longer.
  void AddMeteo(const std::string& name, const std::vector<double>& series);
  void AddMeteo(const std::string& name, std::initializer_list<double> series) {
    AddMeteo(name, std::vector(series));
  }
  void AddMeteo(const std::string& name, double value) { AddMeteo(name, std::vector{value}); }
  /// Interpolated from the station file "<name>.dat", which is written with the control file.
  void AddStationMeteo(const std::string& name, const std::vector<TestStation>& stations,
                       const MeteoSection& section = {});
  /// The time stamps of the period. A day ends at hour 24, unless the period starts at hour 0.
  std::vector<Date> StepDates() const;

  /// Writes an ASCII grid file with the geometry of the catchment.
  void PutGrid(const std::string& path, const Rows& rows) const;
  /// `value` in every cell of the raster.
  Rows Uniform(double value) const;

  const GridGeometry& geometry() const { return geometry_; }
  const Date& start() const { return start_; }
  const Date& end() const { return end_; }
  int time_step() const { return time_step_; }  // minutes

  /// Writes the control file; the grid files are there already.
  void Write() const;
  /// Writes the control file and runs it. It may be changed and run again.
  ProgramResult Run(int threads = 1) const;
  /// The bytes of all files in "out/" by name, for comparing runs.
  static std::map<std::string, std::string> Outputs();

 private:
  /// Texts by name, in the order in which they were first set.
  using NamedTexts = std::vector<std::pair<std::string, std::string>>;

  void ListGrid(const std::string& section, NamedTexts& grids, const std::string& identifier,
                const std::string& lines);

  ScratchDirectory directory_;
  GridGeometry geometry_;
  Date start_;
  Date end_;
  int time_step_ = 1440;
  NamedTexts sections_;
  NamedTexts standard_grids_;
  NamedTexts variable_grids_;
  std::map<std::string, std::vector<TestStation>> stations_;
};

/// For `ASSERT_TRUE(Succeeded(scenario.Run()))`: a failure shows the end of the console.
::testing::AssertionResult Succeeded(const ProgramResult& result);
/// Whether the run ended with `code` after a message that contains `text`.
::testing::AssertionResult FailedWith(const ProgramResult& result, int code,
                                      std::string_view text = "");

}  // namespace brumo
