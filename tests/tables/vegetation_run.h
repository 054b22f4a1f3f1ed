// The parameter grids of a few cells, stepped through time without the sub-models.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "support/landuse_text.h"
#include "support/test_run.h"
#include "tables/parameter_grids.h"

namespace brumo {

/// Level at 400 m, from 1 January 2001, with land use 1 in layer 1 and a half-filled root zone of
/// 100 mm. Tests change the grids and the start date before they call `Start`.
class VegetationRun : public TestRun {
 public:
  explicit VegetationRun(const Rows& zone_codes = {{1}}) : TestRun(zone_codes) {
    settings().start = {2001, 1, 1, 24};
    AddGrid("elevation", 400);
    AddGrid("albedo", 0.9);
    AddGrid("landuse1", 1);
    AddGrid("temperature", 0);
    AddGrid("available_soil_moisture", 100);
    AddGrid("soil_storage", 0.5);
    soil = {&AddGrid("old", 0), &AddGrid("saturated", -1), &AddGrid("capacity_below", 300),
            &AddGrid("moisture_below", 0.8)};
  }

  void Start(const std::vector<std::string>& entries, int layer_count = 1) {
    std::string text = Concat("[landuse_table]\n", entries.size(), "\n");
    for (const std::string& entry : entries) text += entry;
    SetControlFile(text);
    table = ReadLanduseTable(module);
    parameters.generateMultiLayerParameterGrids(layer_count);
    days_done_ = JulianDay(settings().start) - 1;
  }

  void Step(const Date& date, double minutes) {
    parameters.UpdateActualParameters(date, minutes, soil);
    module.SetDate(date);
  }

  /// Runs in half days to the end of `last_day`, counted from 1 January 2001.
  void RunThrough(int last_day, double temperature = 0) {
    using namespace std::chrono;
    grid("temperature").Fill(temperature);
    for (; days_done_ < last_day; ++days_done_) {
      const year_month_day today = sys_days(2001y / 1 / 1) + days(days_done_);
      for (const int hour : {12, 24}) {
        Step({int{today.year()}, static_cast<int>(unsigned{today.month()}),
              static_cast<int>(unsigned{today.day()}), hour},
             720);
      }
    }
  }

  /// Of the first cell.
  double Value(const std::string& identifier) { return grid(identifier)[Cell{0}]; }
  std::vector<double> Cells(const std::string& identifier) { return CellsOf(grid(identifier)); }

  modelobject module{context(), "defaults"};
  LanduseTable table;
  ParameterGrids parameters{module, table};
  SoilWaterGrids soil;

 private:
  int days_done_ = 0;
};

}  // namespace brumo
