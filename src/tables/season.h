// The course of a land use's parameters through the year.
#pragma once

#include <cstdint>
#include <span>

#include "core/base/numerics.h"
#include "tables/landuse_entry.h"

namespace brumo {

/// Where a day lies between two neighbouring positions of a list.
struct Segment {
  int lower = 0;
  double weight = 0;  // 0 at `lower`, 1 at the position after it

  double Interpolate(std::span<const double> list) const {
    return list[lower] + weight * (list[lower + 1] - list[lower]);
  }
};

/// The date's place in a monthly list, whose values hold on the 15th of their months.
Segment MonthlySegment(const Date& date);

/// What a day's values need to know of the day, worked out once for all cells.
struct CalendarDay {
  explicit CalendarDay(const Date& date) : julian(JulianDay(date)), monthly(MonthlySegment(date)) {}

  int julian;
  Segment monthly;
};

/// A land use's parameters at one site on one day, in the units of `LanduseEntry`.
struct DayValues {
  double root_depth = 0;
  double LAI = 0;
  double VCF = 0;
  double rsc = 0;
  double rs_interception = 0;
  double Z0 = 0;
  double rs_evaporation = 0;
  double albedo = 0;
  // The Julian day if the vegetation period starts or stops today, else -1; 0 if it never does.
  int vegetation_start = 0;
  int vegetation_stop = 0;
  bool resets_vegetation_period = false;
};

/// The days by which altitude delays a fix point.
inline int AltitudeShift(double elevation, double AltDep) {
  constexpr double kReferenceElevation = 400;  // m, for which the table gives its days
  return Truncate((elevation - kReferenceElevation) * AltDep);
}

/// The fix points of a land use as they lie at one site. It only reads, so threads need no care.
class Season {
 public:
  Season(const LanduseEntry& landuse, const Site& site)
      : landuse_(landuse), cell_(site.cell), elevation_(site.elevation) {
    if (landuse.phenology_grids.empty()) return;
    grids_ = &landuse.phenology_grids[site.layer - 1];
    season_start_ = Truncate((*grids_->season_start)[cell_]);
    follows_start_times_ = landuse.HasStartTimes();
  }

  DayValues ValuesOn(const CalendarDay& day) const;
  Segment SegmentOf(int day) const;

  /// The Julian day of a fix point from 1 to `FixPointCount`, for a land use without start times.
  /// The fix point after the dynamic one counts its days from the season's start.
  std::int64_t FixPointDay(int fix_point) const {
    const std::int64_t nominal = landuse_.JulDays[fix_point];
    if (fix_point == landuse_.DynamicFixPoint) return season_start_;
    if (fix_point == landuse_.DynamicFixPoint + 1) return season_start_ + nominal;
    return nominal + AltitudeShift(elevation_, landuse_.AltDep[fix_point]);
  }
  /// The first fix point that altitude or a late start has pushed out of the year, or 0.
  int FixPointOutsideYear() const;

 private:
  int FindFixPoint(int day) const;
  Segment SegmentBefore(int fix_point, int day) const;
  Segment StartTimeSegmentBefore(int fix_point, int day) const;
  int GetVegetationStartForDay(int next_fix_point, int day) const;
  int GetVegetationStopForDay(int next_fix_point, int day) const;
  double StartTime(int position) const { return (*grids_->start_times)[position][cell_]; }

  const LanduseEntry& landuse_;
  Cell cell_;
  double elevation_;
  int season_start_ = kUndetermined;
  const PhenologyGrids* grids_ = nullptr;  // of the site's layer; null for fixed dates
  bool follows_start_times_ = false;
};

}  // namespace brumo
