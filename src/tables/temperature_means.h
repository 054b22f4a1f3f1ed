// The daily and the weekly mean temperature, which drive the phenology.
#pragma once

#include "core/frame/module.h"

namespace brumo {

class TemperatureMeans {
 public:
  /// Links or creates the grid "TemperatureAVG". "TemperatureMOVAVG7" follows with
  /// `LinkWeeklyMean`, so that the grid of the leaf-fall day can take the entry between them.
  explicit TemperatureMeans(modelobject& module);
  void LinkWeeklyMean();
  TemperatureMeans(const TemperatureMeans&) = delete;
  TemperatureMeans& operator=(const TemperatureMeans&) = delete;

  void AddStep(double step_minutes);
  /// Takes the finished day into the weekly mean, and hands that to the grid output.
  void UpdateWeeklyMean();
  void StartNextDay() { daily_.grid.Fill(0); }

  double daily(Cell cell) const { return daily_.grid[cell]; }     // °C
  double weekly(Cell cell) const { return weekly_->grid[cell]; }  // °C
  /// The run of cold days that leads to leaf fall. It is kept with the history, as its layer 0.
  double& cold_days(Cell cell) { return (*history_)[0][cell]; }

 private:
  const Grid& Temperature();

  modelobject& module_;
  const Grid* temperature_ = nullptr;  // appears only after set-up
  GridTableEntry& daily_;
  GridTableEntry* weekly_ = nullptr;
  Stack own_history_;
  Stack* history_ = &own_history_;  // layer 1 is the latest day's mean, layer 7 the oldest
  int days_ = 0;                    // in the history
};

}  // namespace brumo
