// The albedo of the land use, which shows wherever there is no snow cover.
#pragma once

#include <memory>

#include "core/frame/module.h"
#include "tables/parameter_tables.h"
#include "tables/stands.h"

namespace brumo {

class GroundAlbedo {
 public:
  /// Borrows `module` and `tables`. Ends the run if a land-use grid is missing.
  GroundAlbedo(const modelobject& module, const ParameterTables& tables);

  /// Before the cells of a step.
  void SetDate(const Date& date);

  double At(Cell cell) const {
    const DayValues* values = stands_->ValuesAt(cell);
    if (values && landuse_[cell] == landuse_of_stands_[cell]) return values->albedo;
    return table_.OfCell(landuse_[cell]).GetAlbedoForDay(julian_day_, {cell, elevation_[cell]});
  }

 private:
  const modelobject& module_;
  const LanduseTable& table_;
  const Grid& elevation_;
  const Grid& landuse_;     // of the top layer; a periodic grid changes it
  Grid landuse_of_stands_;  // as it was when the stands were found
  /// Found at the first step, since the soil model may still lower the beds of lakes.
  std::unique_ptr<Stands> stands_;
  int julian_day_ = -1;
};

}  // namespace brumo
