/*
 * Reads the monthly changes of a climate scenario and applies them to a whole grid or to the value
 * at one point. The changes come from twelve grids or from a list of points, and a non-null
 * `monthly_grid_` tells the two cases apart after construction. With points, the constructor finds
 * the nearest one for each cell once, and the change is interpolated for the date. With grids,
 * only that of `loaded_month_` is held, and it is replaced when the month changes.
 */
#include "meteo/climate_scenario.h"

#include "core/cells/cell_loop.h"

namespace brumo {
namespace {

/// The numbers of SzenMeth that mean more than "multiply by the nearest point's value".
enum class ScenarioMethod { kAddPoints = 1, kPercentPoints = 3, kMultiplyGrids = 5, kAddGrids = 6 };

/// From 0 for January, also for a month that has run over the end of the year.
int MonthIndex(int month) {
  // Adding 24 before taking off 1 keeps the last remainder from going negative: month 0 gives 23 %
  // 12 = 11, month 12 also gives 11, and month 13 gives 24 % 12 = 0.
  return (month % kScenarioMonths + kScenarioMonths * 2 - 1) % kScenarioMonths;
}

/// Each month has its line, so that a blank line is a name that is missing.
std::string ReadMonthlyGridName(SectionReader& section, int month) {
  const std::optional<std::string_view> name =
      Scanner(section.scanner().Line().value_or("")).Word();
  if (!name) {
    section.diag().Fatal(
        ErrorCode::kControlFile, "error in control file: scenario grid for month ", month, " in ",
        section.module_name(),
        " not found!\nThere have to be exactly 12 filenames after the sceario application mode\n"
        "referring to each of the 12 months if using scenario method 5.\n"
        "However, if methods 0..4 are used, NO FILENAMES are allowed there\n"
        " (for backwards compatibility reasons)");
  }
  return std::string(*name);
}

ScenarioPoint ReadScenarioPoint(SectionReader& section, int row, bool in_percent) {
  int column = 0;
  const auto next = [&] {
    ++column;
    if (const std::optional<double> value = section.scanner().Double()) return *value;
    section.diag().Fatal(ErrorCode::kScenarioTable, "error! scenario-data row ", row, ", column ",
                         column, " in ", section.module_name(), ": read error!");
  };
  ScenarioPoint point = {.place = {next(), next()}};
  // A percentage becomes a factor: 10 is stored as 1.1 and -20 as 0.8.
  for (double& value : point.monthly) value = in_percent ? next() / 100 + 1 : next();
  section.scanner().RestOfLine();
  return point;
}

}  // namespace

ScenarioSettings ReadScenarioSettings(SectionReader& section) {
  using enum ScenarioMethod;
  const auto method = static_cast<ScenarioMethod>(section.ReadValue<int>("SzenMeth in "));
  ScenarioSettings settings;
  // A number that the enum does not list, such as 2, multiplies too, and takes its values from
  // points.
  if (method != kAddPoints && method != kAddGrids) {
    settings.operation = ScenarioSettings::Operation::kMultiply;
  }
  if (method == kMultiplyGrids || method == kAddGrids) {
    for (int month = 1; month <= kScenarioMonths; ++month) {
      settings.monthly_grids.push_back(ReadMonthlyGridName(section, month));
    }
    return settings;
  }
  const int count = section.ReadValue<int>("SzenNum in ");
  for (int row = 1; row <= count; ++row) {
    settings.points.push_back(ReadScenarioPoint(section, row, method == kPercentPoints));
  }
  return settings;
}

// Days up to the 15th lie between the middles of the previous month and this one, later days
// between this one and the next. 20 January is 5 of 31 days on and gives 5/31 of February plus
// 26/31 of January. 10 January is 10 + 31 - 16 = 25 days on and gives 25/31 of January plus 6/31
// of December.
double ValueOfDay(const ScenarioPoint& point, const Date& date) {
  constexpr double kMidMonth = 15;
  const int month = MonthIndex(date.month) + 1;
  const bool late = date.day > kMidMonth;
  const int earlier = MonthIndex(late ? month : month - 1);
  const double length = MonthLength(earlier + 1);
  const double days_passed = late ? date.day - kMidMonth : date.day + length - (kMidMonth + 1);
  return days_passed / length * point.monthly[(earlier + 1) % kScenarioMonths] +
         (length - days_passed) / length * point.monthly[earlier];
}

ClimateScenario::ClimateScenario(modelobject& owner, const ScenarioSettings& settings,
                                 CellPlaces cells)
    : owner_(owner), settings_(settings), loaded_month_(MonthIndex(owner.settings().start.month)) {
  if (settings.monthly_grids.empty()) {
    nearest_point_ = CellArray<std::size_t>(owner.domain());
    ForEachCell(owner.domain(),
                [&](Cell cell) { nearest_point_[cell] = NearestPoint(cells[cell]); });
  } else {
    monthly_grid_ = &owner.RegisterGrid(
        {"scalinggrid_" + owner.name(), settings.monthly_grids[loaded_month_]}, ReadMonthlyGrid());
  }
}

void ClimateScenario::Apply(const Date& date, Grid& values) {
  const auto change_cells = [&](const auto& change) {
    ForEachCell(values.domain(),
                [&](Cell cell) { values[cell] = Combine(values[cell], change(cell)); });
  };
  if (monthly_grid_) {
    // The exchange stores the new month before the grid is read, because `ReadMonthlyGrid` picks
    // the file by `loaded_month_`.
    if (std::exchange(loaded_month_, MonthIndex(date.month)) != MonthIndex(date.month)) {
      monthly_grid_->grid = ReadMonthlyGrid();
      monthly_grid_->file_name = settings_.monthly_grids[loaded_month_];
    }
    change_cells([&](Cell cell) { return monthly_grid_->grid[cell]; });
    return;
  }
  std::vector<double> today;
  // One element per point, in the same order, and one more, because `NearestPoint` returns the
  // number of points where it finds none.
  for (const ScenarioPoint& point : settings_.points) today.push_back(ValueOfDay(point, date));
  today.push_back(0);  // for the cells without a point
  change_cells([&](Cell cell) { return today[nearest_point_[cell]]; });
}

// Loads no grid itself, so in a new month the overload for grids has to run first; until then the
// previous month's change is used.
double ClimateScenario::Apply(const Date& date, MapPoint point, double value) const {
  if (monthly_grid_) {
    const double change =
        monthly_grid_->grid.At(NearestPosition(owner_.domain().geometry(), point));
    return change == owner_.nodata() ? value : Combine(value, change);
  }
  const std::size_t nearest = NearestPoint(point);
  const bool found = nearest < settings_.points.size();
  return Combine(value, found ? ValueOfDay(settings_.points[nearest], date) : 0);
}

// Of several points at the same distance the last one wins. The reach corresponds to about 31,600
// km.
std::size_t ClimateScenario::NearestPoint(MapPoint place) const {
  constexpr double kReachSquared = 1e15;  // m²
  std::size_t nearest = settings_.points.size();
  double best = kReachSquared;
  for (std::size_t i = 0; i < settings_.points.size(); ++i) {
    const double distance = SquaredDistance(settings_.points[i].place, place);
    if (distance > best) continue;
    best = distance;
    nearest = i;
  }
  return nearest;
}

Grid ClimateScenario::ReadMonthlyGrid() const {
  return owner_.ReadGrid(settings_.monthly_grids[loaded_month_], {.fill = FillMode::kNeighbour});
}

}  // namespace brumo
