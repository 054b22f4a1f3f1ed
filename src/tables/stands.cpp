#include "tables/stands.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

namespace brumo {
namespace {

constexpr double kLeastRootDepth = 0.01;  // m
constexpr double kLeastRoughness = 0.01;  // m

/// Grows with the elevation, by at least 1 wherever a fix point moves by a day. So two sites have
/// the same number exactly if they have the same days.
std::int64_t AltitudeBand(const LanduseEntry& landuse, double elevation) {
  std::int64_t band = 0;
  for (const double days_per_metre : landuse.AltDep) {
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

DayValues CheckedValues(const LanduseEntry& landuse, const Site& site, const CalendarDay& day) {
  const Season season(landuse, site);
  if (season.FixPointOutsideYear() != 0) throw FixPointError(landuse, site);
  return season.ValuesOn(day);
}

void ClampCanopy(DayValues& values) {
  values.root_depth = std::max(values.root_depth, kLeastRootDepth);
  values.LAI = std::max(values.LAI, 0.0);
  values.VCF = std::clamp(values.VCF, 0.0, 1.0);
  values.rsc = std::max(values.rsc, 0.0);
  values.rs_interception = std::max(values.rs_interception, 0.0);
  values.Z0 = std::max(values.Z0, kLeastRoughness);
}

Stands::Stands(const LanduseTable& table, const Grid& landuse, const Grid& elevation, int layer)
    : stand_of_(landuse.domain(), kNoStand) {
  std::map<std::pair<double, std::int64_t>, int> known;
  for (const Cell cell : landuse.domain().cells()) {
    if (landuse[cell] == landuse.domain().nodata()) continue;
    const LanduseEntry& entry = table.OfCell(landuse[cell]);
    if (entry.IsDynamic()) continue;
    const auto [stand, is_new] = known.try_emplace(
        {landuse[cell], AltitudeBand(entry, elevation[cell])}, static_cast<int>(stands_.size()));
    if (is_new) stands_.push_back({&entry, {cell, elevation[cell], layer}});
    stand_of_[cell] = stand->second;
  }
}

void Stands::SetDay(const CalendarDay& day) {
  values_.clear();
  for (const Stand& stand : stands_) {
    ClampCanopy(values_.emplace_back(CheckedValues(*stand.landuse, stand.first_site, day)));
  }
}

}  // namespace brumo
