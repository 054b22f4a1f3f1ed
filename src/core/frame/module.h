// The base of every module.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/grid_reader.h"
#include "core/files/grid_writer.h"
#include "core/frame/memory_handling.h"
#include "core/frame/run_context.h"

namespace brumo {

/// A statistics file as the control file names it.
struct StatisticsOutput {
  std::string file_name;
  int code = 0;
  bool names_module = true;  // in the title line
};

/// A module's access to its run: the control file, the grids, the files and the clock, all in the
/// module's name. A module's collaborators borrow it for the same purposes.
class modelobject : public memory_handling {
 public:
  modelobject(RunContext& context, std::string name);

  RunContext& context() const { return context_; }
  const RunSettings& settings() const { return context_.settings; }
  const Domain& domain() const { return context_.domain.value(); }
  const ZoneTable& zones() const { return context_.zones.value(); }
  GridTable& grids() const { return context_.grids; }
  double nodata() const { return domain().nodata(); }

  // The control file. A header includes its brackets.
  SectionReader FindSection(std::string_view header) const;
  std::optional<SectionReader> FindOptionalSection(std::string_view header) const;

  // Grids by identifier. These are for set-up: keep the reference for the time steps.
  /// Null if there is no such grid.
  Grid* FindGrid(std::string_view identifier) const;
  /// The first of the grids that exists, or null.
  Grid* FindFirstGrid(std::initializer_list<std::string_view> identifiers) const;
  /// These end the run if there is no such grid.
  Grid& GetGrid(std::string_view identifier) const { return GetGrid(GetGridIndex(identifier)); }
  Grid& GetGrid(int index) const { return grids()[index].grid; }
  int GetGridIndex(std::string_view identifier) const;
  int GetFirstGridIndex(std::initializer_list<std::string_view> identifiers) const;
  int GetGridIndexOf3(std::string_view a, std::string_view b, std::string_view c) const;
  int GetGridIndexOf4(std::string_view a, std::string_view b, std::string_view c,
                      std::string_view d) const;

  /// Hands a grid to the grid table, which owns it from then on.
  GridTableEntry& RegisterGrid(const GridRegistration& registration, Grid grid, Stack stack = {});
  /// Fails with a module's own wording if no further grid can be registered.
  void RequireFreeGridEntry(const auto&... message) const {
    if (grids().full()) diag().Fatal(ErrorCode::kGridTableFull, message...);
  }
  /// Hides the grid from lookups. `Release` does this for all of the module's grids.
  static void UnregisterGrid(GridTableEntry& entry) { entry.identifier.clear(); }

  /// Once per step: accumulates and writes as the write code asks, for the module's date.
  void OutputGrid(GridTableEntry& entry) const;
  /// The same, for a grid whose sums and extremes `StepOutputs` has made already.
  void OutputAccumulatedGrid(GridTableEntry& entry) const;
  void OutputStack(const GridTableEntry& entry) const;

  // Files, under the input and the output directory.
  Grid ReadGrid(std::string_view file_name, const ReadOptions& options) const;
  Stack ReadStack(std::string_view file_name) const;
  /// The files of the last step join the state, which is replaced as a whole at the end.
  GridWriter grid_writer() const {
    return {diag(), settings(), time_.ends_run ? &context_.warm_state : nullptr};
  }
  /// For the files of the release, which belong to the state too.
  GridWriter end_of_run_writer() const { return {diag(), settings(), &context_.warm_state}; }
  /// Appends a time-stamped line to the model log.
  void WriteModelLog(std::string_view text) const;

  /// Starts a statistics file over `zones`, which it borrows. The module flushes it from then on.
  zonalstatistic& CreateStatistics(const StatisticsOutput& output, std::string_view title,
                                   const ZoneTable& zones,
                                   int decimals = StatisticsSettings().decimals);
  StatisticsSettings StatisticsSettingsFor(const StatisticsOutput& output) const;

  // The clock.
  const Date& date() const { return time_.date; }
  const StepTime& time() const { return time_; }
  void SetDate(const Date& date);
  const Date& end_date() const { return end_date_ ? *end_date_ : settings().end; }
  /// Makes `date` the last step of the run, for this module.
  void SetEndDate(const Date& date);
  /// Hours from a time stamp to the end of its step.
  double GetShiftHours() const { return settings().min_to_int_end / kMinutesPerHour; }
  /// Whether the step of `date` is the last of its day.
  bool EndsDay(const Date& date) const { return HourAtStepEnd(date) == kHoursPerDay; }
  int GetOutputInterval() const { return output_interval_.value_or(settings().output_interval); }
  void SetOutputInterval(int hours) { output_interval_ = hours; }
  /// Whether the step of `date` gets a progress line. With an output interval of 0 none does.
  bool IsProgressDue(const Date& date) const;

  /// Appends the buffered rows of the module's files, in the order of their creation.
  virtual void FlushStatistics();
  /// What a user can see of the end of a run. An override ends by calling this one.
  virtual void Release();

 protected:
  /// Whether the monthly outputs wait for the 29th of February.
  virtual bool knows_leap_years() const { return false; }

 private:
  GridReader grid_reader() const;
  std::int64_t HourAtStepEnd(const Date& date) const;

  RunContext& context_;
  StepTime time_;
  std::optional<Date> end_date_;
  std::optional<int> output_interval_;
  std::vector<GridTableEntry*> registered_;
  std::vector<std::unique_ptr<zonalstatistic>> statistics_;
};

/// "  snow_model 5.3.2013 24. h ", the start of a progress line.
std::string ProgressText(std::string_view name, const Date& date);

}  // namespace brumo
