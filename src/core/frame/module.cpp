/*
 * Gives a module its view of the run: finding sections and grids, registering and writing grids,
 * opening statistics files and keeping the module's clock. SetDate derives the flags for the end
 * of the day, month, year and run, and the output methods pass them on, so the date has to be set
 * before a step's output. Grids go to the shared table, with pointers kept here so that Release
 * can unregister them, while the statistics files belong to the module itself.
 */
#include "core/frame/module.h"

#include <utility>

#include "core/cells/cell_loop.h"

namespace brumo {

modelobject::modelobject(RunContext& context, std::string name)
    : memory_handling(context.diag, std::move(name)), context_(context) {}

SectionReader modelobject::FindSection(std::string_view header) const {
  std::optional<SectionReader> section = FindOptionalSection(header);
  if (!section) ControlFileError(diag(), header, "(EOF)");
  return *std::move(section);
}

std::optional<SectionReader> modelobject::FindOptionalSection(std::string_view header) const {
  return SectionReader::Find(diag(), context_.control_file, header, name());
}

Grid* modelobject::FindGrid(std::string_view identifier) const {
  GridTableEntry* entry = grids().Find(identifier);
  return entry ? &entry->grid : nullptr;
}

Grid* modelobject::FindFirstGrid(std::initializer_list<std::string_view> identifiers) const {
  for (const std::string_view identifier : identifiers) {
    // The order of the list is the order of preference, whatever the order of registration.
    if (Grid* grid = FindGrid(identifier)) return grid;
  }
  return nullptr;
}

int modelobject::GetGridIndex(std::string_view identifier) const {
  if (const int index = grids().IndexOf(identifier)) return index;
  diag().Fatal(ErrorCode::kGridMissing,
               "\n---------------- !!! ERROR !!!  --------------------------\n", identifier,
               " not found in memory,\nThese data are needed within ", name(),
               " \nif they are interpolated data, please specify an interpolator for\n", identifier,
               " in the control file or read it in as a standardfile,\n"
               "-----------------------------------------------------------\n");
}

int modelobject::GetGridIndexOf3(std::string_view a, std::string_view b, std::string_view c) const {
  return GetFirstGridIndex({a, b, c});
}

int modelobject::GetGridIndexOf4(std::string_view a, std::string_view b, std::string_view c,
                                 std::string_view d) const {
  return GetFirstGridIndex({a, b, c, d});
}

int modelobject::GetFirstGridIndex(std::initializer_list<std::string_view> identifiers) const {
  std::string list;
  for (const std::string_view& identifier : identifiers) {
    if (const int index = grids().IndexOf(identifier)) return index;
    // The loop variable is a reference into the list, so its address tells whether it is the last
    // one; a copy would break this test. For a, b and c the message reads "a, b or c".
    if (!list.empty()) list += &identifier + 1 == identifiers.end() ? " or " : ", ";
    list += identifier;
  }
  diag().Fatal(ErrorCode::kGridMissing,
               "\n---------------- !!! ERROR !!!  ------------------------------------\nWether ",
               list, " \nwhere found in memory,\nOne of these data sets has to be present within ",
               name(),
               " \nIf the data are to be interpolated, please specify an interpolatior for\n", list,
               " in the control file,\nor read it as a standard grid \n"
               "-----------------------------------------------------------------------\n");
}

GridTableEntry& modelobject::RegisterGrid(const GridRegistration& registration, Grid grid,
                                          Stack stack) {
  // Checked before Add, which sets no limit itself. The table counts as full at 999 entries, so
  // 999 is the last index given out.
  RequireFreeGridEntry("no free grid in memory,(max. ", GridTable::kIndexLimit, ")!");
  GridTableEntry& entry = grids().Add(registration, std::move(grid), std::move(stack));
  registered_.push_back(&entry);
  // A write code whose naming is kFilled gets the grid written at registration, with its starting
  // values, unless the registration turns output_at_start off.
  if (registration.output_at_start && entry.output.code().naming == Naming::kFilled) {
    OutputGrid(entry);
  }
  return entry;
}

void modelobject::OutputGrid(GridTableEntry& entry) const {
  ScheduledOutput& output = entry.output;
  // With more than one layer in the stack, an accumulating output takes its values from index 1 of
  // the stack. This overwrites what the grid held, and has to come before Accumulate.
  if (entry.stack.size() > 1 && output.accumulates()) {
    ForEachCell(domain(), [&](Cell cell) { entry.grid[cell] = entry.stack[1][cell]; });
  }
  output.Accumulate(entry.grid);
  OutputAccumulatedGrid(entry);
}

void modelobject::OutputAccumulatedGrid(GridTableEntry& entry) const {
  ScheduledOutput& output = entry.output;
  if (output.needs_vegetation_period()) {
    // The layer text completes the three identifiers. GetGrid ends the run if one of these grids
    // is not registered.
    const std::string layer = output.VegetationLayer();
    output.SetVegetationPeriod({.start = &GetGrid("VegetationStart" + layer),
                                .stop = &GetGrid("VegetationStop" + layer),
                                .duration = &GetGrid("VegetationDuration" + layer)});
  }
  // The writer is made anew for each call, because it gets the warm state only when the current
  // step ends the run.
  output.OutputAccumulated(entry.grid, time_, grid_writer());
}

void modelobject::OutputStack(const GridTableEntry& entry) const {
  if (!entry.stack.empty()) entry.output.OutputStack(entry.stack, time_, grid_writer());
}

Grid modelobject::ReadGrid(std::string_view file_name, const ReadOptions& options) const {
  return grid_reader().ReadGrid(settings().InputPath(file_name), options);
}

Stack modelobject::ReadStack(std::string_view file_name) const {
  return grid_reader().ReadStack(settings().InputPath(file_name));
}

// The zone grid has to be registered first, at index 1, since its file name goes into each reader.
GridReader modelobject::grid_reader() const {
  return {diag(), domain(), grids()[GridTable::kZoneGridIndex].file_name, name()};
}

void modelobject::WriteModelLog(std::string_view text) const {
  WriteFile(diag(), ModelLogFile(), OutputFile::Mode::kAppend,
            Concat(LocalTimeText("%a %b %e %H:%M:%S %Y"), "\n: ", text, "\n"));
}

zonalstatistic& modelobject::CreateStatistics(const StatisticsOutput& output,
                                              std::string_view title, const ZoneTable& zones,
                                              int decimals) {
  StatisticsSettings file = StatisticsSettingsFor(output);
  file.decimals = decimals;
  // Held through a pointer, so that the reference returned below stays valid when the vector
  // grows.
  statistics_.push_back(std::make_unique<zonalstatistic>(diag(), zones, file));
  statistics_.back()->WriteHeader(title, output.names_module ? name() : "", context_.statistics);
  return *statistics_.back();
}

StatisticsSettings modelobject::StatisticsSettingsFor(const StatisticsOutput& output) const {
  return {.path = settings().OutputPath(output.file_name),
          .code = output.code,
          .output_list = settings().output_list};
}

void modelobject::SetDate(const Date& date) {
  // For a module that knows leap years, 28 February of a leap year does not end the month and the
  // 29th does. For the others the month always has its ordinary length.
  const bool leap_year = knows_leap_years() && IsLeapYear(date.year);
  const bool ends_day = EndsDay(date);
  // The month and the year can end only with a step that ends its day, so earlier steps on the
  // 31st of December do not count. A date past the end date still ends the run.
  time_ = {.date = date,
           .ends_day = ends_day,
           .ends_month = ends_day && date.day == MonthLength(date.month, leap_year),
           .ends_year = ends_day && date.day == 31 && date.month == 12,
           .ends_run = date >= end_date()};
}

void modelobject::SetEndDate(const Date& date) {
  end_date_ = date;
  // The flag is worked out again because the current date may have been set already; otherwise
  // this step would go on with the old end.
  time_.ends_run = time_.date >= date;
}

bool modelobject::IsProgressDue(const Date& date) const {
  const int interval = GetOutputInterval();
  // The test for 0 comes first and keeps the remainder from dividing by zero. With an interval of
  // 6, steps that end at hours 6, 12, 18 and 24 are due.
  return interval != 0 && HourAtStepEnd(date) % interval == 0;
}

std::int64_t modelobject::HourAtStepEnd(const Date& date) const {
  // Only whole hours of the shift count. A stamp of hour 23 with 60 minutes to the end of the step
  // gives 24, which ends the day; with 30 minutes it stays 23.
  return std::int64_t{date.hour} + Truncate(GetShiftHours());
}

void modelobject::FlushStatistics() {
  for (const auto& statistics : statistics_) statistics->Flush();
}

void modelobject::Release() {
  for (const auto& statistics : statistics_) statistics->FreeBuffers();
  // Only the identifiers are cleared. The entries and their grids stay in the table, so indexes
  // and references held elsewhere remain usable.
  for (GridTableEntry* entry : registered_) UnregisterGrid(*entry);
  diag().Debug("deleting module ", name());
}

std::string ProgressText(std::string_view name, const Date& date) {
  constexpr std::size_t kNameWidth = 20;
  // Padding shorter names to one width lines up the dates of different modules.
  return Concat(RightAligned(name, kNameWidth), " ", DateText(date), " ");
}

}  // namespace brumo
