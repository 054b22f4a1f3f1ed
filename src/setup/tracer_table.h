// The section [substance_transport]. It is read and checked, but no tracer is simulated.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/frame/module.h"

namespace brumo {

struct TracerEntry {
  std::string name;  // three characters, in lower case
  bool radioactive = false;
  bool evaporating = false;
  double min_concentration = 0;
  double max_concentration = 0;          // as given, whatever its unit
  double half_time = kMissingValue;      // days
  double groundwater_concentration = 0;  // at the start
  double soil_concentration = 0;         // at the start
  std::string path;
  std::string statistics_extension;
  std::string grid_extension;
  int statistics_code = 0;
  int grid_code = 0;
};

class tracer_ini_class : public modelobject {
 public:
  explicit tracer_ini_class(RunContext& context);

  std::span<const TracerEntry> tracers() const { return tracers_; }

 private:
  void RefuseKnownName(const std::string& name) const;

  std::vector<TracerEntry> tracers_;
};

}  // namespace brumo
