/*
 * Replaces a grid's values with those of a dated file whenever a counted period is due, and can
 * put the original values back after a set number of steps. Update has to be called once per step,
 * as both the period counter and the countdown advance with its calls. It returns true when it has
 * set the grid anew.
 */
#include "setup/periodic_grid.h"

namespace brumo {
namespace {

int CountedPart(Periodicity::Unit unit, const Date& date) {
  if (unit == Periodicity::Unit::kHoursOfDays) return date.hour;
  return unit == Periodicity::Unit::kDaysOfMonths ? date.day : date.month;
}

}  // namespace

bool PeriodCounter::IsDue(const Periodicity& periodicity, const Date& date) {
  const int part = CountedPart(periodicity.unit, date);
  // With hourly steps, hours of days, period 1 and part 7, a read at hour 6 is followed by one at
  // hour 6 of the next day: the fall from 23 to 0 sets both counts to 1, and hour 6 brings parts_
  // to 7.
  if (part > last_part_) {
    ++parts_;
  } else if (part < last_part_) {
    ++periods_;
    parts_ = 1;
  }
  last_part_ = part;

  const bool due = periods_ == periodicity.period && parts_ == periodicity.part;
  if (due) periods_ = parts_ = 0;
  return due;
}

PeriodicGrid::PeriodicGrid(GridTableEntry& entry, const Periodicity& periodicity, FillMode fill)
    : entry_(&entry), periodicity_(periodicity), fill_(fill) {
  if (periodicity.temporary_steps) base_ = entry.grid;
}

bool PeriodicGrid::Update(const modelobject& module, const Date& date) {
  if (counter_.IsDue(periodicity_, date)) {
    Read(module, date);
    steps_until_restored_ = periodicity_.temporary_steps.value_or(0);
    return true;
  }
  // With 3 temporary steps, the values last for the step of the read and two more, and the third
  // call after it restores.
  if (steps_until_restored_ <= 0 || --steps_until_restored_ > 0) return false;
  Restore();
  return true;
}

void PeriodicGrid::Read(const modelobject& module, const Date& date) {
  const std::string stamp = Printf("_%04d%02d%02d%02d", date.year, date.month, date.day, date.hour);
  entry_->grid.Assign(module.ReadGrid(entry_->file_name + stamp, {.fill = fill_}));
}

void PeriodicGrid::Restore() {
  const Domain& domain = entry_->grid.domain();
  const Matrix base = base_.value().ToMatrix();
  Matrix values = entry_->grid.ToMatrix();
  for (int row = 1; row <= domain.nrows(); ++row) {
    // Cells outside the row extents keep their present values.
    const RowExtent extent = domain.extent(row);
    for (int col = extent.first; col <= extent.last; ++col) values(row, col) = base(row, col);
  }
  entry_->grid.Assign(Grid(domain, values));
}

}  // namespace brumo
