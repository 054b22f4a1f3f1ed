// Climate scenarios: a change per month that is added to an input or multiplies it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/frame/module.h"
#include "meteo/cell_places.h"

namespace brumo {

inline constexpr int kScenarioMonths = 12;

struct ScenarioPoint {
  MapPoint place;
  std::array<double, kScenarioMonths> monthly{};  // from January
};

struct ScenarioSettings {
  enum class Operation { kAdd, kMultiply };

  Operation operation = Operation::kAdd;
  std::vector<ScenarioPoint> points;
  std::vector<std::string> monthly_grids;  // from January; empty if there are points instead
};

/// Reads what follows the line that switches the scenario on.
ScenarioSettings ReadScenarioSettings(SectionReader& section);

/// Linear between the middles of the months.
double ValueOfDay(const ScenarioPoint& point, const Date& date);

class ClimateScenario {
 public:
  /// Borrows `owner` and `settings`. With monthly grids it registers that of the run's start.
  ClimateScenario(modelobject& owner, const ScenarioSettings& settings, CellPlaces cells);

  /// Changes every cell, after reading the month's grid if the month is new.
  void Apply(const Date& date, Grid& values);
  /// Changes the value at one point. Of the monthly grids it uses the one that is loaded.
  double Apply(const Date& date, MapPoint point, double value) const;

 private:
  /// The index of the nearest point; the number of points if there is none.
  std::size_t NearestPoint(MapPoint place) const;
  Grid ReadMonthlyGrid() const;
  double Combine(double value, double change) const {
    return settings_.operation == ScenarioSettings::Operation::kAdd ? value + change
                                                                    : value * change;
  }

  modelobject& owner_;
  const ScenarioSettings& settings_;
  CellArray<std::size_t> nearest_point_;
  GridTableEntry* monthly_grid_ = nullptr;
  int loaded_month_;  // from 0
};

}  // namespace brumo
