/*
 * Groups the cells of one vegetation layer by land use and altitude shift, so that a day's
 * parameters are worked out once per group and only looked up per cell. The constructor assigns
 * the cells and notes the first site with a fix point outside the year. SetDay throws that error,
 * or else computes, clamps and compares the values of each stand. Its changes are relative to its
 * previous call, so it has to run once for each day, in order.
 */
#include "tables/stands.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

#include "core/cells/cell_loop.h"

namespace brumo {
namespace {

constexpr double kLeastRootDepth = 0.01;  // m
constexpr double kLeastRoughness = 0.01;  // m

/// Grows with the elevation, by at least 1 wherever a fix point moves by a day. So two sites have
/// the same number exactly if they have the same days.
std::int64_t AltitudeBand(const LanduseEntry& landuse, double elevation) {
  std::int64_t band = 0;
  for (const double days_per_metre : landuse.AltDep) {
    // Summed without their signs: otherwise shifts of +3 and -3 days would cancel to 0, the band
    // of a site without any shift, and sites with different days would share a stand.
    band += AltitudeShift(elevation, std::abs(days_per_metre));
  }
  return band;
}

const char* CauseOfShift(const LanduseEntry& landuse, int fix_point) {
  if (fix_point == landuse.DynamicFixPoint) return "dynamic phenology (method 1 or 2 at TStart)";
  if (fix_point == landuse.DynamicFixPoint + 1) {
    return "dynamic phenology (method 1 or 2 after TStart)";
  }
  return "altitude correction";
}

}  // namespace

void FixPointError::Report(DiagStream& diag, const Domain& domain, int day) const {
  // The error carries only the table entry and the site, so the season is worked out again here.
  // For a stand, the site is its first cell, and the message names only that one.
  const Season season(*landuse, site);
  const int fix_point = season.FixPointOutsideYear();
  diag.Write(Level::kFatal, "\n---ERROR--\n", CauseOfShift(*landuse, fix_point),
             " resulted in a Julian day of ", season.FixPointDay(fix_point), " for fix point ",
             fix_point, " (JD should be between 1 and 366)");
  const Position at = domain.PositionOf(site.cell);
  diag.Fatal(ErrorCode::kFixPointDay, "Coordinates: i=", at.row, ", j=", at.col,
             "\nLayer=", site.layer, "\nAltitude=", site.elevation, "m\nJulday=", day,
             "\nLanduse Code=", landuse->code, "\nTStart=", landuse->DefaultPhenoStart);
}

// The values come back unclamped, so that StartCell can put supplied values in their place before
// it clamps.
DayValues CheckedValues(const LanduseEntry& landuse, const Site& site, const CalendarDay& day) {
  const Season season(landuse, site);
  if (season.FixPointOutsideYear() != 0) throw FixPointError(landuse, site);
  return season.ValuesOn(day);
}

// Albedo and rs_evaporation pass through unchanged.
void ClampCanopy(DayValues& values) {
  values.root_depth = std::max(values.root_depth, kLeastRootDepth);
  values.LAI = std::max(values.LAI, 0.0);
  values.VCF = std::clamp(values.VCF, 0.0, 1.0);
  values.rsc = std::max(values.rsc, 0.0);
  values.rs_interception = std::max(values.rs_interception, 0.0);
  values.Z0 = std::max(values.Z0, kLeastRoughness);
}

DayChanges ChangesBetween(const DayValues& before, const DayValues& after) {
  const auto same = [&](double DayValues::*value) {
    // Comparing bits makes a NaN equal to an identical NaN, so it does not count as a change on
    // each day.
    return std::bit_cast<std::uint64_t>(before.*value) ==
           std::bit_cast<std::uint64_t>(after.*value);
  };
  const bool same_canopy = same(&DayValues::root_depth) && same(&DayValues::LAI) &&
                           same(&DayValues::VCF) && same(&DayValues::Z0) &&
                           same(&DayValues::albedo);
  const bool same_period = before.vegetation_start == after.vegetation_start &&
                           before.vegetation_stop == after.vegetation_stop &&
                           !after.resets_vegetation_period;
  const bool same_resistances = same(&DayValues::rsc) && same(&DayValues::rs_interception) &&
                                same(&DayValues::rs_evaporation);
  return {.canopy = !(same_canopy && same_period), .resistances = !same_resistances};
}

Stands::Stands(const LanduseTable& table, const Grid& landuse, const Grid& elevation, int layer)
    : domain_(&landuse.domain()), stand_of_(landuse.domain(), kNoStand) {
  std::map<std::pair<double, std::int64_t>, int> known;
  for (const Cell cell : landuse.domain().cells()) {
    // Nodata is no index of the table, and OfCell would throw for it.
    if (landuse[cell] == landuse.domain().nodata()) continue;
    const LanduseEntry& entry = table.OfCell(landuse[cell]);
    if (entry.IsDynamic()) continue;
    // The next free index is offered, but counts only if the key is new. If cells A and B share a
    // key and C has another, A opens stand 0, B joins it and C opens stand 1.
    const auto [stand, is_new] = known.try_emplace(
        {landuse[cell], AltitudeBand(entry, elevation[cell])}, static_cast<int>(stands_.size()));
    if (is_new) {
      const Site site{cell, elevation[cell], layer};
      stands_.push_back({&entry, site});
      if (!outside_year_ && Season(entry, site).FixPointOutsideYear() != 0) {
        outside_year_.emplace(entry, site);
      }
    }
    stand_of_[cell] = stand->second;
  }
  values_.resize(stands_.size());
  changes_.resize(stands_.size());
}

void Stands::SetDay(const CalendarDay& day) {
  if (outside_year_) throw *outside_year_;
  // The stands are independent of each other, and a catchment may have hundreds.
  ParallelFor(*domain_, stands_.size(), [&](std::size_t i) {
    DayValues values = Season(*stands_[i].landuse, stands_[i].first_site).ValuesOn(day);
    ClampCanopy(values);
    // Compared before the old values are overwritten, and after clamping: an LAI that goes from
    // -0.2 to -0.1 is 0 on both days and counts as unchanged.
    changes_[i] = has_day_ ? ChangesBetween(values_[i], values) : DayChanges{};
    values_[i] = values;
  });
  has_day_ = true;
}

}  // namespace brumo
