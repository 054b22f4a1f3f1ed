/*
 * Searches the weather grids for gaps, that is values below `kLowestWeather`, at each call of
 * `Check`. The constructor picks the grids by what the run needs, and `SearchedBy` can replace the
 * search of a grid by one that its caller supplies. A gap in precipitation or temperature ends the
 * run; in the others it gives one warning.
 */
#include "vertical/weather_check.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "core/cells/cell_loop.h"

namespace brumo {
namespace {

bool IsGap(double value) { return value < WeatherCheck::kLowestWeather; }

std::optional<Cell> FirstGap(const Grid& grid) {
  const std::span<const double> values = grid.cells();
  std::atomic<bool> found = false;
  // Blocks may run on several threads, so they only raise a flag. The search in cell order below
  // runs just when there is a gap, and reports the same cell however the blocks were scheduled.
  ForEachBlock(grid.domain(), [&](CellRange block) {
    if (std::ranges::any_of(values.subspan(block.first, block.size()), IsGap)) found = true;
  });
  if (!found) return std::nullopt;
  return Cell{static_cast<std::size_t>(std::ranges::find_if(values, IsGap) - values.begin())};
}

}  // namespace

WeatherCheck::WeatherCheck(RunContext& context, Needs needs) : diag_(context.diag) {
  const auto watch = [&](std::string_view identifier, bool is_vital) {
    // A grid that is not found leaves a null entry, which the other methods skip.
    quantities_.push_back({.entry = context.grids.Find(identifier), .is_vital = is_vital});
  };
  if (needs.precipitation) watch("precipitation", /*is_vital=*/true);
  if (!needs.atmosphere) return;
  watch("temperature", /*is_vital=*/true);
  for (const char* identifier :
       {"temperature_14", "wind_speed", "air_humidity", "air_humidity_14", "vapor_pressure",
        "vapor_pressure_14", "air_pressure", "sunshine_duration", "global_radiation"}) {
    watch(identifier, /*is_vital=*/false);
  }
}

bool WeatherCheck::SearchedBy(const Grid& grid,
                              const std::function<std::optional<Cell>()>& first_gap) {
  bool is_watched = false;
  for (Quantity& quantity : quantities_) {
    if (!quantity.entry || &quantity.entry->grid != &grid) continue;
    // Kept and called in later checks, so whatever the function refers to must live as long as
    // this object's checks go on.
    quantity.first_gap = first_gap;
    is_watched = true;
  }
  // False tells the caller that nobody will use its search.
  return is_watched;
}

void WeatherCheck::Check(const Date& date) {
  // Bound by reference, so that clearing `entry` below changes the list itself.
  for (auto& [entry, is_vital, first_gap] : quantities_) {
    if (!entry) continue;
    const std::optional<Cell> gap = first_gap ? first_gap() : FirstGap(entry->grid);
    if (!gap) continue;
    const Position at = entry->grid.domain().PositionOf(*gap);
    const std::string text =
        Concat(entry->identifier, " has a gap on ", DateText(date), ": it is ", entry->grid[*gap],
               " at row ", at.row, ", column ", at.col,
               "; give its section a lower limit and a replacement, or fill the holes of its grid");
    if (is_vital) diag_.Fatal(ErrorCode::kWeatherGap, text);
    diag_.Warning(text, ". The value is used as it is, and later gaps are not reported");
    // Drops the quantity for the rest of the run, which keeps a lasting gap from warning in each
    // step.
    entry = nullptr;
  }
}

}  // namespace brumo
