// The course of a land use's parameters through the year.
#pragma once

#include <span>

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
int AltitudeShift(double elevation, double AltDep);

/// The fix points of a land use as they lie at one site. It only reads, so threads need no care.
class Season {
 public:
  Season(const LanduseEntry& landuse, const Site& site);

  DayValues ValuesOn(const CalendarDay& day) const;
  Segment SegmentOf(int day) const;

  /// The Julian day of a fix point from 1 to `FixPointCount`.
  double FixPointDay(int fix_point) const;
  /// The first fix point that altitude or a late start has pushed out of the year, or 0.
  int FixPointOutsideYear() const;

 private:
  int FindFixPoint(int day) const;
  Segment SegmentBefore(int fix_point, int day) const;
  Segment StartTimeSegmentBefore(int fix_point, int day) const;
  int GetVegetationStartForDay(int next_fix_point, int day) const;
  int GetVegetationStopForDay(int next_fix_point, int day) const;
  double StartTime(int position) const { return (*grids_->start_times)[position][site_.cell]; }

  const LanduseEntry& landuse_;
  Site site_;
  const PhenologyGrids* grids_ = nullptr;  // of the site's layer; null for fixed dates
  bool follows_start_times_ = false;
};

}  // namespace brumo
