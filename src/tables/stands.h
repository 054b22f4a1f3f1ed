// The day's parameters of one vegetation layer, worked out once for all cells that are alike.
#pragma once

#include <exception>
#include <optional>
#include <vector>

#include "core/base/diagnostics.h"
#include "tables/landuse_table.h"
#include "tables/season.h"

namespace brumo {

/// A fix point lies outside the year. This carries the fact out of a parallel loop, where no
/// message may be written.
struct FixPointError : std::exception {
  FixPointError(const LanduseEntry& entry, const Site& where) : landuse(&entry), site(where) {}

  /// Ends the run.
  [[noreturn]] void Report(DiagStream& diag, const Domain& domain, int day) const;

  const LanduseEntry* landuse;
  Site site;
};

/// What the table gives for a site and a day. Throws a `FixPointError`.
DayValues CheckedValues(const LanduseEntry& landuse, const Site& site, const CalendarDay& day);

/// Keeps the canopy's parameters within what the sub-models can work with.
void ClampCanopy(DayValues& values);

/// Which of a land use's values differ, bit for bit, from those of the day before. The
/// resistances are apart because those of a one-line entry follow the months, not the fix points.
struct DayChanges {
  bool canopy = true;       // root depth, LAI, VCF, Z0, albedo and the vegetation period
  bool resistances = true;  // rsc, rs_interception and rs_evaporation
};

/// A day that resets the vegetation period changes the canopy, since the reset undoes the steps
/// counted since the one before.
DayChanges ChangesBetween(const DayValues& before, const DayValues& after);

/// A stand is all cells of a land use with fixed dates whose altitudes shift its fix points alike.
/// Even a mountain catchment has few of them. Cells with dynamic phenology belong to none.
class Stands {
 public:
  Stands(const LanduseTable& table, const Grid& landuse, const Grid& elevation, int layer);

  /// Throws a `FixPointError`, on every day, if a stand's fix point lies outside the year.
  void SetDay(const CalendarDay& day);
  /// The clamped values of the day; null for a cell that belongs to no stand.
  const DayValues* ValuesAt(Cell cell) const {
    return stand_of_[cell] == kNoStand ? nullptr : &values_[stand_of_[cell]];
  }
  /// What the day changed of these values; everything on the first day.
  DayChanges ChangesAt(Cell cell) const { return changes_[stand_of_[cell]]; }

 private:
  static constexpr int kNoStand = -1;

  struct Stand {
    const LanduseEntry* landuse = nullptr;
    Site first_site;
  };

  const Domain* domain_;
  CellArray<int> stand_of_;
  std::vector<Stand> stands_;
  std::vector<DayValues> values_;
  std::vector<DayChanges> changes_;
  bool has_day_ = false;
  /// Of the first stand with a fix point outside the year. A stand's fix points keep their days.
  std::optional<FixPointError> outside_year_;
};

}  // namespace brumo
