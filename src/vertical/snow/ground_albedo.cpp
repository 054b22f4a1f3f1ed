/*
 * Keeps the land-use albedo up to date by working out the stands once per day. `SetDate` has to
 * come before `At`, which reads the stands it creates.
 */
#include "vertical/snow/ground_albedo.h"

namespace brumo {

GroundAlbedo::GroundAlbedo(const modelobject& module, const ParameterTables& tables)
    : module_(module),
      table_(tables.landuse),
      elevation_(module.GetGrid(GridTable::kElevationIndex)),
      landuse_(module.GetGrid("landuse1")),
      landuse_of_stands_(landuse_) {
  // The indices are dropped: the calls only check that the grids of the lower layers exist.
  for (int layer = 2; layer <= tables.layer_count(); ++layer) {
    module.GetGridIndex(Concat("landuse", layer));
  }
}

void GroundAlbedo::SetDate(const Date& date) {
  const CalendarDay day(date == kNoDate ? module_.settings().start : date);
  // Further steps of the same day reuse the values.
  if (day.julian == julian_day_) return;
  julian_day_ = day.julian;
  if (!stands_) stands_ = std::make_unique<Stands>(table_, landuse_of_stands_, elevation_, 1);
  try {
    stands_->SetDay(day);
  } catch (const FixPointError& error) {
    error.Report(module_.diag(), module_.domain(), day.julian);
  }
}

}  // namespace brumo
