// The base of every sub-model.
#pragma once

#include <optional>
#include <string>

#include "core/frame/module.h"
#include "submodel/solar_geometry.h"

namespace brumo {

/// A module with a section of its own name, whose first two values switch it on and give its
/// time step. A sub-model that is off registers nothing, and its operations return at once.
class teilmodellklasse : public modelobject {
 public:
  enum class MissingSection { kFails, kSwitchesOff };
  /// An interval that nothing is computed from only has to fit `min_to_int_end`.
  enum class Interval { kUsed, kUnused };

  /// Reads the head of the section. The derived constructor goes on with `section()`.
  teilmodellklasse(RunContext& context, std::string name,
                   MissingSection missing = MissingSection::kFails,
                   Interval interval = Interval::kUsed);

  bool IsOn() const { return flow_control_ != 0; }
  int GetFlowControl() const { return flow_control_; }
  /// In whole minutes.
  int GetTimeInterval() const { return Truncate(time_interval_); }
  double time_interval() const { return time_interval_; }  // minutes
  double steps_per_day() const { return kMinutesPerDay / time_interval_; }

  int GetModuleFlag() const { return module_flag_; }
  void SetModuleFlag(int flag) { module_flag_ = flag; }

  /// Takes the date and writes the progress line. An override starts by calling this one.
  virtual void RunTimeStep(const Date& date);

  /// Day and night within the current step.
  DayNight DayNightFractions() const;

  /// The subbasins: the zones of the grid "zonegrid_soilmodel".
  ZoneTable RankZones() const;

 protected:
  SectionReader& section() { return section_.value(); }
  /// Takes the value that `section` has just read, and refuses what cannot be a time step.
  void SetTimeInterval(double minutes, const SectionReader& section);

 private:
  void CheckShiftFitsInterval() const;

  std::optional<SectionReader> section_;
  int flow_control_ = 0;
  double time_interval_ = kMinutesPerDay;
  int module_flag_ = 1;
};

}  // namespace brumo
