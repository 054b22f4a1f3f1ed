// Standard grids that are read again during the run, from files with a date in their name.
#pragma once

#include <optional>

#include "core/frame/module.h"

namespace brumo {

struct Periodicity {
  /// The period that is counted, and the part of it that is counted within each.
  enum class Unit { kHoursOfDays, kDaysOfMonths, kMonthsOfYears };

  Unit unit = Unit::kHoursOfDays;
  int period = 0;  // The grid is due in this period, from 1,
  int part = 0;    // at this part of it, from 1.
  /// The steps after which the grid of the start returns; nothing for a persistent grid.
  std::optional<int> temporary_steps;
};

/// Counts periods and their parts by watching the dates of the steps go by.
class PeriodCounter {
 public:
  /// Takes the next step. When it is due, counting starts afresh.
  bool IsDue(const Periodicity& periodicity, const Date& date);

 private:
  int periods_ = 0;
  int parts_ = 0;
  int last_part_ = 9999;  // so that the first step begins a period
};

class PeriodicGrid {
 public:
  /// `entry` must still hold the values of its file, since these are what is restored.
  PeriodicGrid(GridTableEntry& entry, const Periodicity& periodicity, FillMode fill);

  /// Re-reads or restores the grid if that is due. True if it has, and then the grid holds the
  /// values of a file again: codes, for example, and no table indices.
  bool Update(const modelobject& module, const Date& date);

  GridTableEntry& entry() const { return *entry_; }

 private:
  void Read(const modelobject& module, const Date& date);
  void Restore();

  GridTableEntry* entry_;
  Periodicity periodicity_;
  FillMode fill_;
  PeriodCounter counter_;
  std::optional<Grid> base_;
  int steps_until_restored_ = 0;
};

}  // namespace brumo
